#pragma once

#include "dispatch/abstractresult.h"
#include "tariff/tariffscheduletypes.h"

#include <QDateTime>

// The meter's schedule after a read or a write; the container's own, pages copy what they need.
class TariffScheduleResult : public AbstractResult
{
public:
    ~TariffScheduleResult() override;

    TariffSchedule schedule;
    // The mask of the write this result follows (0 after a read), and the parts of it the meter took:
    // it answered success to every request of the part (the write's outcome, as its message tells
    // it). A part refused, unanswered or never sent is not taken.
    int writeMask = 0;
    int takenMask = 0;
    // After a write of an activation time the meter kept as written, what the reads that followed it
    // showed where the written calendar is not active: the time still to come by the meter's clock,
    // read as `meterTime`, or come with the meter's active calendar another than the one written.
    enum class PendingActivation { None, TimeToCome, NotCarriedOut };
    PendingActivation pendingActivation = PendingActivation::None;
    QDateTime meterTime;
};
