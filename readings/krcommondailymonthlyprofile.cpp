/*
 * Reads the daily or monthly energy records of a meter and decodes each profile row into a
 * KRProfile: a row time plus a map of energy values keyed by Parameter. GetObjectsForRead requests
 * the capture objects only while the columns are still unknown, then the buffer for the period.
 * Each subclass's RefreshData runs Publish, which reports unread columns, clears unscaled ones and
 * then decodes the buffer with CreateListValues. The subclasses differ only in the profile and
 * status logical names set in their constructors.
 */
#include "readings/krcommondailymonthlyprofile.h"

#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "link/gxdlmsobjectread.h"
#include "link/orlitdlmsdevice.h"
#include "readings/krprofilerows.h"

#include <QDebug>

#include <algorithm>

namespace {

// The time a row keeps when it has no clock column.
const QDateTime defaultRowTime(QDate(2000, 1, 1), QTime(0, 0, 0), Qt::LocalTime);

// The Parameter of an energy register 1.0.c.8.t.255, or -1 for any other name.
Parameter parameterOf(const QString& logicalName)
{
    // Parameter is tariff * 6 plus the index of the quantity field. For example, 1.0.2.8.3.255 has
    // field 2 at index 2 and tariff 3, giving 3 * 6 + 2 = 20, while 1.0.15.8.0.255 gives 0.
    static const QMap<QString, Parameter> parameters = [] {
        const int quantityFields[] = {15, 1, 2, 16, 3, 4};
        QMap<QString, Parameter> map;
        for (int tariff = 0; tariff <= 8; ++tariff) {
            for (int quantity = 0; quantity < 6; ++quantity)
                map.insert(QString("1.0.%1.8.%2.255").arg(quantityFields[quantity]).arg(tariff), tariff * 6 + quantity);
        }
        return map;
    }();
    return parameters.value(logicalName, -1);
}

}

KRCommonDailyMonthlyProfile::KRCommonDailyMonthlyProfile(OrlitDLMSDevice* device)
    : KRContainerData(device), rowTime(defaultRowTime)
{
}

KRCommonDailyMonthlyProfile::~KRCommonDailyMonthlyProfile()
{
    delete profile;
}

QList<QVariant> KRCommonDailyMonthlyProfile::GetObjectsForRead(QString& error, QDateTime start, QDateTime end)
{
    error = QString();
    QList<QVariant> list;
    if (!KRProfileRows::ColumnsKnown(profile, meterDevice))
        list.append(QVariant::fromValue(GxDlmsObjectRead(profile, 3, 3)));
    list.append(QVariant::fromValue(GxDlmsObjectRead(profile, 2, start, end, 3)));
    return list;
}

void KRCommonDailyMonthlyProfile::CreateListValues(CGXDLMSProfileGeneric* profile, QString statusLogicalName,
                                                   DailyProfileResult& result)
{
    result.profiles.clear();
    const QStringList names = KRProfileRows::ColumnNames(profile);
    QList<Parameter> parameters;
    for (const QString& name : names)
        parameters.append(parameterOf(name));
    for (const auto& row : profile->GetBuffer()) {
        // Both are reset for every row, so a row missing the clock or a register does not carry
        // over the previous row's values.
        rowTime = defaultRowTime;
        rowValues.clear();
        bool dropped = false;
        // Only cells that have both a column name and a value are decoded, so a short or long row
        // is never indexed out of range.
        const int cells = std::min<int>(names.size(), static_cast<int>(row.size()));
        // Once the status column shows bit 0x80, decoding of the row stops, and cells already
        // decoded are discarded with the row.
        for (int column = 0; column < cells && !dropped; ++column) {
            const QString& name = names[column];
            if (name == statusLogicalName)
                dropped = (row[column].ToInteger() & 0x80) != 0;
            else if (name == QLatin1String("0.0.1.0.0.255"))
                rowTime = KRProfileRows::CellTime(row[column]);
            else if (parameters[column] >= 0 && row[column].vt != DLMS_DATA_TYPE_NONE)
                rowValues.insert(parameters[column], row[column].ToDouble());
        }
        if (!dropped)
            result.profiles.append(KRProfile{rowTime, rowValues});
    }
}

void KRCommonDailyMonthlyProfile::Publish(DailyProfileResult& result)
{
    result.profiles.clear();
    // Both run before decoding, so CreateListValues reads the buffer as they leave it.
    KRProfileRows::ReportUnreadColumns(profile, meterDevice);
    KRProfileRows::ClearUnscaledColumns(profile, meterDevice);
    CreateListValues(profile, statusLogicalName, result);
}

KRDailyProfile::KRDailyProfile(OrlitDLMSDevice* device) : KRCommonDailyMonthlyProfile(device)
{
    // A null device also takes the single-phase profile name.
    const bool polyPhaseLayout = device && (device->GetMeterType() != OrlitDLMSDevice::SinglePhase || device->firmwareV5);
    profileLogicalName = polyPhaseLayout ? QStringLiteral("1.0.98.2.0.255") : QStringLiteral("1.0.99.2.0.255");
    statusLogicalName = QStringLiteral("0.0.96.10.8.255");
    profile = new CGXDLMSProfileGeneric(profileLogicalName.toStdString());
}

void KRDailyProfile::RefreshData()
{
    Publish(dailyProfileResult);
    emit signalUpdateData(&dailyProfileResult);
}

KRMonthlyProfile::KRMonthlyProfile(OrlitDLMSDevice* device) : KRCommonDailyMonthlyProfile(device)
{
    profileLogicalName = QStringLiteral("1.0.98.1.0.255");
    statusLogicalName = QStringLiteral("0.0.96.10.9.255");
    profile = new CGXDLMSProfileGeneric(profileLogicalName.toStdString());
}

void KRMonthlyProfile::RefreshData()
{
    Publish(monthProfileResult);
    qDebug(">> KRMonthlyProfile::RefreshData count %d", monthProfileResult.profiles.size());
    emit signalUpdateData(&monthProfileResult);
}
