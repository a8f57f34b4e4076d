#include "files/filemode.h"

#include <QFile>

#include <sys/stat.h>

namespace filemode {

bool takeOver(int descriptor, const QString& target)
{
    struct stat existing = {};
    const bool replaces = ::stat(QFile::encodeName(target).constData(), &existing) == 0 && S_ISREG(existing.st_mode);
    // fchmod, unlike the mode given to open(), is not narrowed by the umask.
    return ::fchmod(descriptor, replaces ? existing.st_mode & 0777 : ownerOnly) == 0;
}

} // namespace filemode
