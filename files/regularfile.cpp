#include "files/regularfile.h"

#include "files/filemode.h"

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

Target writeTarget(const QString& path)
{
    struct stat named = {};
    // What cannot be looked at (a file in place of a folder on the way) the write's own open tells.
    if (::stat(QFile::encodeName(path).constData(), &named) != 0)
        return Target::Missing;
    if (!S_ISREG(named.st_mode))
        return Target::NotRegular;
    // The owner's own bit, as the owner set it; for others the system's answer, and root, whom it
    // never refuses, is refused a file that nobody may write.
    bool writable;
    if (named.st_uid == ::geteuid())
        writable = (named.st_mode & S_IWUSR) != 0;
    else
        writable = ::access(QFile::encodeName(path).constData(), W_OK) == 0 && (named.st_mode & 0222) != 0;
    return writable ? Target::Writable : Target::WriteProtected;
}

int openToAppend(const QString& path, bool& refused)
{
    refused = false;
    const QByteArray name = QFile::encodeName(path);
    struct stat named = {};
    if (::stat(name.constData(), &named) == 0 && !S_ISREG(named.st_mode)) {
        refused = true;
        return -1;
    }
    // Only the open that makes the file sets its mode; a file that is there is taken as it is. A FIFO
    // put in its place meanwhile opens at once or not at all, and is let go below.
    int descriptor = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, filemode::ownerOnly);
    if (descriptor >= 0) {
        ::fchmod(descriptor, filemode::ownerOnly);
        return descriptor;
    }
    if (errno != EEXIST)
        return -1;
    descriptor = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                        filemode::ownerOnly);
    if (descriptor < 0) {
        // A FIFO without a reader refuses a writer that does not wait.
        refused = errno == ENXIO || errno == EISDIR;
        return -1;
    }
    struct stat opened = {};
    if (::fstat(descriptor, &opened) != 0) {
        const int code = errno;
        ::close(descriptor);
        errno = code;
        return -1;
    }
    if (!S_ISREG(opened.st_mode)) {
        refused = true;
        ::close(descriptor);
        return -1;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}

} // namespace RegularFile
