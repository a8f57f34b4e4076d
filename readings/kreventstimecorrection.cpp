#include "readings/kreventstimecorrection.h"

#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "readings/krprofilerows.h"

#include <algorithm>

KREventsTimeCorrection::KREventsTimeCorrection(OrlitDLMSDevice* device) : KRCommonEvents(device)
{
    Initialozation();
}

void KREventsTimeCorrection::AccessoryInit()
{
    journalKind = TimeCorrectionLog;
    profileLogicalName = QStringLiteral("0.0.99.98.13.255");
}

QList<Event> KREventsTimeCorrection::GetListValues(CGXDLMSProfileGeneric* profile)
{
    QList<Event> list;
    const QStringList names = KRProfileRows::ColumnNames(profile);
    for (const auto& row : profile->GetBuffer()) {
        Event event;
        const int cells = std::min<int>(names.size(), static_cast<int>(row.size()));
        for (int column = 0; column < cells; ++column) {
            const QString& name = names[column];
            if (name == QLatin1String("0.0.1.0.0.255"))
                event.time = KRProfileRows::CellTime(row[column]);
            else if (name == QLatin1String("0.0.1.0.1.255"))
                event.text = tr("Коррекция времени. Старое время: ")
                             + KRProfileRows::CellTime(row[column]).toString("dd.MM.yyyy HH.mm.ss");
            else if (name == QLatin1String("0.0.96.8.0.255"))
                event.value = row[column].ToInteger();
        }
        list.append(event);
    }
    std::stable_sort(list.begin(), list.end());
    return list;
}
