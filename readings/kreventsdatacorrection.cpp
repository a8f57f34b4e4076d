/*
 * Decodes the data-correction journal of task 43 with texts from an XML resource. DecodeCell
 * passes only the first occurrence of each column to the base decoder and stores any later clock
 * column as the time before the setting. FinishEvent appends that time to the text of code 3.
 */
#include "readings/kreventsdatacorrection.h"

#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "readings/krprofilerows.h"
#include "readings/xmlloadmessagehelpers.h"

#include <algorithm>

KREventsDataCorrection::KREventsDataCorrection(OrlitDLMSDevice* device) : KRCommonEvents(device)
{
    messageFile = QStringLiteral(":/events/datacorrections.xml");
    sortedByTime = true;
    Initialozation();
}

void KREventsDataCorrection::AccessoryInit()
{
    journalKind = DataCorrectionLog;
    profileLogicalName = QStringLiteral("0.0.99.98.3.255");
    codeLogicalName = QStringLiteral("0.0.96.11.3.255");
}

// The second clock column is the time the correction replaced.
void KREventsDataCorrection::DecodeCell(Event& event, const QString& name, int occurrence, const CGXDLMSVariant& cell)
{
    // Later occurrences of other columns are dropped, so the base only ever sees the first copy of
    // a repeated column.
    if (name == QLatin1String("0.0.1.0.0.255") && occurrence > 0)
        event.additionalObjects.insert(TimeBeforeSetting, KRProfileRows::CellTime(cell).toString("yyyy.MM.dd HH:mm:ss"));
    else if (occurrence == 0)
        KRCommonEvents::DecodeCell(event, name, occurrence, cell);
}

bool KREventsDataCorrection::FinishEvent(Event& event, XmlLoadMessageHelpers& messages)
{
    KRCommonEvents::FinishEvent(event, messages);
    // If the row had no second clock column the stored value is empty, and the text ends with ":
    // ".
    if (event.code == 3)
        event.text += ". " + tr("Время до установки") + ": " + event.additionalObjects.value(TimeBeforeSetting).toString();
    return true;
}
