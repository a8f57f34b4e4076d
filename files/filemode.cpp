#include "files/filemode.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filemode {

bool takeOver(int descriptor, const QString& target)
{
    struct stat existing = {};
    const bool replaces = ::stat(QFile::encodeName(target).constData(), &existing) == 0 && S_ISREG(existing.st_mode);
    // fchmod, unlike the mode given to open(), is not narrowed by the umask.
    return ::fchmod(descriptor, replaces ? existing.st_mode & 0777 : ownerOnly) == 0;
}

int openToAppend(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Only the open that makes the file sets its mode; a file that is there is taken as it is.
    const int created = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly);
    if (created >= 0) {
        ::fchmod(created, ownerOnly);
        return created;
    }
    if (errno != EEXIST)
        return -1;
    return ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, ownerOnly);
}

} // namespace filemode
