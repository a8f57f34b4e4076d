/*
 * Implements the register and the extended register around a value held in physical units. Storing
 * attribute 2 runs the received value through ScaledValue with the current scaler exponent and
 * remembers the received tag. Reading runs it back through RawValue, using the declared type if
 * there is one and otherwise that tag. The scaler exponent is fixed when the value is stored, so
 * attribute 3 has to be stored before attribute 2; changing the scaler later does not rescale a
 * value already held. The extended register adds status and capture time and passes every other
 * attribute to the register.
 */
#include "dlms/objects/cgxdlmsregister.h"

#include "dlms/codec/errorcodes.h"
#include "dlms/objects/objectcodec.h"

#include <cmath>

using namespace dlms::objects;

CGXDLMSRegister::CGXDLMSRegister() : CGXDLMSObject(DLMS_OBJECT_TYPE_REGISTER)
{
}

CGXDLMSRegister::CGXDLMSRegister(const std::string& logicalName)
    : CGXDLMSObject(DLMS_OBJECT_TYPE_REGISTER, logicalName)
{
}

CGXDLMSRegister::CGXDLMSRegister(DLMS_OBJECT_TYPE type, const std::string& logicalName)
    : CGXDLMSObject(type, logicalName)
{
}

std::unique_ptr<CGXDLMSObject> CGXDLMSRegister::Clone() const
{
    return std::make_unique<CGXDLMSRegister>(*this);
}

double CGXDLMSRegister::GetScaler() const
{
    // Scales 1 by the exponent; for example, scaler -2 gives 0.01.
    return Scale(1, scaler);
}

void CGXDLMSRegister::SetScaler(double factor)
{
    // Zero, negative numbers, NaN (which fails factor > 0) and infinity leave the scaler
    // unchanged.
    if (!(factor > 0) || !std::isfinite(factor))
        return;
    // Rounded, not truncated: log10(0.1) may come out a hair above -1.
    double exponent = std::round(std::log10(factor));
    // For example, 0.001 gives log10 -3 and the scaler becomes -3. An exponent outside the signed
    // 8-bit range, such as 200 for 1e200, is ignored.
    if (exponent >= -128 && exponent <= 127)
        scaler = static_cast<int>(exponent);
}

int CGXDLMSRegister::GetAttributeCount() const
{
    return 3;
}

int CGXDLMSRegister::GetMethodCount() const
{
    return 1;
}

DLMS_DATA_TYPE CGXDLMSRegister::GetFixedDataType(int attribute) const
{
    if (attribute == 3)
        return DLMS_DATA_TYPE_STRUCTURE;
    return CGXDLMSObject::GetFixedDataType(attribute);
}

int CGXDLMSRegister::GetValue(int attribute, CGXDLMSVariant& out, DATETIME_SKIPS dateTimeSkips)
{
    switch (attribute) {
    case 2: {
        DLMS_DATA_TYPE type = GetDeclaredDataType(2);
        if (type == DLMS_DATA_TYPE_NONE)
            type = rawType;
        return RawValue(value, scaler, type, dateTimeSkips, out);
    }
    case 3:
        out = ScalerUnit(scaler, unit);
        return 0;
    default:
        return CGXDLMSObject::GetValue(attribute, out, dateTimeSkips);
    }
}

int CGXDLMSRegister::SetValue(int attribute, CGXDLMSVariant& in)
{
    switch (attribute) {
    case 2:
        value = ScaledValue(in, scaler);
        if (in.vt != DLMS_DATA_TYPE_NONE)
            rawType = in.vt;
        return 0;
    case 3:
        return ToScalerUnit(in, scaler, unit);
    default:
        return CGXDLMSObject::SetValue(attribute, in);
    }
}

int CGXDLMSRegister::Invoke(int method, CGXDLMSVariant& parameter)
{
    if (method != 1)
        return CGXDLMSObject::Invoke(method, parameter);
    // The reset value is zero of the last received tag, or UINT32 when nothing has been received
    // yet. The scaler and unit are kept.
    value = CGXDLMSVariant::Make(rawType != DLMS_DATA_TYPE_NONE ? rawType : DLMS_DATA_TYPE_UINT32);
    return 0;
}

CGXDLMSExtendedRegister::CGXDLMSExtendedRegister() : CGXDLMSRegister(DLMS_OBJECT_TYPE_EXTENDED_REGISTER, std::string())
{
}

CGXDLMSExtendedRegister::CGXDLMSExtendedRegister(const std::string& logicalName)
    : CGXDLMSRegister(DLMS_OBJECT_TYPE_EXTENDED_REGISTER, logicalName)
{
}

std::unique_ptr<CGXDLMSObject> CGXDLMSExtendedRegister::Clone() const
{
    return std::make_unique<CGXDLMSExtendedRegister>(*this);
}

int CGXDLMSExtendedRegister::GetAttributeCount() const
{
    return 5;
}

DLMS_DATA_TYPE CGXDLMSExtendedRegister::GetFixedDataType(int attribute) const
{
    if (attribute == 5)
        return DLMS_DATA_TYPE_OCTET_STRING;
    return CGXDLMSRegister::GetFixedDataType(attribute);
}

int CGXDLMSExtendedRegister::GetValue(int attribute, CGXDLMSVariant& out, DATETIME_SKIPS dateTimeSkips)
{
    switch (attribute) {
    case 4:
        out = status;
        return 0;
    case 5:
        // The capture time is encoded as an octet string, honouring dateTimeSkips.
        out = DateTimeOctets(captureTime, dateTimeSkips);
        return 0;
    default:
        return CGXDLMSRegister::GetValue(attribute, out, dateTimeSkips);
    }
}

int CGXDLMSExtendedRegister::SetValue(int attribute, CGXDLMSVariant& in)
{
    switch (attribute) {
    case 4:
        status = in;
        return 0;
    case 5:
        // Returns ToDateTime's result code, which may reject input that is not a valid date-time.
        return ToDateTime(in, captureTime);
    default:
        return CGXDLMSRegister::SetValue(attribute, in);
    }
}
