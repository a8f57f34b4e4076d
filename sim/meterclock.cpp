#include "sim/meterclock.h"

MeterClock::MeterClock(const QDateTime& start)
    : base(start.isValid() ? start : QDateTime::currentDateTime())
{
    base.setTimeSpec(Qt::LocalTime);
    base = base.addMSecs(-base.time().msec());
    elapsed.start();
}

QDateTime MeterClock::now() const
{
    if (!running)
        return base;
    return base.addSecs(elapsed.elapsed() / 1000);
}

void MeterClock::set(const QDateTime& time)
{
    base = time;
    elapsed.restart();
}

void MeterClock::shift(int seconds)
{
    set(now().addSecs(seconds));
}

void MeterClock::setRunning(bool run)
{
    if (run == running)
        return;
    base = now();
    running = run;
    elapsed.restart();
}
