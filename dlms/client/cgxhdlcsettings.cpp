/*
 * Each setter checks the value against limits shared by both directions before storing it; e.g.
 * SetMaxInfoRX(31) and SetWindowSizeTX(8) fail while 32 and 7 pass. Equality compares all four
 * limits.
 */
#include "dlms/client/cgxhdlcsettings.h"

#include "dlms/codec/errorcodes.h"

namespace {

// The transmit and receive setters share these bounds, so changing one changes both directions.
constexpr unsigned short kMinInfo = 32;
constexpr unsigned short kMaxInfo = 2030;
constexpr unsigned char kMaxWindow = 7;

} // namespace

int CGXHdlcSettings::SetMaxInfoTX(unsigned short value)
{
    if (value < kMinInfo || value > kMaxInfo)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    maxInfoTX = value;
    return DLMS_ERROR_CODE_OK;
}

int CGXHdlcSettings::SetMaxInfoRX(unsigned short value)
{
    if (value < kMinInfo || value > kMaxInfo)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    maxInfoRX = value;
    return DLMS_ERROR_CODE_OK;
}

int CGXHdlcSettings::SetWindowSizeTX(unsigned char value)
{
    if (value < 1 || value > kMaxWindow)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    windowSizeTX = value;
    return DLMS_ERROR_CODE_OK;
}

int CGXHdlcSettings::SetWindowSizeRX(unsigned char value)
{
    if (value < 1 || value > kMaxWindow)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    windowSizeRX = value;
    return DLMS_ERROR_CODE_OK;
}

bool CGXHdlcSettings::operator==(const CGXHdlcSettings& other) const
{
    return maxInfoTX == other.maxInfoTX && maxInfoRX == other.maxInfoRX && windowSizeTX == other.windowSizeTX
           && windowSizeRX == other.windowSizeRX;
}
