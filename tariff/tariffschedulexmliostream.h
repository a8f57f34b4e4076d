/*
 * Declares the XML form of one calendar: the two stream overrides, a public helper for numbers,
 * and static readers that keep nothing between calls, one pair for each list element and its
 * entries.
 */
#pragma once

#include "tariff/tariffscheduleabstractiostream.h"
#include "tariff/tariffscheduletypes.h"

#include <QCoreApplication>

// Forward declarations suffice, as both types are used only by reference here.
class QXmlStreamWriter;
class ScheduleXmlReader;

// One calendar as an XML file with the root TariffSchedule: ScheduleName, Days, Weeks, Seasons and
// ActivationDate. Holds nothing between calls.
class TariffScheduleXmlIOStream : public TariffScheduleAbstractIOStream
{
    // Gives the class tr() under its own translation context without making it a QObject.
    Q_DECLARE_TR_FUNCTIONS(TariffScheduleXmlIOStream)

public:
    bool read(const QString& path, Schedule* schedule, QString& error) override;
    bool write(const QString& path, const Schedule* schedule, QString& error) override;

    // A number written empty when it is 0.
    static void writeParameter(QXmlStreamWriter& writer, const QString& name, const QString& value);

private:
    // Each list reader walks its element and passes every entry to its entry reader; both return
    // false at the first refusal.
    static bool readDailysSchedule(ScheduleXmlReader& reader, QMap<int, DailySchedule>& days);
    static bool readDailySchedule(ScheduleXmlReader& reader, QMap<int, DailySchedule>& days);
    static bool readTariffs(ScheduleXmlReader& reader, QList<RowDailySchedule>& rows);
    static bool readTariff(ScheduleXmlReader& reader, QList<RowDailySchedule>& rows);
    static bool readWeeksSchedule(ScheduleXmlReader& reader, QMap<QString, WeeklySchedule>& weeks);
    static bool readWeeklySchedule(ScheduleXmlReader& reader, QMap<QString, WeeklySchedule>& weeks);
    static bool readSeasonsSchedule(ScheduleXmlReader& reader, QMap<QString, SeasonSchedule>& seasons);
    static bool readseasonsSchedule(ScheduleXmlReader& reader, QMap<QString, SeasonSchedule>& seasons);
};
