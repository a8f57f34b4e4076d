/*
 * Converts between the variants the codec decodes and the plain values the interface classes hold:
 * ranged integers, bytes and logical names, dates and times, capture definitions, scaler_unit
 * pairs and scaled register values. Readers accept either an already typed variant or an octet
 * string that the A-XDR date-time decoder parses. Writers build octet-string, structure and array
 * variants. Every failing check reports kInvalid, so callers only compare with 0.
 */
#include "dlms/objects/objectcodec.h"

#include "dlms/codec/axdr.h"
#include "dlms/codec/errorcodes.h"

#include <cmath>
#include <utility>

namespace dlms::objects {

namespace {

const int kInvalid = DLMS_ERROR_CODE_INVALID_PARAMETER;

// Multiplies up from 1, so an exponent of 0 or below gives 1; Scale and Unscale only pass
// non-negative exponents. Example: 3 gives 1000.
double PowerOfTen(int exponent)
{
    double result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

// Only an octet string reaches the byte decoder; its length and the expected type are passed
// along.
int FromOctets(const CGXDLMSVariant& value, DLMS_DATA_TYPE expected, CGXDateTime& out)
{
    if (value.vt != DLMS_DATA_TYPE_OCTET_STRING)
        return kInvalid;
    return dlms::axdr::DateTimeFromBytes(value.byteArr.data(),
                                         static_cast<unsigned long>(value.byteArr.size()), expected, out);
}

} // namespace

int ToDateTime(const CGXDLMSVariant& value, CGXDateTime& dateTime, bool acceptDate)
{
    // A typed variant is copied without parsing. An octet string must be 12 bytes, or 5 when
    // acceptDate is set, before it is parsed, and any parse failure becomes kInvalid.
    if (value.vt == DLMS_DATA_TYPE_DATETIME || (acceptDate && value.vt == DLMS_DATA_TYPE_DATE)) {
        dateTime = value.dateTime;
        return 0;
    }
    if (value.vt != DLMS_DATA_TYPE_OCTET_STRING)
        return kInvalid;
    if (value.byteArr.size() != 12 && !(acceptDate && value.byteArr.size() == 5))
        return kInvalid;
    return FromOctets(value, DLMS_DATA_TYPE_DATETIME, dateTime) == 0 ? 0 : kInvalid;
}

int ToDate(const CGXDLMSVariant& value, CGXDate& date)
{
    // A DATE or DATETIME variant gives its date part without parsing. Anything else must be an
    // octet string that the decoder reads as a date.
    if (value.vt == DLMS_DATA_TYPE_DATE || value.vt == DLMS_DATA_TYPE_DATETIME) {
        date = CGXDate(value.dateTime);
        return 0;
    }
    CGXDateTime parsed;
    if (FromOctets(value, DLMS_DATA_TYPE_DATE, parsed) != 0)
        return kInvalid;
    date = CGXDate(parsed);
    return 0;
}

int ToTime(const CGXDLMSVariant& value, CGXTime& time)
{
    // Same pattern as ToDate, keeping the time part.
    if (value.vt == DLMS_DATA_TYPE_TIME || value.vt == DLMS_DATA_TYPE_DATETIME) {
        time = CGXTime(value.dateTime);
        return 0;
    }
    CGXDateTime parsed;
    if (FromOctets(value, DLMS_DATA_TYPE_TIME, parsed) != 0)
        return kInvalid;
    time = CGXTime(parsed);
    return 0;
}

CGXDLMSVariant DateTimeOctets(const CGXDateTime& value, DATETIME_SKIPS extraSkips)
{
    CGXByteBuffer bytes;
    if (dlms::axdr::EncodeDateTime(bytes, value, extraSkips) != 0) {
        // A year beyond the wire range can only be sent as "not specified".
        CGXDateTime copy = value;
        copy.SetSkip(copy.GetSkip() | DATETIME_SKIPS_YEAR);
        bytes.Clear();
        dlms::axdr::EncodeDateTime(bytes, copy, extraSkips);
    }
    return CGXDLMSVariant(bytes);
}

CGXDLMSVariant DateOctets(const CGXDateTime& value)
{
    CGXByteBuffer bytes;
    if (dlms::axdr::EncodeDate(bytes, value) != 0) {
        CGXDateTime copy = value;
        copy.SetSkip(copy.GetSkip() | DATETIME_SKIPS_YEAR);
        bytes.Clear();
        dlms::axdr::EncodeDate(bytes, copy);
    }
    return CGXDLMSVariant(bytes);
}

CGXDLMSVariant TimeOctets(const CGXDateTime& value)
{
    CGXByteBuffer bytes;
    dlms::axdr::EncodeTime(bytes, value);
    return CGXDLMSVariant(bytes);
}

int ToInteger(const CGXDLMSVariant& value, int64_t min, int64_t max, int64_t& out)
{
    int64_t v = 0;
    // Each integer-like tag is widened to int64_t. Floats, strings and every other tag are
    // refused.
    switch (value.vt) {
    case DLMS_DATA_TYPE_BOOLEAN: v = value.boolVal ? 1 : 0; break;
    case DLMS_DATA_TYPE_INT8: v = value.cVal; break;
    case DLMS_DATA_TYPE_UINT8:
    case DLMS_DATA_TYPE_ENUM: v = value.bVal; break;
    case DLMS_DATA_TYPE_INT16: v = value.iVal; break;
    case DLMS_DATA_TYPE_UINT16: v = value.uiVal; break;
    case DLMS_DATA_TYPE_INT32: v = value.lVal; break;
    case DLMS_DATA_TYPE_UINT32: v = value.ulVal; break;
    case DLMS_DATA_TYPE_INT64: v = value.llVal; break;
    case DLMS_DATA_TYPE_UINT64:
        // A UINT64 above INT64_MAX cannot be widened, so it is refused before the cast instead of
        // wrapping to a negative number.
        if (value.ullVal > static_cast<uint64_t>(INT64_MAX))
            return kInvalid;
        v = static_cast<int64_t>(value.ullVal);
        break;
    default:
        return kInvalid;
    }
    // The range is checked after widening. Example: an INT8 of -1 against 0..255 is refused, and
    // out keeps its old value.
    if (v < min || v > max)
        return kInvalid;
    out = v;
    return 0;
}

int ToBytes(const CGXDLMSVariant& value, std::vector<unsigned char>& bytes)
{
    if (value.vt == DLMS_DATA_TYPE_OCTET_STRING) {
        bytes = value.byteArr;
        return 0;
    }
    // Text bytes are copied as they are, with no character conversion.
    if (value.vt == DLMS_DATA_TYPE_STRING || value.vt == DLMS_DATA_TYPE_STRING_UTF8) {
        bytes.assign(value.strVal.begin(), value.strVal.end());
        return 0;
    }
    return kInvalid;
}

int ToLogicalName(const CGXDLMSVariant& value, std::array<unsigned char, 6>& name)
{
    // Any other length, empty included, is refused and name is left untouched.
    if (value.vt != DLMS_DATA_TYPE_OCTET_STRING || value.byteArr.size() != 6)
        return kInvalid;
    for (size_t i = 0; i < 6; ++i)
        name[i] = value.byteArr[i];
    return 0;
}

CGXDLMSVariant Octets(const std::vector<unsigned char>& bytes)
{
    CGXDLMSVariant v = CGXDLMSVariant::Make(DLMS_DATA_TYPE_OCTET_STRING);
    v.byteArr = bytes;
    return v;
}

CGXDLMSVariant Octets(const std::array<unsigned char, 6>& name)
{
    return Octets(std::vector<unsigned char>(name.begin(), name.end()));
}

CGXDLMSVariant Structure(std::vector<CGXDLMSVariant> elements)
{
    CGXDLMSVariant v = CGXDLMSVariant::Make(DLMS_DATA_TYPE_STRUCTURE);
    v.Arr = std::move(elements);
    return v;
}

CGXDLMSVariant Array(std::vector<CGXDLMSVariant> elements)
{
    CGXDLMSVariant v = CGXDLMSVariant::Make(DLMS_DATA_TYPE_ARRAY);
    v.Arr = std::move(elements);
    return v;
}

// Both the tag and the exact element count must match, so callers can index Arr up to count - 1
// without further checks.
bool IsStructure(const CGXDLMSVariant& value, int count)
{
    return value.vt == DLMS_DATA_TYPE_STRUCTURE && static_cast<int>(value.Arr.size()) == count;
}

int ToCaptureDefinition(const CGXDLMSVariant& value, CaptureDefinition& definition)
{
    int64_t classId = 0;
    int64_t attributeIndex = 0;
    int64_t dataIndex = 0;
    // definition.logicalName is written while the checks run, so a later failing element can leave
    // it changed while the integer fields keep their old values.
    if (!IsStructure(value, 4) || ToInteger(value.Arr[0], 0, 0xFFFF, classId) != 0
        || ToLogicalName(value.Arr[1], definition.logicalName) != 0
        || ToInteger(value.Arr[2], -128, 127, attributeIndex) != 0
        || ToInteger(value.Arr[3], 0, 0xFFFF, dataIndex) != 0)
        return kInvalid;
    definition.classId = static_cast<int>(classId);
    definition.attributeIndex = static_cast<int>(attributeIndex);
    definition.dataIndex = static_cast<int>(dataIndex);
    return 0;
}

int CaptureDefinitionValue(const CaptureDefinition& definition, CGXDLMSVariant& out)
{
    // Same ranges as ToCaptureDefinition, checked before the casts so that no field wraps.
    if (definition.classId < 0 || definition.classId > 0xFFFF || definition.attributeIndex < -128
        || definition.attributeIndex > 127 || definition.dataIndex < 0 || definition.dataIndex > 0xFFFF)
        return kInvalid;
    out = Structure({CGXDLMSVariant(static_cast<unsigned short>(definition.classId)), Octets(definition.logicalName),
                     CGXDLMSVariant(static_cast<signed char>(definition.attributeIndex)),
                     CGXDLMSVariant(static_cast<unsigned short>(definition.dataIndex))});
    return 0;
}

double Scale(double raw, int scaler)
{
    // Example: raw 2305 with scaler -1 gives 2305 / 10 = 230.5; raw 5 with scaler 3 gives 5000.
    if (scaler < 0)
        return raw / PowerOfTen(-scaler);
    return raw * PowerOfTen(scaler);
}

double Unscale(double value, int scaler)
{
    // Example: 230.5 with scaler -1 gives 2305; 1250 with scaler 2 gives 12.5, which rounds to 13.
    double raw = scaler < 0 ? value * PowerOfTen(-scaler) : value / PowerOfTen(scaler);
    return std::round(raw);
}

int Convert(const CGXDLMSVariant& value, DLMS_DATA_TYPE type, DATETIME_SKIPS extraSkips, CGXDLMSVariant& out)
{
    // NONE means no fixed type, so the value keeps its own tag. Otherwise ChangeType does the
    // conversion, and out is only replaced on success.
    if (type == DLMS_DATA_TYPE_NONE) {
        out = value;
        return 0;
    }
    CGXDLMSVariant converted;
    if (value.ChangeType(type, converted, extraSkips) != 0)
        return kInvalid;
    out = std::move(converted);
    return 0;
}

CGXDLMSVariant ScaledValue(const CGXDLMSVariant& raw, int scaler)
{
    // Non-numbers and a zero scaler pass through with their tag unchanged; anything else becomes a
    // double.
    if (scaler == 0 || !raw.IsNumber())
        return raw;
    return CGXDLMSVariant(Scale(raw.ToDouble(), scaler));
}

int RawValue(const CGXDLMSVariant& held, int scaler, DLMS_DATA_TYPE type, DATETIME_SKIPS extraSkips,
             CGXDLMSVariant& out)
{
    // With no fixed type, the held value's own tag is the target.
    if (type == DLMS_DATA_TYPE_NONE)
        type = held.vt;
    if (scaler == 0 || !held.IsNumber())
        return Convert(held, type, extraSkips, out);
    double raw;
    // Float targets keep the fraction: 230.5 with scaler -1 becomes 2305.0 through Scale with the
    // opposite exponent. Integer targets go through Unscale and are rounded.
    if (type == DLMS_DATA_TYPE_FLOAT32 || type == DLMS_DATA_TYPE_FLOAT64)
        raw = Scale(held.ToDouble(), -scaler);
    else
        raw = Unscale(held.ToDouble(), scaler);
    // An infinite or NaN result is refused here. A finite result that does not fit the type is
    // refused by Convert.
    if (!std::isfinite(raw))
        return kInvalid;
    return Convert(CGXDLMSVariant(raw), type, extraSkips, out);
}

int ToScalerUnit(const CGXDLMSVariant& value, int& scaler, unsigned char& unit)
{
    int64_t s = 0;
    int64_t u = 0;
    // The scaler must fit a signed byte and the unit an unsigned byte. Example: {-3, 30} gives
    // scaler -3 and unit 30.
    if (!IsStructure(value, 2) || ToInteger(value.Arr[0], -128, 127, s) != 0
        || ToInteger(value.Arr[1], 0, 255, u) != 0)
        return kInvalid;
    scaler = static_cast<int>(s);
    unit = static_cast<unsigned char>(u);
    return 0;
}

CGXDLMSVariant ScalerUnit(int scaler, unsigned char unit)
{
    return Structure({CGXDLMSVariant(static_cast<signed char>(scaler)), CGXDLMSVariant::Enum(unit)});
}

} // namespace dlms::objects
