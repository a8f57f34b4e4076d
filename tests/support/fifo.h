#pragma once

// A FIFO, or a folder, where a test expects a file, for readers and writers that must refuse it
// without waiting on it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A FIFO, and with `streaming` a writer that pours XML comments into it for as long as it lives.
// A reader blocked on it (in open() without a writer, in read() with one), or a writer blocked in
// open() without a reader, is set free after `patience` by a watchdog, which remembers that it had
// to.
class Fifo
{
public:
    Fifo(const QString& path, bool streaming)
        : path(QFile::encodeName(path))
        , streaming(streaming)
    {
        created = ::mkfifo(this->path.constData(), 0600) == 0 && ::pipe(stopWriter) == 0 && ::pipe(stopWatchdog) == 0;
        if (!created)
            return;
        if (streaming) {
            // Read and write: the open does not wait for a reader, and the FIFO always has a writer.
            writeEnd = ::open(this->path.constData(), O_RDWR | O_NONBLOCK);
            writer = std::thread([this] { stream(); });
        }
        watchdog = std::thread([this] { watch(); });
    }

    ~Fifo()
    {
        if (!created)
            return;
        stop(stopWatchdog);
        if (watchdog.joinable())
            watchdog.join();
        stop(stopWriter);
        if (writer.joinable())
            writer.join();
        for (int end : {stopWriter[0], stopWriter[1], stopWatchdog[0], stopWatchdog[1]})
            ::close(end);
        if (readEnd >= 0)
            ::close(readEnd);
    }

    bool isValid() const { return created && (!streaming || writeEnd >= 0); }
    bool hadToFreeWaiter() const { return freed; }

private:
    static constexpr int patience = 20000;

    static void stop(int (&pipe)[2])
    {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = ::write(pipe[1], &byte, 1);
    }

    void stream()
    {
        const QByteArray comment = QByteArray("<!-- ") + QByteArray(1000, 'x') + " -->\n";
        pollfd waits[2] = {{writeEnd, POLLOUT, 0}, {stopWriter[0], POLLIN, 0}};
        while (::poll(waits, 2, -1) >= 0 && !(waits[1].revents & POLLIN)) {
            // A full FIFO refuses more (EAGAIN) until someone reads.
            if ((waits[0].revents & POLLOUT) && ::write(writeEnd, comment.constData(), size_t(comment.size())) < 0
                && errno != EAGAIN)
                break;
        }
        ::close(writeEnd);
    }

    void watch()
    {
        pollfd wait = {stopWatchdog[0], POLLIN, 0};
        if (::poll(&wait, 1, patience) != 0)
            return;
        freed = true;
        if (streaming) {
            // The last writer gone, the reader reads the end of the file.
            stop(stopWriter);
            return;
        }
        // A reader that stays while the FIFO lives: a writer's open() waiting for it returns, and
        // what the writer then writes waits in the FIFO's buffer.
        readEnd = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
        // A writer that comes and goes at once: the open() waiting for it returns, and the read ends.
        while (::poll(&wait, 1, 100) == 0) {
            const int end = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
            if (end >= 0) {
                ::close(end);
                return;
            }
        }
    }

    QByteArray path;
    bool streaming;
    bool created = false;
    int writeEnd = -1;
    int readEnd = -1;
    int stopWriter[2] = {-1, -1};
    int stopWatchdog[2] = {-1, -1};
    std::thread writer;
    std::thread watchdog;
    std::atomic<bool> freed{false};
};

// What stands in a file's place: kind "folder", "fifo" (no writer) or "streaming fifo".
class NotAFile
{
public:
    NotAFile(const QString& path, const QString& kind)
        : path(path)
        , folder(kind == QLatin1String("folder"))
    {
        if (folder)
            made = QDir().mkpath(path);
        else
            fifo = std::make_unique<Fifo>(path, kind.startsWith(QLatin1String("streaming")));
    }

    bool isValid() const { return folder ? made : fifo->isValid(); }
    // A reader or a writer waited on the FIFO until the watchdog set it free.
    bool hadToFreeWaiter() const { return fifo && fifo->hadToFreeWaiter(); }
    // The folder or FIFO is still there, not replaced by a file.
    bool stillThere() const
    {
        struct stat info = {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0
               && (folder ? S_ISDIR(info.st_mode) : S_ISFIFO(info.st_mode));
    }

private:
    QString path;
    bool folder;
    bool made = false;
    std::unique_ptr<Fifo> fifo;
};
