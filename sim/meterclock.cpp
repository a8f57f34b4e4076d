#include "sim/meterclock.h"


MeterClock::MeterClock(const QDateTime& start)
    : base(start.isValid() ? start : QDateTime::currentDateTime())
{
    base.setTimeSpec(Qt::LocalTime);
    base = base.addMSecs(-base.time().msec());
    elapsed.start();
}

QDateTime MeterClock::nowLocked() const
{
    if (!running)
        return base;
    return base.addSecs(elapsed.elapsed() / 1000);
}

QDateTime MeterClock::now() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return nowLocked();
}

void MeterClock::set(const QDateTime& time)
{
    std::lock_guard<std::mutex> lock(mutex);
    base = time;
    elapsed.restart();
}

void MeterClock::shift(int seconds)
{
    std::lock_guard<std::mutex> lock(mutex);
    base = nowLocked().addSecs(seconds);
    elapsed.restart();
}

void MeterClock::setRunning(bool run)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (run == running)
        return;
    base = nowLocked();
    running = run;
    elapsed.restart();
}

bool MeterClock::isRunning() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return running;
}
