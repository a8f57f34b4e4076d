/*
 * Reads a load profile of a period with its capture period and turns the rows into energy profiles
 * with an interval in minutes. GetObjectsForRead queues the capture period, the capture objects
 * while they are unknown, and then the buffer. RefreshData decodes the rows only when every column
 * has a scaler. IntervalMinutes works from the capture period or, failing that, from the decoded
 * rows.
 */
#include "readings/krloadprofiledlmsmanagement.h"

#include "dlms/objects/cgxdlmsdata.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "link/gxdlmsobjectread.h"
#include "readings/krprofilerows.h"

#include <algorithm>

// Both objects are owned here and freed in the destructor.
KRLoadProfileDlmsManagement::KRLoadProfileDlmsManagement(OrlitDLMSDevice* device)
    : KRContainerData(device)
    , capturePeriod(new CGXDLMSData("1.0.0.8.4.255"))
    , profile(new CGXDLMSProfileGeneric("1.0.99.1.0.255"))
{
}

KRLoadProfileDlmsManagement::~KRLoadProfileDlmsManagement()
{
    delete capturePeriod;
    delete profile;
}

QList<QVariant> KRLoadProfileDlmsManagement::GetObjectsForRead(QString& error, QDateTime start, QDateTime end)
{
    error = QString();
    QList<QVariant> list;
    // Without a device nothing is queued and the error stays empty.
    if (!meterDevice)
        return list;
    // Requested on every call, since GetListValues needs the period to fill null clock cells.
    list.append(QVariant::fromValue(GxDlmsObjectRead(capturePeriod, 2, 3)));
    if (!KRProfileRows::ColumnsKnown(profile, meterDevice))
        list.append(QVariant::fromValue(GxDlmsObjectRead(profile, 3, 3)));
    list.append(QVariant::fromValue(GxDlmsObjectRead(profile, 2, start, end, 3)));
    return list;
}

QList<EnergyStruct> KRLoadProfileDlmsManagement::GetListValues(CGXDLMSProfileGeneric* profile)
{
    const CGXDLMSVariant& period = capturePeriod->GetValue();
    const int periodSeconds = period.IsNumber() ? period.ToInteger() : 0;
    const QStringList names = KRProfileRows::ColumnNames(profile);
    // Each column is classified once by name, so the row loop switches on a kind instead of
    // comparing strings for every cell.
    enum Column { Other, Status, Clock, ActiveImport, ActiveExport, ReactiveImport, ReactiveExport };
    QList<Column> columns;
    for (const QString& name : names) {
        static const QMap<QString, Column> known = {
            {QStringLiteral("0.0.96.10.7.255"), Status},      {QStringLiteral("0.0.1.0.0.255"), Clock},
            {QStringLiteral("1.0.1.29.0.255"), ActiveImport},  {QStringLiteral("1.0.2.29.0.255"), ActiveExport},
            {QStringLiteral("1.0.3.29.0.255"), ReactiveImport}, {QStringLiteral("1.0.4.29.0.255"), ReactiveExport},
        };
        // Unknown names map to Other, and their cells are skipped.
        columns.append(known.value(name, Other));
    }
    QList<EnergyStruct> rows;
    rows.reserve(static_cast<int>(profile->GetBuffer().size()));
    // Kept across rows, a dropped one included: a cell a row lacks keeps the earlier value. The
    // earlier time is also the base for a null clock cell, so with a period of 1800 s a null clock
    // after 10:00 gives 10:30.
    EnergyStruct energy;
    for (const auto& row : profile->GetBuffer()) {
        bool dropped = false;
        const QDateTime previousTime = energy.time;
        const int cells = std::min<int>(columns.size(), static_cast<int>(row.size()));
        // The loop stops at a status with bit 0x80, but cells before it have already updated
        // energy, and that carries into the next row.
        for (int column = 0; column < cells && !dropped; ++column) {
            const CGXDLMSVariant& cell = row[column];
            switch (columns[column]) {
            case Status: dropped = (cell.ToInteger() & 0x80) != 0; break;
            case Clock:
                energy.time = KRProfileRows::CellTime(cell);
                // A null clock cell of a compressed profile is one capture period after the row before.
                if (!energy.time.isValid() && previousTime.isValid() && periodSeconds > 0)
                    energy.time = previousTime.addSecs(periodSeconds);
                break;
            case ActiveImport: energy.activeImport = static_cast<float>(cell.ToDouble()); break;
            case ActiveExport: energy.activeExport = static_cast<float>(cell.ToDouble()); break;
            case ReactiveImport: energy.reactiveImport = static_cast<float>(cell.ToDouble()); break;
            case ReactiveExport: energy.reactiveExport = static_cast<float>(cell.ToDouble()); break;
            case Other: break;
            }
        }
        if (!dropped)
            rows.append(energy);
    }
    // Ordered by whole seconds; stable_sort keeps rows of the same second in buffer order.
    std::stable_sort(rows.begin(), rows.end(), [](const EnergyStruct& a, const EnergyStruct& b) {
        return a.time.toSecsSinceEpoch() < b.time.toSecsSinceEpoch();
    });
    return rows;
}

int KRLoadProfileDlmsManagement::IntervalMinutes() const
{
    const CGXDLMSVariant& period = capturePeriod->GetValue();
    const int seconds = period.IsNumber() ? period.ToInteger() : 0;
    // 1800 s gives 30; 30 s gives max(1, 0) = 1.
    if (seconds > 0)
        return std::max(1, seconds / 60);
    // Rows at 10:00, 10:15 and 11:00 give a smallest gap of 900 s, so 15 minutes; gaps of zero or
    // below are skipped.
    qint64 smallestGap = 0;
    for (int i = 1; i < energyRows.size(); ++i) {
        const qint64 gap = energyRows[i - 1].time.secsTo(energyRows[i].time);
        if (gap > 0 && (smallestGap == 0 || gap < smallestGap))
            smallestGap = gap;
    }
    if (smallestGap > 0)
        return static_cast<int>(std::max<qint64>(1, smallestGap / 60));
    // With no positive gap, the interval of the previous refresh is kept.
    return energyProfileResult.interval;
}

void KRLoadProfileDlmsManagement::RefreshData()
{
    KRProfileRows::ReportUnreadColumns(profile, meterDevice);
    // The page has no empty cell for an energy: without a column's scaler it shows no row at all,
    // beside the box of the failed read.
    if (KRProfileRows::UnscaledColumns(profile, meterDevice).isEmpty())
        energyRows = GetListValues(profile);
    else
        energyRows.clear();
    // Rebuilt from energyRows on each refresh; an empty energyRows leaves the list empty.
    energyProfileResult.profiles.clear();
    energyProfileResult.profiles.reserve(energyRows.size());
    for (const EnergyStruct& row : energyRows)
        energyProfileResult.profiles.append(
            KREnergyProfile{row.time, row.activeImport, row.activeExport, row.reactiveImport, row.reactiveExport});
    // Runs after energyRows is set, since the fallback reads its gaps, and before the interval is
    // overwritten, since the last fallback returns it.
    energyProfileResult.interval = IntervalMinutes();
    emit signalUpdateData(&energyProfileResult);
}
