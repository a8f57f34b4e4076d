#include "link/tracefile.h"

#include "files/regularfile.h"

#include <QFileInfo>

#include <cstdio>
#include <unistd.h>
#include <utility>

namespace {

const qint64 sizeLimit = 1048576;

} // namespace

TraceFile::TraceFile(const QString& fileName, std::function<void(const QString&)> tell)
    : fileName(fileName)
    , file(fileName)
    , tell(std::move(tell))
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
    // A trace that cannot move aside goes on growing where it is: a line lost is worth more than
    // the size kept.
    if (size > sizeLimit && rotateIfTooLarge(fileName) && !openCurrent())
        return;
    const QByteArray line = (text + QLatin1Char('\n')).toUtf8();
    const qint64 written = file.write(line);
    if (written != line.size()) {
        // Whatever reached the file is unknown; the next line looks at it afresh.
        file.close();
        return;
    }
    size += written;
    refusalTold = false;
}

void TraceFile::close()
{
    file.close();
}

bool TraceFile::openCurrent()
{
    file.close();
    file.setFileName(fileName);
    // The trace shows every byte exchanged: a new file is its owner's alone.
    bool refused = false;
    const int handle = RegularFile::openToAppend(fileName, refused);
    if (handle < 0) {
        if (refused)
            refuse(tr("Обмен с прибором учета не записывается в файл %1: это не обычный файл (канал, устройство "
                      "или папка). Чтобы обмен записывался, удалите или переименуйте его.")
                       .arg(fileName));
        return false;
    }
    if (!file.open(handle, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return false;
    }
    size = file.size();
    return true;
}

void TraceFile::refuse(const QString& text)
{
    if (refusalTold)
        return;
    refusalTold = true;
    if (tell)
        tell(text);
}

QString TraceFile::olderHalf(const QString& fileName)
{
    return QFileInfo(fileName).baseName() + QStringLiteral("_old.txt");
}

bool TraceFile::rotateIfTooLarge(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists() || info.size() <= sizeLimit)
        return false;
    const QString oldName = olderHalf(fileName);
    // A FIFO or a folder there is the user's, not an older trace.
    if (RegularFile::writeTarget(oldName) == RegularFile::Target::NotRegular)
        return false;
    // The rename replaces an older half in one step.
    return std::rename(QFile::encodeName(fileName).constData(), QFile::encodeName(oldName).constData()) == 0;
}
