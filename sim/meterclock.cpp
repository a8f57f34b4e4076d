#include "sim/meterclock.h"

#include <QMutexLocker>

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
    QMutexLocker lock(&mutex);
    return nowLocked();
}

void MeterClock::set(const QDateTime& time)
{
    QMutexLocker lock(&mutex);
    base = time;
    elapsed.restart();
}

void MeterClock::shift(int seconds)
{
    QMutexLocker lock(&mutex);
    base = nowLocked().addSecs(seconds);
    elapsed.restart();
}

void MeterClock::setRunning(bool run)
{
    QMutexLocker lock(&mutex);
    if (run == running)
        return;
    base = nowLocked();
    running = run;
    elapsed.restart();
}

bool MeterClock::isRunning() const
{
    QMutexLocker lock(&mutex);
    return running;
}
