/*
 * Stores the nine HDLC setup attributes as plain ints and maps them to and from fixed wire types.
 * SetValue sends each attribute through Store, which accepts only 0..0xFF or 0..0xFFFF and leaves
 * the field untouched on failure. GetValue re-checks the same ranges through Unsigned8 and
 * Unsigned16, because the public setters take any int. Declared types play no part in either
 * direction.
 */
#include "dlms/objects/cgxdlmsiechdlcsetup.h"

#include "dlms/codec/errorcodes.h"
#include "dlms/objects/objectcodec.h"

using namespace dlms::objects;

namespace {

const int kInvalid = DLMS_ERROR_CODE_INVALID_PARAMETER;

// Refuses an int outside 0..255 instead of truncating it, so a setter value of 256 yields
// INVALID_PARAMETER rather than 0 on the wire.
int Unsigned8(int value, CGXDLMSVariant& out)
{
    if (value < 0 || value > 0xFF)
        return kInvalid;
    out = CGXDLMSVariant(static_cast<unsigned char>(value));
    return 0;
}

int Unsigned16(int value, CGXDLMSVariant& out)
{
    if (value < 0 || value > 0xFFFF)
        return kInvalid;
    out = CGXDLMSVariant(static_cast<unsigned short>(value));
    return 0;
}

// Target is written only after ToInteger succeeds within 0..max, so a refused value leaves the
// attribute as it was.
int Store(const CGXDLMSVariant& value, int64_t max, int& target)
{
    int64_t number = 0;
    if (ToInteger(value, 0, max, number) != 0)
        return kInvalid;
    target = static_cast<int>(number);
    return 0;
}

} // namespace

CGXDLMSIecHdlcSetup::CGXDLMSIecHdlcSetup() : CGXDLMSObject(DLMS_OBJECT_TYPE_IEC_HDLC_SETUP, std::string(), 1)
{
}

CGXDLMSIecHdlcSetup::CGXDLMSIecHdlcSetup(const std::string& logicalName)
    : CGXDLMSObject(DLMS_OBJECT_TYPE_IEC_HDLC_SETUP, logicalName, 1)
{
}

std::unique_ptr<CGXDLMSObject> CGXDLMSIecHdlcSetup::Clone() const
{
    return std::make_unique<CGXDLMSIecHdlcSetup>(*this);
}

int CGXDLMSIecHdlcSetup::GetAttributeCount() const
{
    return 9;
}

DLMS_DATA_TYPE CGXDLMSIecHdlcSetup::GetFixedDataType(int attribute) const
{
    switch (attribute) {
    case 2: return DLMS_DATA_TYPE_ENUM;
    case 3:
    case 4: return DLMS_DATA_TYPE_UINT8;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9: return DLMS_DATA_TYPE_UINT16;
    default: return CGXDLMSObject::GetFixedDataType(attribute);
    }
}

int CGXDLMSIecHdlcSetup::GetValue(int attribute, CGXDLMSVariant& out, DATETIME_SKIPS dateTimeSkips)
{
    switch (attribute) {
    case 2:
        // The baud-rate range is checked only on read. SetValue stores any byte here, so a code
        // above that range is kept but cannot be sent back.
        if (communicationSpeed < DLMS_BAUD_RATE_300 || communicationSpeed > DLMS_BAUD_RATE_115200)
            return kInvalid;
        out = CGXDLMSVariant::Enum(static_cast<unsigned char>(communicationSpeed));
        return 0;
    case 3: return Unsigned8(windowSizeTransmit, out);
    case 4: return Unsigned8(windowSizeReceive, out);
    case 5: return Unsigned16(maxInfoTransmit, out);
    case 6: return Unsigned16(maxInfoReceive, out);
    case 7: return Unsigned16(interOctetTimeout, out);
    case 8: return Unsigned16(inactivityTimeout, out);
    case 9: return Unsigned16(deviceAddress, out);
    default: return CGXDLMSObject::GetValue(attribute, out, dateTimeSkips);
    }
}

int CGXDLMSIecHdlcSetup::SetValue(int attribute, CGXDLMSVariant& in)
{
    switch (attribute) {
    case 2: return Store(in, 0xFF, communicationSpeed);
    case 3: return Store(in, 0xFF, windowSizeTransmit);
    case 4: return Store(in, 0xFF, windowSizeReceive);
    case 5: return Store(in, 0xFFFF, maxInfoTransmit);
    case 6: return Store(in, 0xFFFF, maxInfoReceive);
    case 7: return Store(in, 0xFFFF, interOctetTimeout);
    case 8: return Store(in, 0xFFFF, inactivityTimeout);
    case 9: return Store(in, 0xFFFF, deviceAddress);
    default: return CGXDLMSObject::SetValue(attribute, in);
    }
}
