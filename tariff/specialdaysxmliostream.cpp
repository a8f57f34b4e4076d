/*
 * Writes special days through ScheduleXmlFile::save as one SpecialDay element each and reads them
 * back with ScheduleXmlReader. A read goes through open, nextInside over the root, readSpecialDay
 * per entry, finish for any raised error, and finally the ScheduleCheck file rules. Days grows
 * only when every step passes.
 */
#include "tariff/specialdaysxmliostream.h"

#include "tariff/schedulecheck.h"
#include "tariff/schedulexmlfile.h"

#include <QXmlStreamWriter>

bool SpecialDaysXmlIOStream::write(const QString& path, const QList<SpecialDay>& days, QString& error)
{
    return ScheduleXmlFile::save(path, QStringLiteral("SpecialDays"), [&](QXmlStreamWriter& writer) {
        for (const SpecialDay& day : days) {
            writer.writeStartElement(QStringLiteral("SpecialDay"));
            writer.writeTextElement(QStringLiteral("Date"), ScheduleXmlFile::dateText(day.date, day.everyYear));
            // The day id is written as it stands, even 0 or below; readNumber reads it back, and
            // it would also read an empty element as 0.
            writer.writeTextElement(QStringLiteral("DayCategory"), QString::number(day.dayId));
            writer.writeEndElement();
        }
    }, error);
}

bool SpecialDaysXmlIOStream::read(const QString& path, QList<SpecialDay>& days, QString& error)
{
    ScheduleXmlReader reader;
    if (!reader.open(path, QStringLiteral("SpecialDays"), tr("специальных дней"), error))
        return false;
    // Read aside, so that a file refused half-way adds nothing.
    QList<SpecialDay> loaded;
    bool sound = true;
    while (sound && reader.nextInside(QStringLiteral("SpecialDays"))) {
        // A start element with another name is passed over, and nextInside then goes on to the
        // elements inside it.
        if (reader.isElement("SpecialDay"))
            sound = readSpecialDay(reader, loaded);
    }
    if (!reader.finish(error))
        return false;
    const QString reason = ScheduleCheck::specialDays(loaded, ScheduleCheck::File);
    if (!reason.isEmpty()) {
        error = tr("Файл \"%1\" не может быть загружен: %2").arg(path, reason);
        return false;
    }
    days.append(loaded);
    return true;
}

bool SpecialDaysXmlIOStream::readSpecialDay(ScheduleXmlReader& reader, QList<SpecialDay>& days)
{
    SpecialDay day;
    bool hasDate = false;
    bool hasDayId = false;
    bool sound = true;
    // A Date or DayCategory given twice is read again, and the later value is kept. Other elements
    // inside the entry are skipped.
    while (sound && reader.nextInside(QStringLiteral("SpecialDay"))) {
        if (reader.isElement("Date")) {
            sound = reader.readDate(day.date, day.everyYear);
            hasDate = true;
        } else if (reader.isElement("DayCategory")) {
            sound = reader.readNumber(day.dayId);
            hasDayId = true;
        }
    }
    if (!sound)
        return false;
    if (!hasDate)
        return reader.missing("SpecialDay", "Date");
    if (!hasDayId)
        return reader.missing("SpecialDay", "DayCategory");
    days.append(day);
    return true;
}
