#pragma once

#include "dlms/codec/cgxbytebuffer.h"
#include "dlms/codec/cgxdatetime.h"
#include "dlms/codec/enums.h"
#include "dlms/codec/variantpart.h"

#include <cstdint>
#include <string>
#include <vector>

// A tagged A-XDR value. vt says which part holds it:
//   BOOLEAN boolVal; INT8 cVal; UINT8, ENUM, BCD bVal; INT16 iVal; UINT16 uiVal; INT32 lVal;
//   UINT32 ulVal; INT64 llVal; UINT64 ullVal; FLOAT32 fltVal; FLOAT64 dblVal;
//   OCTET_STRING byteArr; STRING, STRING_UTF8 strVal; BIT_STRING strVal, one '0'/'1' per bit;
//   DATETIME, DATE, TIME dateTime; ARRAY, STRUCTURE Arr.
// The members are public so that callers can build arrays and structures in place
// (v.vt = DLMS_DATA_TYPE_STRUCTURE; v.Arr.push_back(...)). Copyable and assignable; the default is NONE.
// byteArr, strVal, dateTime and Arr read like a std::vector, std::string, CGXDateTime and std::vector
// but live on the heap only once used (see variantpart.h), so a number takes 48 bytes. A value that is
// no date-time answers a date-time read with the local time of its first such read.
class CGXDLMSVariant {
public:
    DLMS_DATA_TYPE vt = DLMS_DATA_TYPE_NONE;
    union {
        bool boolVal;
        signed char cVal;
        unsigned char bVal;
        short iVal;
        unsigned short uiVal;
        int32_t lVal;
        uint32_t ulVal;
        int64_t llVal;
        uint64_t ullVal;
        float fltVal;
        double dblVal;
    };
    VariantPart<std::vector<unsigned char>> byteArr;
    VariantPart<std::string> strVal;
    VariantPart<CGXDateTime> dateTime;
    VariantPart<std::vector<CGXDLMSVariant>> Arr;

    CGXDLMSVariant();
    CGXDLMSVariant(bool value);
    CGXDLMSVariant(char value);
    CGXDLMSVariant(signed char value);
    CGXDLMSVariant(unsigned char value);
    CGXDLMSVariant(short value);
    CGXDLMSVariant(unsigned short value);
    CGXDLMSVariant(int value);
    // long is 64 bits on some platforms; it is still taken as INT32 (the low 32 bits).
    CGXDLMSVariant(long value);
    CGXDLMSVariant(unsigned int value);
    CGXDLMSVariant(unsigned long value);
    CGXDLMSVariant(long long value);
    CGXDLMSVariant(unsigned long long value);
    CGXDLMSVariant(float value);
    CGXDLMSVariant(double value);
    CGXDLMSVariant(const std::string& value);
    CGXDLMSVariant(const char* value);
    CGXDLMSVariant(const CGXByteBuffer& value);
    CGXDLMSVariant(const unsigned char* value, int count);
    CGXDLMSVariant(const unsigned char* value, int count, DLMS_DATA_TYPE type);
    CGXDLMSVariant(const CGXDateTime& value);
    CGXDLMSVariant(const CGXDate& value);
    CGXDLMSVariant(const CGXTime& value);
    // An empty ARRAY or STRUCTURE, or an ENUM/BCD from its byte, or a zero/empty value of another tag.
    static CGXDLMSVariant Make(DLMS_DATA_TYPE type);
    static CGXDLMSVariant Enum(unsigned char value);

    // Back to NONE (the date-time part keeps its moment; the other parts are emptied).
    void Clear();

    // True exactly for the 8/16/32/64-bit integers, signed and unsigned, FLOAT32 and FLOAT64.
    bool IsNumber() const;
    // NONE 0; 1/2/4/8 for the fixed-size tags; byte count of strings; 12/5/4 for date-times;
    // element count of arrays and structures; bit count of bit strings.
    int GetSize() const;
    // The number for integers, floats, ENUM and BCD; 1/0 for BOOLEAN; a decimal parse of a text
    // (0 when it is no number); 0 for everything else. Never fails.
    double ToDouble() const;
    // Integers as int (UINT32 and 64-bit values: the low 32 bits as signed); floats truncated toward
    // zero (0 out of range); BOOLEAN 1/0; ENUM and BCD their byte; a text parsed as a decimal number
    // (0 when none); 0 for everything else. Never fails.
    int ToInteger() const;
    // The text form: decimal numbers, floats with at most six decimals, octet strings as "41 42 00 43",
    // "True"/"False", date-times as "2024-01-15 00:00:00", arrays and structures as "{a, b}".
    std::string ToString() const;

    // Converts to the type an attribute declares, never reinterpreting bytes. Returns 0 with the result
    // in out, or DLMS_ERROR_CODE_INVALID_PARAMETER (258) with out unchanged. NONE gives the value as is.
    // extraSkips is OR-ed into the skips of a date-time turned into octet-string bytes (the client's
    // date-time skip mask).
    int ChangeType(DLMS_DATA_TYPE type, CGXDLMSVariant& out, DATETIME_SKIPS extraSkips = DATETIME_SKIPS_NONE) const;

    // Same tag and same value (date-times compare their fields); NONE equals NONE.
    bool Equals(const CGXDLMSVariant& other) const;
    bool operator==(const CGXDLMSVariant& other) const { return Equals(other); }
    bool operator!=(const CGXDLMSVariant& other) const { return !Equals(other); }
};
