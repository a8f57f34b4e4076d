#pragma once

// Counts the debug lines that contain a text, from any thread, while it lives; every line still
// reaches the handler that was there before. A loop that spins on a failed line shows as
// thousands of them.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <mutex>

class DebugLineCounter
{
public:
    explicit DebugLineCounter(const QString& text)
    {
        std::lock_guard<std::mutex> lock(mutex());
        fragment() = text;
        counted().store(0);
        previous() = qInstallMessageHandler(&DebugLineCounter::handle);
    }
    ~DebugLineCounter()
    {
        std::lock_guard<std::mutex> lock(mutex());
        qInstallMessageHandler(previous());
        previous() = nullptr;
    }
    DebugLineCounter(const DebugLineCounter&) = delete;
    DebugLineCounter& operator=(const DebugLineCounter&) = delete;

    int count() const { return counted().load(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        QtMessageHandler next = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex());
            if (message.contains(fragment()))
                ++counted();
            next = previous();
        }
        if (next)
            next(type, context, message);
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static QString& fragment()
    {
        static QString f;
        return f;
    }
    static std::atomic<int>& counted()
    {
        static std::atomic<int> c{0};
        return c;
    }
    static QtMessageHandler& previous()
    {
        static QtMessageHandler p = nullptr;
        return p;
    }
};
