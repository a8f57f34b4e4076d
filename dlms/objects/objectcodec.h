#pragma once

#include "dlms/codec/cgxdatetime.h"
#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/codec/enums.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Attribute-level conversions the interface classes share. Every int result is 0 or 258.
namespace dlms::objects {

// A date-time from a 12-byte octet string or a DATETIME variant; a 5-byte date or a DATE variant
// is accepted too when acceptDate is set (season starts).
int ToDateTime(const CGXDLMSVariant& value, CGXDateTime& dateTime, bool acceptDate = false);
// A date from a 5-byte octet string, a DATE variant, or (its date part) a 12-byte date-time.
int ToDate(const CGXDLMSVariant& value, CGXDate& date);
// A time from a 4-byte octet string, a TIME variant, or (its time part) a 12-byte date-time.
int ToTime(const CGXDLMSVariant& value, CGXTime& time);

// The 12 / 5 / 4 wire bytes as an octet-string variant (IEC 62056-6-2 4.1.6.1).
CGXDLMSVariant DateTimeOctets(const CGXDateTime& value, DATETIME_SKIPS extraSkips);
CGXDLMSVariant DateOctets(const CGXDateTime& value);
CGXDLMSVariant TimeOctets(const CGXDateTime& value);

// An integer-valued variant (integers, ENUM, BOOLEAN) within min..max; floats and texts are refused
// because a class-fixed integer attribute never arrives as those.
int ToInteger(const CGXDLMSVariant& value, int64_t min, int64_t max, int64_t& out);

// Bytes of an octet string (or the text of a visible string).
int ToBytes(const CGXDLMSVariant& value, std::vector<unsigned char>& bytes);
// Six bytes of a logical name (octet string of exactly 6).
int ToLogicalName(const CGXDLMSVariant& value, std::array<unsigned char, 6>& name);
CGXDLMSVariant Octets(const std::vector<unsigned char>& bytes);
CGXDLMSVariant Octets(const std::array<unsigned char, 6>& name);

CGXDLMSVariant Structure(std::vector<CGXDLMSVariant> elements);
CGXDLMSVariant Array(std::vector<CGXDLMSVariant> elements);
bool IsStructure(const CGXDLMSVariant& value, int count);

// One entry of a capture or push object list: structure {long-unsigned class_id, octet-string(6)
// logical_name, integer attribute_index, long-unsigned data_index}.
struct CaptureDefinition {
    int classId = 0;
    std::array<unsigned char, 6> logicalName{};
    int attributeIndex = 0;
    int dataIndex = 0;
};
int ToCaptureDefinition(const CGXDLMSVariant& value, CaptureDefinition& definition);
int CaptureDefinitionValue(const CaptureDefinition& definition, CGXDLMSVariant& out);

// Physical value from a raw number under the exponent s (raw x 10^s, computed as a division for
// negative s so 2305 with s = -1 gives exactly 230.5).
double Scale(double raw, int scaler);
// The raw count of a physical value, rounded to the nearest integer (halves away from zero).
double Unscale(double value, int scaler);

// What a register keeps of a received number: FLOAT64 raw x 10^s when s is not 0 and the value is a
// number, else the value unchanged (its tag kept).
CGXDLMSVariant ScaledValue(const CGXDLMSVariant& raw, int scaler);
// The wire value of a held physical value under the exponent s: divided by 10^s and rounded to the
// nearest count (not rounded for a float type), then converted to `type`. 258 when it does not fit.
int RawValue(const CGXDLMSVariant& held, int scaler, DLMS_DATA_TYPE type, DATETIME_SKIPS extraSkips,
             CGXDLMSVariant& out);

// scaler_unit: structure {integer scaler, enum unit}.
int ToScalerUnit(const CGXDLMSVariant& value, int& scaler, unsigned char& unit);
CGXDLMSVariant ScalerUnit(int scaler, unsigned char unit);

// The held value converted for the wire: to `type` when it is not NONE (3.3 rules of the codec),
// else as is with its own tag. 258 when it does not fit.
int Convert(const CGXDLMSVariant& value, DLMS_DATA_TYPE type, DATETIME_SKIPS extraSkips, CGXDLMSVariant& out);

}
