#pragma once

#include <QString>

class Schedule;

// Saves and loads one calendar, an ActiveSchedule or a PassiveSchedule (only a passive one has an
// activation date). Both calls report a failure with its reason for the user.
class TariffScheduleAbstractIOStream
{
public:
    virtual ~TariffScheduleAbstractIOStream() = default;

    // Adds the file's calendar to `schedule`: entries are inserted or replaced by their keys. A file
    // that cannot be read or is not sound leaves `schedule` as it was.
    virtual bool read(const QString& path, Schedule* schedule, QString& error) = 0;
    // Creates or replaces the file; a failed save leaves an earlier file as it was.
    virtual bool write(const QString& path, const Schedule* schedule, QString& error) = 0;
};
