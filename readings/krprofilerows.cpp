#include "readings/krprofilerows.h"

#include "dlms/codec/axdr.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "link/orlitdlmsdevice.h"
#include "readings/krparameterhelper.h"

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
        if (dlms::axdr::DecodeDateTime(bytes, time) == 0)
            return KRParameterHelper::ToDateTime(time);
    }
    return QDateTime();
}

bool KRProfileRows::ReportUnreadColumns(CGXDLMSProfileGeneric* profile, OrlitDLMSDevice* device)
{
    if (!profile->GetCaptureObjects().empty() || !device
        || device->stopRequested)
        return false;
    emit device->signalErrorMessage(device->GetErrorReadDataFailedString());
    return true;
}
