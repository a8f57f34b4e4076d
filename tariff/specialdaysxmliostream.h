#pragma once

#include "tariff/specialdaysabstractiostream.h"

#include <QCoreApplication>

class ScheduleXmlReader;

// A list of special days as an XML file with the root SpecialDays, one SpecialDay (Date,
// DayCategory) per entry in list order. A root without a SpecialDay is the empty list: a meter
// without special days. Holds nothing between calls.
class SpecialDaysXmlIOStream : public SpecialDaysAbstractIOStream
{
    Q_DECLARE_TR_FUNCTIONS(SpecialDaysXmlIOStream)

public:
    bool read(const QString& path, QList<SpecialDay>& days, QString& error) override;
    bool write(const QString& path, const QList<SpecialDay>& days, QString& error) override;

private:
    static bool readSpecialDay(ScheduleXmlReader& reader, QList<SpecialDay>& days);
};
