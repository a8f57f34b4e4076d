/*
 * Opens the event-text file on every lookup and streams it only until the text of the matching
 * data entry is found.
 */
#include "readings/xmlloadmessagehelpers.h"

#include <QDebug>
#include <QFile>
#include <QXmlStreamReader>

XmlLoadMessageHelpers::XmlLoadMessageHelpers(QString fileName) : fileName(std::move(fileName))
{
}

QString XmlLoadMessageHelpers::GetMessageByCode(QString code)
{
    QString result = code;
    QFile file(fileName);
    // An unreadable file is logged at debug level and the key itself is returned.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug().noquote() << QString("Cannot read file %1.(%2)").arg(fileName, file.errorString());
        return result;
    }
    QXmlStreamReader reader(&file);
    bool found = false;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (!found) {
            // The first data element whose name attribute equals code switches to searching for
            // value; the first value start element after that supplies the text.
            found = reader.name() == QLatin1String("data") && reader.attributes().value("name") == code;
        } else if (reader.name() == QLatin1String("value")) {
            const QString text = reader.readElementText();
            // A read error inside the value keeps the key as the result.
            if (!reader.hasError())
                result = text;
            break;
        }
    }
    file.close();
    return result;
}
