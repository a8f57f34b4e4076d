#include "link/tracefile.h"

#include "files/filemode.h"

#include <QFileInfo>

#include <unistd.h>

namespace {

const qint64 sizeLimit = 1048576;

} // namespace

TraceFile::TraceFile(const QString& fileName)
    : fileName(fileName)
    , file(fileName)
{
}

void TraceFile::writeLine(const QString& text)
{
    // One look at the name per line instead of opening and closing the file: it tells whether the
    // open file is still the one the name points to.
    const QFileInfo info(fileName);
    if (file.isOpen() && (!info.exists() || info.size() != size))
        file.close();
    if (!file.isOpen() && !openCurrent())
        return;
    if (size > sizeLimit) {
        file.close();
        rotateIfTooLarge(fileName);
        if (!openCurrent())
            return;
    }
    const QByteArray line = (text + QLatin1Char('\n')).toUtf8();
    const qint64 written = file.write(line);
    if (written != line.size()) {
        // Whatever reached the file is unknown; the next line looks at it afresh.
        file.close();
        return;
    }
    size += written;
}

void TraceFile::close()
{
    file.close();
}

bool TraceFile::openCurrent()
{
    file.close();
    file.setFileName(fileName);
    // The trace shows every byte exchanged.
    const int handle = filemode::openToAppend(fileName);
    if (handle < 0)
        return false;
    if (!file.open(handle, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return false;
    }
    size = file.size();
    return true;
}

void TraceFile::rotateIfTooLarge(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists() || info.size() <= sizeLimit)
        return;
    const QString oldName = info.baseName() + QStringLiteral("_old.txt");
    if (QFile::exists(oldName))
        QFile::remove(oldName);
    QFile::rename(fileName, oldName);
}
