/*
 * Keeps a demand register's averages in scaled form and turns them back into raw wire values with
 * the scaler exponent. SetValue records each average's incoming wire type, so GetValue can write
 * it back under that type when no type is declared. Invoke reuses these types to make zero values.
 * Attributes 2, 3 and 4 share the exponent, so order matters: an average stored before scaler_unit
 * is scaled with the old exponent but read back with the new one.
 */
#include "dlms/objects/cgxdlmsdemandregister.h"

#include "dlms/codec/errorcodes.h"
#include "dlms/objects/objectcodec.h"

#include <cmath>

using namespace dlms::objects;

CGXDLMSDemandRegister::CGXDLMSDemandRegister() : CGXDLMSObject(DLMS_OBJECT_TYPE_DEMAND_REGISTER)
{
}

CGXDLMSDemandRegister::CGXDLMSDemandRegister(const std::string& logicalName)
    : CGXDLMSObject(DLMS_OBJECT_TYPE_DEMAND_REGISTER, logicalName)
{
}

std::unique_ptr<CGXDLMSObject> CGXDLMSDemandRegister::Clone() const
{
    return std::make_unique<CGXDLMSDemandRegister>(*this);
}

double CGXDLMSDemandRegister::GetScaler() const
{
    return Scale(1, scaler);
}

void CGXDLMSDemandRegister::SetScaler(double factor)
{
    // Only positive, finite factors count. The factor is rounded to the nearest power of ten, and
    // that exponent must fit a signed byte. For example, 0.01 gives -2, and 50 gives log10 1.699,
    // rounded to 2. Zero, negatives, NaN and 1e200 (exponent 200) leave the scaler unchanged.
    if (!(factor > 0) || !std::isfinite(factor))
        return;
    double exponent = std::round(std::log10(factor));
    if (exponent >= -128 && exponent <= 127)
        scaler = static_cast<int>(exponent);
}

int CGXDLMSDemandRegister::GetAttributeCount() const
{
    return 9;
}

int CGXDLMSDemandRegister::GetMethodCount() const
{
    return 2;
}

DLMS_DATA_TYPE CGXDLMSDemandRegister::GetFixedDataType(int attribute) const
{
    switch (attribute) {
    case 4: return DLMS_DATA_TYPE_STRUCTURE;
    case 6:
    case 7: return DLMS_DATA_TYPE_OCTET_STRING;
    case 8: return DLMS_DATA_TYPE_UINT32;
    case 9: return DLMS_DATA_TYPE_UINT16;
    default: return CGXDLMSObject::GetFixedDataType(attribute);
    }
}

int CGXDLMSDemandRegister::GetValue(int attribute, CGXDLMSVariant& out, DATETIME_SKIPS dateTimeSkips)
{
    // A declared type takes precedence; otherwise each average is written under the wire type it
    // last arrived with.
    DLMS_DATA_TYPE declared = GetDeclaredDataType(attribute);
    switch (attribute) {
    case 2:
        return RawValue(currentAverage, scaler, declared != DLMS_DATA_TYPE_NONE ? declared : currentRawType,
                        dateTimeSkips, out);
    case 3:
        return RawValue(lastAverage, scaler, declared != DLMS_DATA_TYPE_NONE ? declared : lastRawType,
                        dateTimeSkips, out);
    case 4: out = ScalerUnit(scaler, unit); return 0;
    case 5: out = status; return 0;
    case 6: out = DateTimeOctets(captureTime, dateTimeSkips); return 0;
    case 7: out = DateTimeOctets(startTimeCurrent, dateTimeSkips); return 0;
    case 8: out = CGXDLMSVariant(static_cast<unsigned int>(period)); return 0;
    case 9:
        // SetNumberOfPeriods accepts any int, so the read checks the unsigned 16-bit range.
        if (numberOfPeriods < 0 || numberOfPeriods > 0xFFFF)
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        out = CGXDLMSVariant(static_cast<unsigned short>(numberOfPeriods));
        return 0;
    default: return CGXDLMSObject::GetValue(attribute, out, dateTimeSkips);
    }
}

int CGXDLMSDemandRegister::SetValue(int attribute, CGXDLMSVariant& in)
{
    int64_t number = 0;
    switch (attribute) {
    case 2:
        // The value is scaled with the exponent in force now. A none value still replaces the
        // average but keeps the previously recorded raw type.
        currentAverage = ScaledValue(in, scaler);
        if (in.vt != DLMS_DATA_TYPE_NONE)
            currentRawType = in.vt;
        return 0;
    case 3:
        lastAverage = ScaledValue(in, scaler);
        if (in.vt != DLMS_DATA_TYPE_NONE)
            lastRawType = in.vt;
        return 0;
    case 4: return ToScalerUnit(in, scaler, unit);
    case 5: status = in; return 0;
    case 6: return ToDateTime(in, captureTime);
    case 7: return ToDateTime(in, startTimeCurrent);
    case 8:
        // The period must fit an unsigned 32-bit value: 0..4294967295.
        if (ToInteger(in, 0, 0xFFFFFFFFLL, number) != 0)
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        period = static_cast<uint32_t>(number);
        return 0;
    case 9:
        if (ToInteger(in, 0, 0xFFFF, number) != 0)
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        numberOfPeriods = static_cast<int>(number);
        return 0;
    default: return CGXDLMSObject::SetValue(attribute, in);
    }
}

int CGXDLMSDemandRegister::Invoke(int method, CGXDLMSVariant& parameter)
{
    // Zeros take the current average's last wire type, or unsigned 32 if none was ever stored. For
    // example, after an int16 average is stored, reset makes an int16 zero.
    DLMS_DATA_TYPE type = currentRawType != DLMS_DATA_TYPE_NONE ? currentRawType : DLMS_DATA_TYPE_UINT32;
    switch (method) {
    case 1:
        currentAverage = CGXDLMSVariant::Make(type);
        // The last average uses its own recorded type if it has one, otherwise the type of the
        // current average.
        lastAverage = CGXDLMSVariant::Make(lastRawType != DLMS_DATA_TYPE_NONE ? lastRawType : type);
        return 0;
    case 2:
        // Moves the current average and its wire type to the last average, then zeroes the current
        // average under the same type.
        lastAverage = currentAverage;
        lastRawType = currentRawType;
        currentAverage = CGXDLMSVariant::Make(type);
        return 0;
    default:
        return CGXDLMSObject::Invoke(method, parameter);
    }
}
