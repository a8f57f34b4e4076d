#include "tariff/schedulexmlfile.h"

#include "files/filemode.h"
#include "files/regularfile.h"
#include "tariff/tariffscheduletypes.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <utility>

namespace {

const QString datePattern = QStringLiteral("dd.MM.yyyy");
const QString everyYearPattern = QStringLiteral("dd.MM.'****'");
const QString timePattern = QStringLiteral("hh:mm:ss");

}

bool ScheduleXmlFile::save(const QString& path, const QString& root,
                           const std::function<void(QXmlStreamWriter&)>& body, QString& error)
{
    // The document is made in memory first, so that a text XML cannot hold is told apart from a
    // file that cannot be written.
    QByteArray document;
    QXmlStreamWriter writer(&document);
    writer.setCodec("UTF-8");
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument(QStringLiteral("1.0"), true);
    writer.writeStartElement(root);
    body(writer);
    writer.writeEndElement();
    writer.writeEndDocument();
    if (writer.hasError()) {
        error = tr("Не удалось сохранить файл \"%1\": в тексте есть символ, который нельзя записать в файл XML")
                    .arg(path);
        return false;
    }
    switch (RegularFile::writeTarget(path)) {
    case RegularFile::Target::Missing:
    case RegularFile::Target::Writable:
        break;
    case RegularFile::Target::NotRegular:
        error = tr("Не удалось сохранить файл \"%1\": это не обычный файл (канал, устройство или папка)").arg(path);
        return false;
    case RegularFile::Target::WriteProtected:
        // The rename below would replace it all the same.
        error = tr("Не удалось сохранить файл \"%1\": файл защищён от записи").arg(path);
        return false;
    }
    // The document goes to a temporary file that replaces the old one only when complete.
    QSaveFile file(path);
    // QSaveFile::commit() misses an error of its final flush and would put a cut file in place;
    // one unbuffered write reports the system's reason at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered)) {
        error = tr("Не удалось сохранить файл \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    filemode::takeOver(file.handle(), path);
    errno = 0;
    if (file.write(document) != document.size() || !file.commit()) {
        // QSaveFile often says only "Unknown error"; the system's reason is what the user can act on.
        const int code = errno;
        error = tr("Не удалось сохранить файл \"%1\": %2").arg(path, code != 0 ? qt_error_string(code) : file.errorString());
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
    QByteArray bytes;
    if (!readContent(bytes, error))
        return false;
    content.setData(bytes);
    // In text mode, as the file itself was read before: carriage returns are dropped.
    content.open(QIODevice::ReadOnly | QIODevice::Text);
    xml.setDevice(&content);
    if (!xml.readNextStartElement())
        return finish(error);
    if (xml.name() != root) {
        error = tr("Файл \"%1\" не является файлом %2").arg(path, kind);
        return false;
    }
    return true;
}

bool ScheduleXmlReader::readContent(QByteArray& bytes, QString& error)
{
    RegularFile::Content file = RegularFile::read(path, sizeLimit);
    switch (file.outcome) {
    case RegularFile::Outcome::Read:
        bytes = std::move(file.bytes);
        return true;
    case RegularFile::Outcome::NotRegular:
        error = tr("Не удалось открыть файл \"%1\": это не обычный файл (канал, устройство или папка)").arg(path);
        return false;
    case RegularFile::Outcome::TooLarge:
        // Far beyond what a meter holds; a larger file would only cost memory and time.
        error = tr("Файл \"%1\" слишком велик для расписания счетчика: %2 байт, допустимо не более %3")
                    .arg(path)
                    .arg(file.size)
                    .arg(sizeLimit);
        return false;
    case RegularFile::Outcome::Missing:
    case RegularFile::Outcome::CannotOpen:
        break;
    }
    error = tr("Не удалось открыть файл \"%1\": %2").arg(path, file.systemReason);
    return false;
}

bool ScheduleXmlReader::nextInside(const QString& parent)
{
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        // An entry inside an entry of its kind would end the outer one at the inner end tag.
        if (xml.isStartElement() && xml.name() == parent)
            return refuse(tr("элемент %1 внутри элемента %1").arg(parent));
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

bool ScheduleXmlReader::refuse(const QString& reason)
{
    if (!xml.hasError())
        xml.raiseError(reason);
    return false;
}

bool ScheduleXmlReader::finish(QString& error)
{
    if (!xml.hasError())
        return true;
    error = tr("Ошибка в файле \"%1\", строка %2: %3").arg(path).arg(xml.lineNumber()).arg(xml.errorString());
    return false;
}
