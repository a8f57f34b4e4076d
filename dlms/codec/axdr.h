#pragma once

#include "dlms/codec/cgxbytebuffer.h"
#include "dlms/codec/cgxdatetime.h"
#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/codec/enums.h"

// A-XDR encoding of Data (IEC 62056-53 / DLMS UA Green Book) and the COSEM date-time wire forms.
// Decoders read from the buffer's position and advance it past what they consumed; on any failure
// the position and the output are left as they were. Encoders append; on failure they append nothing.
namespace dlms::axdr {

// Whether the bytes after the position are all there is (a whole APDU, all blocks joined) or a
// transfer is still under way and more may follow.
enum class DataEnd {
    Final,          // a value cut short is an error: DLMS_ERROR_CODE_ENCODING_FAILED (272)
    MoreMayFollow   // a value cut short means "more bytes needed": DLMS_ERROR_CODE_FALSE (-1)
};

// Nesting of arrays and structures the decoder follows before giving up with 271; deeper data would
// only serve to exhaust the stack.
constexpr int kMaxDepth = 64;

// Length and count form: below 0x80 one byte, else 0x81 xx, 0x82 xx xx or 0x84 xx xx xx xx
// (the encoder uses the shortest form).
void SetObjectCount(unsigned long count, CGXByteBuffer& data);
// Reads a length or count. 0; 272/-1 (per end) when cut short; 271 for a first byte 0x80, 0x83 or 0x85-0xFF.
int GetObjectCount(CGXByteBuffer& data, unsigned long& count, DataEnd end = DataEnd::Final);
// Bytes the length form of count takes.
int GetObjectCountSizeInBytes(unsigned long count);

// Appends the tag and content of value. date-times (tags 25/26/27 and nested ones) have extraSkips
// OR-ed into their own skips; the client passes its date-time skip mask (0x300).
// 0, or 258 for a value that has no encoding (COMPACT_ARRAY, a bit string with characters other than
// '0'/'1'), or 282 for a date-time whose year does not fit.
int Encode(CGXByteBuffer& data, const CGXDLMSVariant& value, DATETIME_SKIPS extraSkips = DATETIME_SKIPS_NONE);
// Appends value converted to type first (CGXDLMSVariant::ChangeType; NONE keeps the value's own tag).
// 0 or 258 when the value does not fit the type.
int Encode(CGXByteBuffer& data, DLMS_DATA_TYPE type, const CGXDLMSVariant& value,
           DATETIME_SKIPS extraSkips = DATETIME_SKIPS_NONE);

// Decodes one tagged value at the position. A compact array becomes an ARRAY.
// 0; 272 or -1 (per end) when the data ends inside the value, including a count or length larger than
// the remaining bytes; 271 for an unknown tag, a bad length form, a bad compact-array type description
// or nesting deeper than kMaxDepth.
int Decode(CGXByteBuffer& data, CGXDLMSVariant& value, DataEnd end = DataEnd::Final);
// Decodes the content of one value whose tag is already known (no tag byte in the data).
int DecodeContent(CGXByteBuffer& data, DLMS_DATA_TYPE type, CGXDLMSVariant& value, DataEnd end = DataEnd::Final);

// Appends the 12/5/4 wire bytes of a date-time (no tag, no length) under the encoding rules:
// skipped fields as "not specified", the real weekday (FF when DAYOFWEEK or any of year, month, day is
// skipped), hundredths = ms / 10. 0, or 282 when the year is outside 0..0xFFFE.
int EncodeDateTime(CGXByteBuffer& data, const CGXDateTime& value, DATETIME_SKIPS extraSkips = DATETIME_SKIPS_NONE);
int EncodeDate(CGXByteBuffer& data, const CGXDateTime& value);
int EncodeTime(CGXByteBuffer& data, const CGXDateTime& value);

// Read 12/5/4 wire bytes at the position. "Not specified" fields become skips with neutral values,
// month and day FD/FE too; out-of-range field values are taken as "not specified" rather than
// refused. The weekday is recomputed from a concrete date; the wire byte only decides the DAYOFWEEK
// skip. A date gets the time fields skipped, a time the date fields. 0 or 272/-1 per end.
int DecodeDateTime(CGXByteBuffer& data, CGXDateTime& value, DataEnd end = DataEnd::Final);
int DecodeDate(CGXByteBuffer& data, CGXDateTime& value, DataEnd end = DataEnd::Final);
int DecodeTime(CGXByteBuffer& data, CGXDateTime& value, DataEnd end = DataEnd::Final);

// A date-time, date or time carried as octet-string bytes (the usual form inside COSEM attributes).
// expected DATETIME takes 12 bytes or a 5-byte date; DATE takes 5 bytes or the date part of 12;
// TIME takes 4 bytes or the time part of 12. 0, or 258 for any other length or type.
int DateTimeFromBytes(const unsigned char* bytes, unsigned long count, DLMS_DATA_TYPE expected, CGXDateTime& value);

} // namespace dlms::axdr
