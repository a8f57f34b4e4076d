#include "readings/kreventsdatacorrection.h"

#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "readings/krprofilerows.h"
#include "readings/xmlloadmessagehelpers.h"

#include <algorithm>

KREventsDataCorrection::KREventsDataCorrection(OrlitDLMSDevice* device) : KRCommonEvents(device)
{
    messageFile = QStringLiteral(":/events/datacorrections.xml");
    Initialozation();
}

void KREventsDataCorrection::AccessoryInit()
{
    journalKind = DataCorrectionLog;
    profileLogicalName = QStringLiteral("0.0.99.98.3.255");
    codeLogicalName = QStringLiteral("0.0.96.11.3.255");
}

QList<Event> KREventsDataCorrection::GetListValues(CGXDLMSProfileGeneric* profile)
{
    QList<Event> list;
    const QStringList names = KRProfileRows::ColumnNames(profile);
    XmlLoadMessageHelpers messages(messageFile);
    for (const auto& row : profile->GetBuffer()) {
        Event event;
        bool clockSeen = false;
        const int cells = std::min<int>(names.size(), static_cast<int>(row.size()));
        for (int column = 0; column < cells; ++column) {
            const QString& name = names[column];
            if (name == QLatin1String("0.0.1.0.0.255")) {
                const QDateTime time = KRProfileRows::CellTime(row[column]);
                if (!clockSeen)
                    event.time = time;
                else
                    event.additionalObjects.insert(TimeBeforeSetting, time.toString("yyyy.MM.dd HH:mm:ss"));
                clockSeen = true;
            } else if (name == codeLogicalName) {
                event.code = row[column].ToInteger();
            } else if (name == QLatin1String("0.0.96.8.0.255")) {
                event.value = row[column].ToInteger();
            }
        }
        event.text = messages.GetMessageByCode(CodeKey(event.code));
        if (event.code == 3)
            event.text += ". " + tr("Время до установки") + ": "
                          + event.additionalObjects.value(TimeBeforeSetting).toString();
        list.append(event);
    }
    std::stable_sort(list.begin(), list.end());
    return list;
}
