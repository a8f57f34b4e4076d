/*
 * Decodes the meter's event journals into Events, each holding a time, an operating-time counter,
 * a code, a text and the extra columns the journal captures. A journal subclass sets messageFile
 * in its constructor and then calls Initialozation. That call runs the subclass's AccessoryInit to
 * name the profile, code column and extra columns, and only then creates the profile object from
 * that name. RefreshData reports unread columns, clears unscaled ones, decodes each row through
 * DecodeCell and FinishEvent, and publishes the list.
 */
#include "readings/krcommonevents.h"

#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "link/gxdlmsobjectread.h"
#include "link/orlitdlmsdevice.h"
#include "readings/krprofilerows.h"
#include "readings/xmlloadmessagehelpers.h"

#include <algorithm>

namespace {

const QString clockName = QStringLiteral("0.0.1.0.0.255");
const QString operatingTimeName = QStringLiteral("0.0.96.8.0.255");
const QString durationName = QStringLiteral("0.0.96.8.10.255");

}

KRCommonEvents::KRCommonEvents(OrlitDLMSDevice* device) : KRContainerData(device)
{
}

KRCommonEvents::~KRCommonEvents()
{
    delete profile;
}

void KRCommonEvents::AccessoryInit()
{
}

// Called from a subclass constructor body, the virtual AccessoryInit resolves to the subclass
// override; from KRCommonEvents' own constructor it would reach only the empty base version. The
// profile is created afterwards because its name comes from AccessoryInit.
void KRCommonEvents::Initialozation()
{
    AccessoryInit();
    profile = new CGXDLMSProfileGeneric(profileLogicalName.toStdString());
}

QList<QVariant> KRCommonEvents::GetObjectsForRead(QString& error, QDateTime start, QDateTime end)
{
    error = QString();
    QList<QVariant> list;
    if (!KRProfileRows::ColumnsKnown(profile, meterDevice))
        list.append(QVariant::fromValue(GxDlmsObjectRead(profile, 3, 3)));
    list.append(QVariant::fromValue(GxDlmsObjectRead(profile, 2, start, end, 3)));
    return list;
}

void KRCommonEvents::RefreshData()
{
    eventLogResult.events.clear();
    KRProfileRows::ReportUnreadColumns(profile, meterDevice);
    KRProfileRows::ClearUnscaledColumns(profile, meterDevice);
    // The decoded list is kept in events as well as copied into the published result.
    events = GetListValues(profile);
    eventLogResult.events.append(events);
    emit signalUpdateData(&eventLogResult);
}

QString KRCommonEvents::CodeKey(int code)
{
    // The code is printed unsigned, so a code of -1 gives the key 4294967295.
    return QString::number(static_cast<unsigned int>(code)).rightJustified(3, QLatin1Char('0'));
}

// Fixed columns are looked up first. For example, 1.0.3.8.2.255 matches no fixed column and gives
// 8 + (3 - 1) * 5 + 2 = 20.
int KRCommonEvents::GetColumnID(QString logicalName)
{
    static const QMap<QString, int> fixedColumns = {
        {QStringLiteral("1.0.147.133.0.255"), VoltageDeviationTime},
        {QStringLiteral("1.0.148.36.0.255"), OvervoltageCount},
        {QStringLiteral("1.0.12.7.0.255"), VoltageValue},
        {QStringLiteral("1.0.12.7.4.255"), VoltageDeviationDepth},
        {durationName, EventDuration},
    };
    if (fixedColumns.contains(logicalName))
        return fixedColumns.value(logicalName);
    for (int quantity = 1; quantity <= 4; ++quantity) {
        for (int tariff = 0; tariff <= 4; ++tariff) {
            if (logicalName == QString("1.0.%1.8.%2.255").arg(quantity).arg(tariff))
                return FirstEnergyColumn + (quantity - 1) * 5 + tariff;
        }
    }
    return UnknownColumn;
}

QList<Event> KRCommonEvents::GetListValues(CGXDLMSProfileGeneric* profile)
{
    QList<Event> list;
    const QStringList names = KRProfileRows::ColumnNames(profile);
    QList<int> occurrences;
    // A column's occurrence is the number of earlier columns with the same name; for example, the
    // names clock, code, clock give 0, 0, 1.
    for (int column = 0; column < names.size(); ++column)
        occurrences.append(names.mid(0, column).count(names[column]));
    // Decided from the columns of this read, so a profile lacking the code column gets no texts
    // even when codeLogicalName is set.
    hasCodeColumn = !codeLogicalName.isEmpty() && names.contains(codeLogicalName);
    // The text file is opened once per refresh and shared by every row.
    XmlLoadMessageHelpers messages(messageFile);
    for (const auto& row : profile->GetBuffer()) {
        Event event;
        // A row whose length differs from the column list is read only up to the shorter of the
        // two.
        const int cells = std::min<int>(names.size(), static_cast<int>(row.size()));
        for (int column = 0; column < cells; ++column)
            DecodeCell(event, names[column], occurrences[column], row[column]);
        if (FinishEvent(event, messages))
            list.append(event);
    }
    if (sortedByTime)
        std::stable_sort(list.begin(), list.end());
    return list;
}

void KRCommonEvents::DecodeCell(Event& event, const QString& name, int, const CGXDLMSVariant& cell)
{
    // An empty cell (a register column whose scaler is unknown) stays an empty cell of the page.
    if (additionalLogicalNames.contains(name) && cell.vt != DLMS_DATA_TYPE_NONE) {
        const auto id = static_cast<AdditionalObjectsID>(GetColumnID(name));
        // The duration column is stored as an integer, every other extra column as a double.
        event.additionalObjects.insert(id, name == durationName ? QVariant(cell.ToInteger()) : QVariant(cell.ToDouble()));
    }
    // The checks here do not exclude each other; a cell fills every field whose name it matches.
    if (name == operatingTimeName)
        event.value = cell.ToInteger();
    if (name == clockName)
        event.time = KRProfileRows::CellTime(cell);
    if (!codeLogicalName.isEmpty() && name == codeLogicalName)
        event.code = cell.ToInteger();
}

bool KRCommonEvents::FinishEvent(Event& event, XmlLoadMessageHelpers& messages)
{
    // Without a code column the text stays empty; the base keeps every row.
    if (hasCodeColumn)
        event.text = messages.GetMessageByCode(CodeKey(event.code));
    return true;
}

KRNetworkQualityBillingInterval::KRNetworkQualityBillingInterval(OrlitDLMSDevice* device) : KRCommonEvents(device)
{
    Initialozation();
}

void KRNetworkQualityBillingInterval::AccessoryInit()
{
    // No code column is named, so hasCodeColumn stays false and these events carry only time,
    // operating time and the two values.
    profileLogicalName = QStringLiteral("0.0.99.98.15.255");
    additionalLogicalNames << QStringLiteral("1.0.147.133.0.255") << QStringLiteral("1.0.148.36.0.255");
}

KREventsVoltage::KREventsVoltage(OrlitDLMSDevice* device) : KRCommonEvents(device)
{
    messageFile = QStringLiteral(":/events/voltage.xml");
    Initialozation();
}

void KREventsVoltage::AccessoryInit()
{
    journalKind = VoltageLog;
    profileLogicalName = QStringLiteral("0.0.99.98.0.255");
    codeLogicalName = QStringLiteral("0.0.96.11.0.255");
    additionalLogicalNames << QStringLiteral("1.0.12.7.0.255") << QStringLiteral("1.0.12.7.4.255") << durationName;
    // meterDevice is already set when this runs from the subclass constructor. Without a device,
    // only the three fixed extra columns are captured. The twenty names added fall in the key
    // range 8 to 27 of GetColumnID.
    if (meterDevice && meterDevice->firmwareMinor > 416) {
        for (int quantity = 1; quantity <= 4; ++quantity) {
            for (int tariff = 0; tariff <= 4; ++tariff)
                additionalLogicalNames << QString("1.0.%1.8.%2.255").arg(quantity).arg(tariff);
        }
    }
}

KREventsCurrent::KREventsCurrent(OrlitDLMSDevice* device) : KRCommonEvents(device)
{
    messageFile = QStringLiteral(":/events/current.xml");
    Initialozation();
}

void KREventsCurrent::AccessoryInit()
{
    journalKind = CurrentLog;
    profileLogicalName = QStringLiteral("0.0.99.98.1.255");
    codeLogicalName = QStringLiteral("0.0.96.11.1.255");
}

KREventsPowerOnOff::KREventsPowerOnOff(OrlitDLMSDevice* device) : KRCommonEvents(device)
{
    messageFile = QStringLiteral(":/events/poweronoff.xml");
    Initialozation();
}

void KREventsPowerOnOff::AccessoryInit()
{
    journalKind = PowerOnOffLog;
    profileLogicalName = QStringLiteral("0.0.99.98.2.255");
    codeLogicalName = QStringLiteral("0.0.96.11.2.255");
}

KREventsExternalInfluences::KREventsExternalInfluences(OrlitDLMSDevice* device) : KRCommonEvents(device)
{
    messageFile = QStringLiteral(":/events/externalinfluences.xml");
    Initialozation();
}

void KREventsExternalInfluences::AccessoryInit()
{
    journalKind = ExternalInfluencesLog;
    profileLogicalName = QStringLiteral("0.0.99.98.4.255");
    codeLogicalName = QStringLiteral("0.0.96.11.4.255");
}

KREventsSelfDiagnosis::KREventsSelfDiagnosis(OrlitDLMSDevice* device) : KRCommonEvents(device)
{
    messageFile = QStringLiteral(":/events/selfdiagnosis.xml");
    Initialozation();
}

void KREventsSelfDiagnosis::AccessoryInit()
{
    journalKind = SelfDiagnosisLog;
    profileLogicalName = QStringLiteral("0.0.99.98.7.255");
    codeLogicalName = QStringLiteral("0.0.96.11.7.255");
}

KREventsTangent::KREventsTangent(OrlitDLMSDevice* device) : KRCommonEvents(device)
{
    messageFile = QStringLiteral(":/events/tangent.xml");
    Initialozation();
}

void KREventsTangent::AccessoryInit()
{
    journalKind = TangentLog;
    profileLogicalName = QStringLiteral("0.0.99.98.8.255");
    codeLogicalName = QStringLiteral("0.0.96.11.8.255");
}

KREventsLoadRelayBlockerControl::KREventsLoadRelayBlockerControl(OrlitDLMSDevice* device) : KRCommonEvents(device)
{
    messageFile = QStringLiteral(":/events/loadrelayblockercontrol.xml");
    Initialozation();
}

void KREventsLoadRelayBlockerControl::AccessoryInit()
{
    journalKind = LoadRelayBlockerControlLog;
    profileLogicalName = QStringLiteral("0.0.99.98.18.255");
    // This journal's code column lies outside the 0.0.96.11.x names the other journals use.
    codeLogicalName = QStringLiteral("0.0.96.4.3.255");
}
