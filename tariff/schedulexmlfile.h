#pragma once

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QString>
#include <QTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>

// What the two schedule files share: the document frame, the value texts and a reader that refuses
// a file instead of guessing. A file is taken whole or not at all, so a bad one changes nothing.
class ScheduleXmlFile
{
    Q_DECLARE_TR_FUNCTIONS(ScheduleXmlFile)

public:
    // Writes a UTF-8 document with the root element `root` that `body` fills, replacing the file only
    // when it is complete. False and the reason when the file cannot be written in full, and when
    // what is there is no regular file or a file its mode protects from writes.
    static bool save(const QString& path, const QString& root, const std::function<void(QXmlStreamWriter&)>& body,
                     QString& error);

    // "dd.MM.yyyy"; a date of every year as "dd.MM.****"; a null date as the empty text.
    static QString dateText(const QDate& date, bool everyYear = false);
    // A date as the user reads it in texts: "dd.MM.yyyy", a date of every year without its
    // stand-in year, "dd.MM".
    static QString shownDate(const QDate& date, bool everyYear = false);
    static QString timeText(const QTime& time);
};

// Reads a schedule file strictly: the root must be the expected one, every value must parse (the
// empty text giving 0, a null date or time), and an entry must hold each of its fields.
class ScheduleXmlReader
{
    Q_DECLARE_TR_FUNCTIONS(ScheduleXmlReader)

public:
    // Bytes of the largest file opened: a full meter's schedule takes well under half of it.
    static constexpr qint64 sizeLimit = 1024 * 1024;

    // Reads the file and enters its root element; false and the reason when it is no regular file,
    // cannot be read, holds more than sizeLimit bytes or its root is not `root` (`kind` names the
    // file in the message).
    bool open(const QString& path, const QString& root, const QString& kind, QString& error);

    // The next start element inside the open element `parent`, at any depth; false at its end tag
    // or on an error, also an element named `parent` inside it.
    bool nextInside(const QString& parent);
    bool isElement(const char* name) const { return xml.name() == QLatin1String(name); }

    bool readText(QString& text);
    bool readNumber(int& value);
    bool readTime(QTime& time);
    bool readDate(QDate& date, bool& everyYear);
    // Refuses the file for `reason`, which the error text gives with the line.
    bool refuse(const QString& reason);
    // Refuses the entry `entry` that lacks the element `field`.
    bool missing(const char* entry, const char* field);

    // True when everything read so far was sound; else `error` gets the reason with its line.
    bool finish(QString& error);

private:
    // Hands the element's text, trimmed, to `take`; a text it does not take refuses the file. An
    // empty text stands for 0, a null date or time.
    bool readValue(const std::function<bool(const QString&)>& take);
    bool badValue(const QString& text);
    // At most sizeLimit + 1 bytes of a regular file.
    bool readContent(QByteArray& content, QString& error);

    QString path;
    QBuffer content;
    QXmlStreamReader xml;
};
