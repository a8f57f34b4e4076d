#include "readings/kreventsaccesscontrol.h"

#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "link/orlitdlmsdevice.h"
#include "readings/krprofilerows.h"
#include "readings/xmlloadmessagehelpers.h"

#include <QDebug>

#include <algorithm>

KREventsAccessControl::KREventsAccessControl(OrlitDLMSDevice* device) : KRCommonEvents(device)
{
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
    if (!table) {
        qDebug() << "<KREventsAccessControl> Argument out of range exception!";
        return QString();
    }
    if (!table->contains(channel))
        return QString::number(channel);
    const QPair<QString, unsigned char> entry = table->value(channel);
    return entry.second == 0 ? entry.first : entry.first + "-" + QString::number(entry.second);
}

QList<Event> KREventsAccessControl::GetListValues(CGXDLMSProfileGeneric* profile)
{
    QList<Event> list;
    const QStringList names = KRProfileRows::ColumnNames(profile);
    XmlLoadMessageHelpers messages(messageFile);
    for (const auto& row : profile->GetBuffer()) {
        Event event;
        const int cells = std::min<int>(names.size(), static_cast<int>(row.size()));
        for (int column = 0; column < cells; ++column) {
            const QString& name = names[column];
            if (name == QLatin1String("0.0.1.0.0.255"))
                event.time = KRProfileRows::CellTime(row[column]);
            else if (name == codeLogicalName)
                event.code = row[column].ToInteger();
            else if (name == QLatin1String("0.0.96.12.4.255"))
                event.additionalObjects.insert(AccessChannel, QVariant(row[column].ToInteger()));
            else if (name == QLatin1String("0.0.96.8.0.255"))
                event.value = row[column].ToInteger();
        }
        if (event.code == 0)
            continue;
        event.text = messages.GetMessageByCode(CodeKey(event.code));
        if (event.code == 1) {
            const auto channel = static_cast<unsigned char>(event.additionalObjects.value(AccessChannel).toUInt());
            event.text += " (" + GetChannelDescription(channel) + ")";
        }
        list.append(event);
    }
    std::stable_sort(list.begin(), list.end());
    return list;
}
