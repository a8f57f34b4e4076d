/*
 * Decodes the clock-correction journal of task 49. No code column or message file is set, and the
 * event text is built from the old-time column.
 */
#include "readings/kreventstimecorrection.h"

#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "readings/krprofilerows.h"

#include <algorithm>

KREventsTimeCorrection::KREventsTimeCorrection(OrlitDLMSDevice* device) : KRCommonEvents(device)
{
    sortedByTime = true;
    Initialozation();
}

void KREventsTimeCorrection::AccessoryInit()
{
    journalKind = TimeCorrectionLog;
    profileLogicalName = QStringLiteral("0.0.99.98.13.255");
}

void KREventsTimeCorrection::DecodeCell(Event& event, const QString& name, int occurrence, const CGXDLMSVariant& cell)
{
    // This assigns the whole text. Every other column, including the event's own clock, goes to
    // the base decoder.
    if (name == QLatin1String("0.0.1.0.1.255"))
        event.text = tr("Коррекция времени. Старое время: ")
                     + KRProfileRows::CellTime(cell).toString("dd.MM.yyyy HH.mm.ss");
    else
        KRCommonEvents::DecodeCell(event, name, occurrence, cell);
}
