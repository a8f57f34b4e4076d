#include "tariff/schedulexmlfile.h"

#include "tariff/tariffscheduletypes.h"

#include <QSaveFile>

namespace {

const QString datePattern = QStringLiteral("dd.MM.yyyy");
const QString everyYearPattern = QStringLiteral("dd.MM.'****'");
const QString timePattern = QStringLiteral("hh:mm:ss");

}

bool ScheduleXmlFile::save(const QString& path, const QString& root,
                           const std::function<void(QXmlStreamWriter&)>& body, QString& error)
{
    // The document goes to a temporary file that replaces the old one only when complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        error = tr("Не удалось сохранить файл \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    QXmlStreamWriter writer(&file);
    writer.setCodec("UTF-8");
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument(QStringLiteral("1.0"), true);
    writer.writeStartElement(root);
    body(writer);
    writer.writeEndElement();
    writer.writeEndDocument();
    // QSaveFile::commit() misses an error of its final flush and would put a cut file in place.
    if (writer.hasError() || !file.flush() || !file.commit()) {
        error = tr("Не удалось сохранить файл \"%1\": %2").arg(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

QString ScheduleXmlFile::dateText(const QDate& date, bool everyYear)
{
    return date.toString(everyYear ? everyYearPattern : datePattern);
}

QString ScheduleXmlFile::shownDate(const QDate& date, bool everyYear)
{
    return date.toString(everyYear ? QStringLiteral("dd.MM") : datePattern);
}

QString ScheduleXmlFile::timeText(const QTime& time)
{
    return time.toString(timePattern);
}

bool ScheduleXmlReader::open(const QString& filePath, const QString& root, const QString& kind, QString& error)
{
    path = filePath;
    file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = tr("Не удалось открыть файл \"%1\": %2").arg(path, file->errorString());
        return false;
    }
    xml.setDevice(file.get());
    if (!xml.readNextStartElement())
        return finish(error);
    if (xml.name() != root) {
        error = tr("Файл \"%1\" не является файлом %2").arg(path, kind);
        return false;
    }
    return true;
}

bool ScheduleXmlReader::nextInside(const QString& parent)
{
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (xml.isStartElement())
            return true;
        if (xml.isEndElement() && xml.name() == parent)
            return false;
    }
    return false;
}

bool ScheduleXmlReader::readText(QString& text)
{
    const QString value = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (xml.hasError())
        return false;
    text = value;
    return true;
}

bool ScheduleXmlReader::readValue(const std::function<bool(const QString&)>& take)
{
    QString text;
    if (!readText(text))
        return false;
    return take(text.trimmed()) || badValue(text);
}

bool ScheduleXmlReader::readNumber(int& value)
{
    return readValue([&value](const QString& text) {
        bool ok = text.isEmpty();
        const int number = ok ? 0 : text.toInt(&ok);
        if (ok)
            value = number;
        return ok;
    });
}

bool ScheduleXmlReader::readTime(QTime& time)
{
    return readValue([&time](const QString& text) {
        const QTime parsed = QTime::fromString(text, timePattern);
        if (!text.isEmpty() && !parsed.isValid())
            return false;
        time = parsed;
        return true;
    });
}

bool ScheduleXmlReader::readDate(QDate& date, bool& everyYear)
{
    return readValue([&date, &everyYear](const QString& text) {
        const bool repeating = text.endsWith(QLatin1String(".****"));
        const QDate parsed = QDate::fromString(
            repeating ? text.left(text.size() - 4) + QString::number(everyYearPlaceholder) : text, datePattern);
        if (!text.isEmpty() && !parsed.isValid())
            return false;
        date = parsed;
        everyYear = repeating;
        return true;
    });
}

bool ScheduleXmlReader::badValue(const QString& text)
{
    if (!xml.hasError())
        xml.raiseError(tr("неверное значение \"%1\" в элементе %2").arg(text, xml.name().toString()));
    return false;
}

bool ScheduleXmlReader::missing(const char* entry, const char* field)
{
    if (!xml.hasError())
        xml.raiseError(tr("в элементе %1 нет элемента %2").arg(QLatin1String(entry), QLatin1String(field)));
    return false;
}

bool ScheduleXmlReader::finish(QString& error)
{
    if (!xml.hasError())
        return true;
    error = tr("Ошибка в файле \"%1\", строка %2: %3").arg(path).arg(xml.lineNumber()).arg(xml.errorString());
    return false;
}
