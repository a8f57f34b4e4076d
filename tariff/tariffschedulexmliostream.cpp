/*
 * Saves one calendar as XML through ScheduleXmlFile::save, whose callback writes the root's
 * children, and loads it with ScheduleXmlReader, one method per element level. The read path works
 * as follows: read walks the root, each list reader hands every entry element to its entry reader,
 * and any refusal stops the walk by returning false upward. A load gathers everything into a
 * separate Schedule, checks it with ScheduleCheck and only then merges it into the caller's
 * schedule by key. The raw meter bytes kept beside names and dates have no element in the file.
 */
#include "tariff/tariffschedulexmliostream.h"

#include "tariff/schedulecheck.h"
#include "tariff/schedulexmlfile.h"

#include <QXmlStreamWriter>

#include <utility>

namespace {

// Element names in file order with the member each fills; an entry's index is also its bit in
// readWeeklySchedule's found mask, Monday bit 0 to Sunday bit 6.
const std::pair<const char*, int WeeklySchedule::*> weekdays[] = {
    {"Monday", &WeeklySchedule::monday},     {"Tuesday", &WeeklySchedule::tuesday},
    {"Wednesday", &WeeklySchedule::wednesday}, {"Thursday", &WeeklySchedule::thursday},
    {"Friday", &WeeklySchedule::friday},     {"Saturday", &WeeklySchedule::saturday},
    {"Sunday", &WeeklySchedule::sunday}};

QString text(const char* name)
{
    return QString::fromLatin1(name);
}

}

void TariffScheduleXmlIOStream::writeParameter(QXmlStreamWriter& writer, const QString& name, const QString& value)
{
    // The text is compared, so only exactly 0 is written empty: tariff 0, none chosen, gives an
    // empty TariffNumber element, and 12 gives its digits.
    if (value == QLatin1String("0"))
        writer.writeEmptyElement(name);
    else
        writer.writeTextElement(name, value);
}

bool TariffScheduleXmlIOStream::write(const QString& path, const Schedule* schedule, QString& error)
{
    // Without a schedule nothing is saved and no file is touched.
    if (!schedule) {
        error = tr("Нет расписания для сохранения");
        return false;
    }
    // Only a passive calendar has an activation date; for any other the element is still written,
    // empty.
    const auto* passive = dynamic_cast<const PassiveSchedule*>(schedule);
    return ScheduleXmlFile::save(path, text("TariffSchedule"), [&](QXmlStreamWriter& writer) {
        writer.writeTextElement(text("ScheduleName"), schedule->calendarName);
        writer.writeStartElement(text("Days"));
        // Days go out in ascending id order, as the map iterates, and their switching points in
        // list order, unsorted.
        for (auto day = schedule->days.cbegin(); day != schedule->days.cend(); ++day) {
            writer.writeStartElement(text("Day"));
            writer.writeTextElement(text("DayId"), QString::number(day.key()));
            writer.writeTextElement(text("DayColor"), day->colorName);
            writer.writeStartElement(text("Tariffs"));
            for (const RowDailySchedule& row : day->rows) {
                writer.writeStartElement(text("Tariff"));
                writer.writeTextElement(text("TariffTime"), ScheduleXmlFile::timeText(row.start));
                writeParameter(writer, text("TariffNumber"), QString::number(row.tariff));
                writer.writeEndElement();
            }
            writer.writeEndElement();
            writer.writeEndElement();
        }
        writer.writeEndElement();
        writer.writeStartElement(text("Weeks"));
        for (auto week = schedule->weeks.cbegin(); week != schedule->weeks.cend(); ++week) {
            writer.writeStartElement(text("Week"));
            writer.writeTextElement(text("WeekName"), week.key());
            for (const auto& weekday : weekdays)
                writeParameter(writer, text(weekday.first), QString::number((*week).*weekday.second));
            writer.writeEndElement();
        }
        writer.writeEndElement();
        writer.writeStartElement(text("Seasons"));
        for (auto season = schedule->seasons.cbegin(); season != schedule->seasons.cend(); ++season) {
            writer.writeStartElement(text("Season"));
            writer.writeTextElement(text("SeasonName"), season.key());
            writer.writeTextElement(text("SeasonStartDate"), ScheduleXmlFile::dateText(season->start, season->everyYear));
            writer.writeTextElement(text("SeasonWeekId"), season->weekName);
            writer.writeEndElement();
        }
        writer.writeEndElement();
        if (passive)
            writer.writeTextElement(text("ActivationDate"), ScheduleXmlFile::dateText(passive->activationDate));
        else
            writer.writeEmptyElement(text("ActivationDate"));
    }, error);
}

bool TariffScheduleXmlIOStream::read(const QString& path, Schedule* schedule, QString& error)
{
    if (!schedule) {
        error = tr("Нет расписания для загрузки");
        return false;
    }
    ScheduleXmlReader reader;
    // A failed open returns at once, before anything is loaded.
    if (!reader.open(path, text("TariffSchedule"), tr("тарифного расписания"), error))
        return false;
    // Read aside, so that a file refused half-way changes nothing.
    Schedule loaded;
    // hasName and hasActivation record what the file held, so that absent elements leave the
    // caller's values rather than blanking them.
    bool hasName = false;
    QDate activationDate;
    bool hasActivation = false;
    bool sound = true;
    bool seen = false;
    // The walk stops at the first unsound child; children with other names are passed over.
    while (sound && reader.nextInside(text("TariffSchedule"))) {
        if (reader.isElement("ScheduleName")) {
            seen = true;
            sound = reader.readText(loaded.calendarName);
            hasName = true;
        } else if (reader.isElement("Days")) {
            seen = true;
            sound = readDailysSchedule(reader, loaded.days);
        } else if (reader.isElement("Weeks")) {
            seen = true;
            sound = readWeeksSchedule(reader, loaded.weeks);
        } else if (reader.isElement("Seasons")) {
            seen = true;
            sound = readSeasonsSchedule(reader, loaded.seasons);
        } else if (reader.isElement("ActivationDate")) {
            seen = true;
            bool everyYear = false;
            sound = reader.readDate(activationDate, everyYear);
            // The meter activates a calendar once, on one day.
            if (sound && everyYear)
                sound = reader.refuse(tr("дата активации без года"));
            hasActivation = true;
        }
    }
    // A file of nothing but its root would empty the editor.
    if (sound && !seen)
        reader.refuse(tr("в файле нет расписания"));
    // Nothing reaches the caller's schedule unless the reader finishes without error.
    if (!reader.finish(error))
        return false;
    // A non-empty reason from the check refuses the whole file and is reported with its path.
    const QString reason = ScheduleCheck::calendar(loaded, ScheduleCheck::File);
    if (!reason.isEmpty()) {
        error = tr("Файл \"%1\" не может быть загружен: %2").arg(path, reason);
        return false;
    }
    // Merging is by key: file entries replace same-keyed ones and the others stay, so a schedule
    // with days 1 and 2 that loads days 2 and 3 ends with 1, the file's 2, and 3.
    if (hasName)
        schedule->calendarName = loaded.calendarName;
    for (auto day = loaded.days.cbegin(); day != loaded.days.cend(); ++day)
        schedule->days.insert(day.key(), *day);
    for (auto week = loaded.weeks.cbegin(); week != loaded.weeks.cend(); ++week)
        schedule->weeks.insert(week.key(), *week);
    for (auto season = loaded.seasons.cbegin(); season != loaded.seasons.cend(); ++season)
        schedule->seasons.insert(season.key(), *season);
    // The activation date is taken only into a passive calendar, and only when the file had one.
    if (auto* passive = dynamic_cast<PassiveSchedule*>(schedule); passive && hasActivation)
        passive->activationDate = activationDate;
    return true;
}

bool TariffScheduleXmlIOStream::readDailysSchedule(ScheduleXmlReader& reader, QMap<int, DailySchedule>& days)
{
    // Anything but a Day is walked through: it neither makes nor replaces a day profile.
    while (reader.nextInside(text("Days"))) {
        // The first refused Day ends the walk; days already read stay only in the aside copy.
        if (reader.isElement("Day") && !readDailySchedule(reader, days))
            return false;
    }
    return true;
}

bool TariffScheduleXmlIOStream::readDailySchedule(ScheduleXmlReader& reader, QMap<int, DailySchedule>& days)
{
    DailySchedule day;
    // Children may come in any order; a repeated DayId or DayColor overwrites the earlier value,
    // while a second Tariffs element appends its rows to the first.
    int dayId = 0;
    bool hasId = false;
    bool sound = true;
    while (sound && reader.nextInside(text("Day"))) {
        if (reader.isElement("DayId")) {
            sound = reader.readNumber(dayId);
            hasId = true;
        } else if (reader.isElement("DayColor")) {
            sound = reader.readText(day.colorName);
        } else if (reader.isElement("Tariffs")) {
            sound = readTariffs(reader, day.rows);
        }
    }
    if (!sound)
        return false;
    // DayId is required; colour and Tariffs may be absent, giving an empty colour and no rows.
    if (!hasId)
        return reader.missing("Day", "DayId");
    // A repeated id is refused rather than replacing the first Day with that id.
    if (days.contains(dayId))
        return reader.refuse(tr("категория дня %1 повторяется").arg(dayId));
    days.insert(dayId, day);
    return true;
}

bool TariffScheduleXmlIOStream::readTariffs(ScheduleXmlReader& reader, QList<RowDailySchedule>& rows)
{
    // Rows are appended in file order; nothing sorts them here.
    while (reader.nextInside(text("Tariffs"))) {
        if (reader.isElement("Tariff") && !readTariff(reader, rows))
            return false;
    }
    return true;
}

bool TariffScheduleXmlIOStream::readTariff(ScheduleXmlReader& reader, QList<RowDailySchedule>& rows)
{
    RowDailySchedule row;
    bool hasTime = false;
    bool hasNumber = false;
    bool sound = true;
    while (sound && reader.nextInside(text("Tariff"))) {
        if (reader.isElement("TariffTime")) {
            sound = reader.readTime(row.start);
            hasTime = true;
        } else if (reader.isElement("TariffNumber")) {
            sound = reader.readNumber(row.tariff);
            hasNumber = true;
        }
    }
    if (!sound)
        return false;
    // Both time and number are required, and the time is checked first.
    if (!hasTime)
        return reader.missing("Tariff", "TariffTime");
    if (!hasNumber)
        return reader.missing("Tariff", "TariffNumber");
    rows.append(row);
    return true;
}

bool TariffScheduleXmlIOStream::readWeeksSchedule(ScheduleXmlReader& reader, QMap<QString, WeeklySchedule>& weeks)
{
    while (reader.nextInside(text("Weeks"))) {
        if (reader.isElement("Week") && !readWeeklySchedule(reader, weeks))
            return false;
    }
    return true;
}

bool TariffScheduleXmlIOStream::readWeeklySchedule(ScheduleXmlReader& reader, QMap<QString, WeeklySchedule>& weeks)
{
    WeeklySchedule week;
    QString name;
    bool hasName = false;
    // Bit i is set when weekday i is read; a Week lacking Sunday leaves 0x3F and is refused as
    // missing Sunday, the first absent day in order.
    int found = 0;
    bool sound = true;
    while (sound && reader.nextInside(text("Week"))) {
        if (reader.isElement("WeekName")) {
            sound = reader.readText(name);
            hasName = true;
            // The continue keeps WeekName from being tested against the weekday names.
            continue;
        }
        // An element that is neither WeekName nor a weekday matches nothing and is passed over.
        for (int i = 0; i < 7; ++i) {
            if (reader.isElement(weekdays[i].first)) {
                sound = reader.readNumber(week.*weekdays[i].second);
                found |= 1 << i;
                break;
            }
        }
    }
    if (!sound)
        return false;
    if (!hasName)
        return reader.missing("Week", "WeekName");
    for (int i = 0; i < 7; ++i) {
        if (!(found & (1 << i)))
            return reader.missing("Week", weekdays[i].first);
    }
    // Names are compared exactly, so names differing only in case make two weeks.
    if (weeks.contains(name))
        return reader.refuse(tr("недельное расписание \"%1\" повторяется").arg(name));
    weeks.insert(name, week);
    return true;
}

bool TariffScheduleXmlIOStream::readSeasonsSchedule(ScheduleXmlReader& reader,
                                                    QMap<QString, SeasonSchedule>& seasons)
{
    while (reader.nextInside(text("Seasons"))) {
        // The lower-case readseasonsSchedule reads one Season entry.
        if (reader.isElement("Season") && !readseasonsSchedule(reader, seasons))
            return false;
    }
    return true;
}

bool TariffScheduleXmlIOStream::readseasonsSchedule(ScheduleXmlReader& reader,
                                                    QMap<QString, SeasonSchedule>& seasons)
{
    SeasonSchedule season;
    QString name;
    bool hasName = false;
    bool hasStart = false;
    bool hasWeek = false;
    bool sound = true;
    while (sound && reader.nextInside(text("Season"))) {
        if (reader.isElement("SeasonName")) {
            sound = reader.readText(name);
            hasName = true;
        } else if (reader.isElement("SeasonStartDate")) {
            sound = reader.readDate(season.start, season.everyYear);
            hasStart = true;
        } else if (reader.isElement("SeasonWeekId")) {
            sound = reader.readText(season.weekName);
            hasWeek = true;
        }
    }
    if (!sound)
        return false;
    // Name, start date and week name are all required, checked in that order; whether the named
    // week exists is not looked at here.
    if (!hasName)
        return reader.missing("Season", "SeasonName");
    if (!hasStart)
        return reader.missing("Season", "SeasonStartDate");
    if (!hasWeek)
        return reader.missing("Season", "SeasonWeekId");
    if (seasons.contains(name))
        return reader.refuse(tr("сезонное расписание \"%1\" повторяется").arg(name));
    seasons.insert(name, season);
    return true;
}
