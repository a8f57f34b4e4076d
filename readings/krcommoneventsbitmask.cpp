/*
 * Decodes the status-word journals, where each row holds a bit mask, into one Event per bit that
 * changed between consecutive rows. GetListValues collects the time, status and operating time of
 * each row, sorts the rows by time and compares each status with the one before.
 * GetBitMaskEventString turns a changed bit and its new state into a text from the journal's
 * message file.
 */
#include "readings/krcommoneventsbitmask.h"

#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "readings/krprofilerows.h"
#include "readings/xmlloadmessagehelpers.h"

#include <algorithm>

namespace {

struct StatusRow {
    QDateTime time;
    unsigned int status = 0;
    int value = 0;
};

}

KRCommonEventsBitMask::KRCommonEventsBitMask(OrlitDLMSDevice* device) : KRCommonEvents(device)
{
}

QList<Event> KRCommonEventsBitMask::GetListValues(CGXDLMSProfileGeneric* profile)
{
    const QStringList names = KRProfileRows::ColumnNames(profile);
    QList<StatusRow> rows;
    // Declared outside the row loop, so a row missing one of the three cells keeps the previous
    // row's value for it.
    StatusRow current;
    for (const auto& row : profile->GetBuffer()) {
        const int cells = std::min<int>(names.size(), static_cast<int>(row.size()));
        for (int column = 0; column < cells; ++column) {
            if (names[column] == QLatin1String("0.0.1.0.0.255"))
                current.time = KRProfileRows::CellTime(row[column]);
            else if (names[column] == codeLogicalName)
                current.status = static_cast<unsigned int>(row[column].ToInteger());
            else if (names[column] == QLatin1String("0.0.96.8.0.255"))
                current.value = row[column].ToInteger();
        }
        rows.append(current);
    }
    // Stable: two records of one moment are two changes, in the order the meter wrote them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const StatusRow& a, const StatusRow& b) { return a.time < b.time; });

    QList<Event> list;
    // Starting from 0, every bit set in the first row is reported as set. For example, statuses
    // 0x5 then 0x4 give bit 0 set and bit 2 set, then bit 0 cleared. Within one row the events
    // follow bit order 0 to 31.
    unsigned int previous = 0;
    for (const StatusRow& row : rows) {
        for (int bit = 0; bit < 32; ++bit) {
            const unsigned int mask = 1u << bit;
            if ((row.status & mask) == (previous & mask))
                continue;
            Event event;
            event.time = row.time;
            event.value = row.value;
            // These events take no code, so Event::code stays 0.
            event.text = GetBitMaskEventString(mask, (row.status & mask) != 0, journalKind);
            list.append(event);
        }
        previous = row.status;
    }
    return list;
}

QString KRCommonEventsBitMask::GetBitMaskEventString(unsigned int mask, bool set, EventLogEnum kind)
{
    // Only these two journals have texts; every other kind gets an empty one.
    if (kind != NetworkQualityParametersLog && kind != PowerControlLog)
        return QString();
    // The key is the mask in lowercase hexadecimal, padded to four digits, plus the new state: bit
    // 5 set gives 0020_1, and a bit above 15 gives a longer key such as 10000_0.
    const QString key = QString::number(mask, 16).rightJustified(4, QLatin1Char('0'))
                        + (set ? QStringLiteral("_1") : QStringLiteral("_0"));
    // The message file is loaded again for each changed bit. A missing text falls back to the mask
    // in decimal, for example 32 for bit 5.
    QString text = XmlLoadMessageHelpers(messageFile).GetMessageByCode(key);
    if (text.isEmpty())
        text = QString::number(mask);
    return text;
}

KREventsNetworkQualityParameters::KREventsNetworkQualityParameters(OrlitDLMSDevice* device)
    : KRCommonEventsBitMask(device)
{
    messageFile = QStringLiteral(":/events/networkqualityparameters.xml");
    Initialozation();
}

void KREventsNetworkQualityParameters::AccessoryInit()
{
    journalKind = NetworkQualityParametersLog;
    profileLogicalName = QStringLiteral("0.0.99.98.9.255");
    codeLogicalName = QStringLiteral("0.0.96.5.4.255");
}

KREventsPowerControl::KREventsPowerControl(OrlitDLMSDevice* device) : KRCommonEventsBitMask(device)
{
    messageFile = QStringLiteral(":/events/powercontrol.xml");
    Initialozation();
}

void KREventsPowerControl::AccessoryInit()
{
    journalKind = PowerControlLog;
    profileLogicalName = QStringLiteral("0.0.99.98.16.255");
    codeLogicalName = QStringLiteral("0.0.96.5.2.255");
}
