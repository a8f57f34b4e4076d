/*
 * Gives the profile and journal containers common steps over a profile generic object's capture
 * objects and buffer: naming columns, reading clock cells, and finding register columns whose
 * scaler the device lacks. UnscaledColumns is the shared test. ClearUnscaledColumns empties those
 * columns in every buffer row, and ColumnsKnown treats any such column, or an empty capture list,
 * as a reason to read the capture objects again.
 */
#include "readings/krprofilerows.h"

#include "dlms/codec/axdr.h"
#include "dlms/objects/cgxdlmscaptureobject.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "link/orlitdlmsdevice.h"
#include "readings/krparameterhelper.h"

namespace {

// The columns the library scales as it stores them: a register's value, a demand register's
// current or last average.
bool scaledColumn(const CGXDLMSObject* object, const CGXDLMSCaptureObject* descriptor)
{
    // A capture entry that lacks its object or descriptor is never treated as scaled, so it can
    // never count as an unscaled column either.
    if (!object || !descriptor)
        return false;
    const int attribute = descriptor->GetAttributeIndex();
    switch (object->GetObjectType()) {
    case DLMS_OBJECT_TYPE_REGISTER:
    case DLMS_OBJECT_TYPE_EXTENDED_REGISTER:
        return attribute == 2;
    case DLMS_OBJECT_TYPE_DEMAND_REGISTER:
        return attribute == 2 || attribute == 3;
    default:
        return false;
    }
}

}  // namespace

QStringList KRProfileRows::ColumnNames(CGXDLMSProfileGeneric* profile)
{
    QStringList names;
    for (const auto& capture : profile->GetCaptureObjects())
        names.append(capture.first ? QString::fromStdString(capture.first->GetLogicalName()) : QString());
    return names;
}

QDateTime KRProfileRows::CellTime(const CGXDLMSVariant& cell)
{
    if (cell.vt == DLMS_DATA_TYPE_DATETIME)
        return KRParameterHelper::ToDateTime(cell.dateTime);
    // A clock time captured from a Data object arrives as its twelve octets.
    if (cell.vt == DLMS_DATA_TYPE_OCTET_STRING && cell.byteArr.size() == 12) {
        CGXByteBuffer bytes(cell.byteArr);
        CGXDateTime time;
        // Only a decode that returns 0 is used; any other result falls through to the invalid time
        // below.
        if (dlms::axdr::DecodeDateTime(bytes, time) == 0)
            return KRParameterHelper::ToDateTime(time);
    }
    return QDateTime();
}

bool KRProfileRows::ReportUnreadColumns(CGXDLMSProfileGeneric* profile, OrlitDLMSDevice* device)
{
    // No report when the capture objects are known, when there is no device, or when the user
    // asked to stop, so a stopped read is not shown as a failure.
    if (!profile->GetCaptureObjects().empty() || !device
        || device->stopRequested)
        return false;
    emit device->signalErrorMessage(device->GetErrorReadDataFailedString());
    return true;
}

QList<int> KRProfileRows::UnscaledColumns(CGXDLMSProfileGeneric* profile, OrlitDLMSDevice* device)
{
    QList<int> columns;
    if (!device)
        return columns;
    const auto& captures = profile->GetCaptureObjects();
    // The capture index is the cell index in each buffer row, which is what ClearUnscaledColumns
    // relies on.
    for (size_t column = 0; column < captures.size(); ++column) {
        const CGXDLMSObject* object = captures[column].first;
        if (scaledColumn(object, captures[column].second)
            && !device->scalerByLogicalName.contains(QString::fromStdString(object->GetLogicalName())))
            columns.append(static_cast<int>(column));
    }
    return columns;
}

bool KRProfileRows::ClearUnscaledColumns(CGXDLMSProfileGeneric* profile, OrlitDLMSDevice* device)
{
    const QList<int> columns = UnscaledColumns(profile, device);
    for (auto& row : profile->GetBuffer()) {
        for (int column : columns) {
            // Rows shorter than the capture list are left alone past their end: column 3 of a
            // two-cell row is skipped.
            if (static_cast<size_t>(column) < row.size())
                row[column] = CGXDLMSVariant();
        }
    }
    return !columns.isEmpty();
}

bool KRProfileRows::ColumnsKnown(CGXDLMSProfileGeneric* profile, OrlitDLMSDevice* device)
{
    // An empty capture list gives false even though UnscaledColumns would then be empty.
    return !profile->GetCaptureObjects().empty() && UnscaledColumns(profile, device).isEmpty();
}
