#include "files/regularfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace RegularFile {

Content read(const QString& path, qint64 limit)
{
    Content content;
    const auto failed = [&content](Outcome outcome, int code) {
        content.outcome = outcome;
        content.systemReason = qt_error_string(code);
        return content;
    };
    const QByteArray name = QFile::encodeName(path);
    struct stat named = {};
    if (::stat(name.constData(), &named) != 0)
        return failed(errno == ENOENT ? Outcome::Missing : Outcome::CannotOpen, errno);
    if (!S_ISREG(named.st_mode)) {
        content.outcome = Outcome::NotRegular;
        return content;
    }
    // The name may have become a FIFO since: the open must not wait for a writer.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return failed(errno == ENOENT ? Outcome::Missing : Outcome::CannotOpen, errno);
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        content.outcome = Outcome::CannotOpen;
        content.systemReason = file.errorString();
        return content;
    }
    struct stat opened = {};
    if (::fstat(descriptor, &opened) != 0)
        return failed(Outcome::CannotOpen, errno);
    if (!S_ISREG(opened.st_mode)) {
        content.outcome = Outcome::NotRegular;
        return content;
    }
    // The stated size refuses most at once; what is read is bounded whatever the size says.
    if (opened.st_size > limit) {
        content.outcome = Outcome::TooLarge;
        content.size = opened.st_size;
        return content;
    }
    QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) {
        content.outcome = Outcome::CannotOpen;
        content.systemReason = file.errorString();
        return content;
    }
    if (bytes.size() > limit) {
        content.outcome = Outcome::TooLarge;
        content.size = bytes.size();
        return content;
    }
    content.outcome = Outcome::Read;
    content.bytes = std::move(bytes);
    return content;
}

bool missingOrRegular(const QString& path)
{
    struct stat named = {};
    if (::stat(QFile::encodeName(path).constData(), &named) != 0)
        return errno == ENOENT;
    return S_ISREG(named.st_mode);
}

} // namespace RegularFile
