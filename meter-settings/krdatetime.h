#pragma once

#include "dispatch/krcontainerdata.h"
#include "meter-settings/datetimeresult.h"

#include <QDateTime>

#include <functional>

class CGXDLMSClock;
class CGXDLMSData;

// Container of tasks 10 and 11: reads the meter clock beside the computer's, sets it to the
// computer's time (guarded against crossing a load-profile interval) or shifts it by at most 900 s.
class KRDateTime : public KRContainerData
{
    Q_OBJECT

public:
    explicit KRDateTime(OrlitDLMSDevice* device);
    ~KRDateTime() override;

    using KRContainerData::GetObjectsForRead;
    QList<QVariant> GetObjectsForRead(QString& error) override;
    void RefreshData() override;
    // taskId 0 sets the clock; any other shifts it.
    QList<QVariant> GetObjectsForWrite(QString& error, int taskId) override;
    bool IsWritable() override;
    bool ReadValuesOnCreate() override;
    void SettleWrite(const KRWriteOutcome& outcome) override;

    // The next read list holds the clock only (the read queued ahead of a shift).
    void setOnlyReadTime(bool value);
    // The computer's clock; tests put a fixed one in.
    void setTimeSource(std::function<QDateTime()> source);

    // The load-profile interval that holds a local time, counted from local midnight, so that a
    // time zone a half hour off UTC gets the meter's own boundaries.
    static void profileInterval(const QDateTime& time, int capturePeriod, QDateTime& start, QDateTime& end);

private:
    QDateTime now() const;

    bool readRequested = false;
    bool onlyReadTime = false;
    qint64 readDelay = 0;
    qint64 clockDifference = 0;
    bool meterTimeKnown = false;
    // A clock in step was asked to be set: the next refresh repeats the last reading.
    bool readingUnchanged = false;
    // The shift of the last write when the meter's limit cut it short, and whether the meter took it.
    int limitedShift = 0;
    bool shiftWritten = false;
    QDateTime readRequestTime;
    CGXDLMSClock* clock;
    CGXDLMSData* capturePeriod;
    DateTimeResult result;
    std::function<QDateTime()> timeSource;
};
