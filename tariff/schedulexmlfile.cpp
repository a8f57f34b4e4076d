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

bool ScheduleXmlReader::readNumber(int& value)
{
    QString text;
    if (!readText(text))
        return false;
    if (text.trimmed().isEmpty()) {
        value = 0;
        return true;
    }
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok)
        return badValue(text);
    value = number;
    return true;
}

bool ScheduleXmlReader::readTime(QTime& time)
{
    QString text;
    if (!readText(text))
        return false;
    if (text.trimmed().isEmpty()) {
        time = QTime();
        return true;
    }
    const QTime parsed = QTime::fromString(text.trimmed(), timePattern);
    if (!parsed.isValid())
        return badValue(text);
    time = parsed;
    return true;
}

bool ScheduleXmlReader::readDate(QDate& date, bool& everyYear)
{
    QString text;
    if (!readText(text))
        return false;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        date = QDate();
        everyYear = false;
        return true;
    }
    const bool repeating = trimmed.endsWith(QLatin1String(".****"));
    const QDate parsed = repeating
        ? QDate::fromString(trimmed.left(trimmed.size() - 4) + QString::number(everyYearPlaceholder), datePattern)
        : QDate::fromString(trimmed, datePattern);
    if (!parsed.isValid())
        return badValue(text);
    date = parsed;
    everyYear = repeating;
    return true;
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
