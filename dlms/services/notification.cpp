/*
 * Builds and parses Data-Notification and EventNotification-Request APDUs. The two mark an absent
 * date-time differently: Data-Notification always writes the octet-string length, with 0 meaning
 * none, while the event form writes a 00/01 flag and the octet string only after 01. Both end with
 * one encoded Data, checked by decoding on parse and by IsOneEncodedData before building.
 */
#include "dlms/services/notification.h"

#include "dlms/services/apdufield.h"
#include "dlms/codec/enums.h"
#include "dlms/codec/errorcodes.h"

namespace dlms::services {

namespace {

// Length of a date-time octet string; the only non-empty size either message accepts.
constexpr unsigned long kDateTimeSize = 12;

int ParseDataBody(CGXByteBuffer& apdu, DataNotification& notification)
{
    unsigned char tag = 0;
    int ret = apdu.GetUInt8(&tag);
    if (ret != 0)
        return ret;
    if (tag != DLMS_COMMAND_DATA_NOTIFICATION)
        return DLMS_ERROR_CODE_INVALID_TAG;
    if ((ret = apdu.GetUInt32(&notification.longInvokeIdAndPriority)) != 0)
        return ret;
    if ((ret = internal::GetOctetString(apdu, notification.dateTime)) != 0)
        return ret;
    const unsigned long size = notification.dateTime.GetSize();
    // An empty date-time is allowed here, but a 5-byte one, for example, is rejected with
    // INVALID_TAG.
    if (size != 0 && size != kDateTimeSize)
        return DLMS_ERROR_CODE_INVALID_TAG;
    return internal::GetEncodedData(apdu, notification.data);
}

int ParseEventBody(CGXByteBuffer& apdu, EventNotification& notification)
{
    unsigned char tag = 0;
    int ret = apdu.GetUInt8(&tag);
    if (ret != 0)
        return ret;
    if (tag != DLMS_COMMAND_EVENT_NOTIFICATION)
        return DLMS_ERROR_CODE_INVALID_TAG;
    bool hasTime = false;
    if ((ret = internal::GetFlag(apdu, hasTime)) != 0)
        return ret;
    if (hasTime) {
        if ((ret = internal::GetOctetString(apdu, notification.time)) != 0)
            return ret;
        // Once the flag says a time is present, even an empty octet string is rejected, so the
        // parser yields an empty time only when the flag was 00.
        if (notification.time.GetSize() != kDateTimeSize)
            return DLMS_ERROR_CODE_INVALID_TAG;
    }
    if ((ret = internal::GetAttributeDescriptor(apdu, notification.attribute)) != 0)
        return ret;
    return internal::GetEncodedData(apdu, notification.data);
}

} // namespace

int BuildDataNotification(const DataNotification& notification, CGXByteBuffer& apdu)
{
    const unsigned long size = notification.dateTime.GetSize();
    // Both checks run before anything is appended, so an invalid notification leaves apdu
    // untouched.
    if ((size != 0 && size != kDateTimeSize) || !internal::IsOneEncodedData(notification.data))
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    apdu.SetUInt8(DLMS_COMMAND_DATA_NOTIFICATION);
    apdu.SetUInt32(notification.longInvokeIdAndPriority);
    internal::SetOctetString(apdu, notification.dateTime);
    apdu.Set(notification.data);
    return DLMS_ERROR_CODE_OK;
}

int ParseDataNotification(CGXByteBuffer& apdu, DataNotification& notification)
{
    return dlms::ParseOrRewind(apdu, DataNotification(), notification, ParseDataBody);
}

int BuildEventNotification(const EventNotification& notification, CGXByteBuffer& apdu)
{
    const unsigned long size = notification.time.GetSize();
    if ((size != 0 && size != kDateTimeSize) || !internal::IsOneEncodedData(notification.data))
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    apdu.SetUInt8(DLMS_COMMAND_EVENT_NOTIFICATION);
    // An empty time becomes flag 00 with no octet string, matching what ParseEventBody expects.
    if (size == 0) {
        apdu.SetUInt8(0);
    } else {
        apdu.SetUInt8(1);
        internal::SetOctetString(apdu, notification.time);
    }
    internal::SetAttributeDescriptor(apdu, notification.attribute);
    apdu.Set(notification.data);
    return DLMS_ERROR_CODE_OK;
}

int ParseEventNotification(CGXByteBuffer& apdu, EventNotification& notification)
{
    return dlms::ParseOrRewind(apdu, EventNotification(), notification, ParseEventBody);
}

} // namespace dlms::services
