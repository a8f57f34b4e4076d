/*
 * Decodes the access-control journal of task 45. The constructor fills one channel table per phase
 * kind, sets the XML text resource and initialises the base. DecodeCell keeps the channel column
 * as an extra object. FinishEvent drops code-0 rows and, for code 1, appends the channel's
 * interface name, looked up in the table chosen by meter type.
 */
#include "readings/kreventsaccesscontrol.h"

#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "link/orlitdlmsdevice.h"
#include "readings/krprofilerows.h"
#include "readings/xmlloadmessagehelpers.h"

#include <QDebug>

#include <algorithm>

KREventsAccessControl::KREventsAccessControl(OrlitDLMSDevice* device) : KRCommonEvents(device)
{
    // An index of 0 shows only the interface name. For example, three-phase channel 3 shows
    // "RS-485-2" while single-phase channel 2 shows "RS-485".
    const QString module = tr("Интерфейсный модуль");
    const QString rs485 = QStringLiteral("RS-485");
    const QString optical = tr("Оптопорт");
    singlePhaseChannels.insert(1, qMakePair(module, 1));
    singlePhaseChannels.insert(2, qMakePair(rs485, 0));
    singlePhaseChannels.insert(3, qMakePair(optical, 0));
    singlePhaseChannels.insert(4, qMakePair(module, 2));
    threePhaseChannels.insert(1, qMakePair(rs485, 1));
    threePhaseChannels.insert(2, qMakePair(optical, 0));
    threePhaseChannels.insert(3, qMakePair(rs485, 2));
    threePhaseChannels.insert(4, qMakePair(module, 1));
    threePhaseChannels.insert(6, qMakePair(module, 2));
    messageFile = QStringLiteral(":/events/accesscontrol.xml");
    // The message file and sortedByTime must be set before Initialozation is called.
    sortedByTime = true;
    Initialozation();
}

void KREventsAccessControl::AccessoryInit()
{
    journalKind = AccessControlLog;
    profileLogicalName = QStringLiteral("0.0.99.98.6.255");
    codeLogicalName = QStringLiteral("0.0.96.11.6.255");
}

QString KREventsAccessControl::GetChannelDescription(unsigned char channel)
{
    const int meterType = meterDevice ? meterDevice->GetMeterType() : -1;
    const QMap<unsigned char, QPair<QString, unsigned char>>* table = nullptr;
    if (meterType == OrlitDLMSDevice::SinglePhase)
        table = &singlePhaseChannels;
    else if (meterType == OrlitDLMSDevice::PolyPhase)
        table = &threePhaseChannels;
    // An unknown meter type returns an empty string, so the event text ends with " ()".
    if (!table) {
        qDebug() << "<KREventsAccessControl> Argument out of range exception!";
        return QString();
    }
    // A number missing from the table is shown as is; for example, three-phase channel 5 shows
    // "5".
    if (!table->contains(channel))
        return QString::number(channel);
    const QPair<QString, unsigned char> entry = table->value(channel);
    return entry.second == 0 ? entry.first : entry.first + "-" + QString::number(entry.second);
}

void KREventsAccessControl::DecodeCell(Event& event, const QString& name, int occurrence, const CGXDLMSVariant& cell)
{
    if (name == QLatin1String("0.0.96.12.4.255"))
        event.additionalObjects.insert(AccessChannel, QVariant(cell.ToInteger()));
    else
        KRCommonEvents::DecodeCell(event, name, occurrence, cell);
}

bool KREventsAccessControl::FinishEvent(Event& event, XmlLoadMessageHelpers& messages)
{
    // Returning false for code 0 drops the row, and the base never finishes it.
    if (event.code == 0)
        return false;
    KRCommonEvents::FinishEvent(event, messages);
    if (event.code == 1) {
        // A missing channel value converts to 0. Channel 0 is in neither table and shows as "0".
        const auto channel = static_cast<unsigned char>(event.additionalObjects.value(AccessChannel).toUInt());
        event.text += " (" + GetChannelDescription(channel) + ")";
    }
    return true;
}
