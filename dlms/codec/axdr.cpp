/*
 * Encodes and decodes DLMS A-XDR data values to and from byte buffers. Decode and DecodeContent
 * read a tag, or take a given type, and recurse through DecodeContentAt, which handles arrays,
 * structures, compact arrays (through a parsed TypeDescription), scalars and the date and time
 * forms. The DataEnd argument decides whether running out of bytes is an encoding failure or
 * DLMS_ERROR_CODE_FALSE, meaning more bytes may follow, and the public decoders rewind the read
 * position on failure so a retry starts at the same place. Encode writes the tag and contents and
 * truncates the buffer back on failure. Date-time fields pass through DateTimeBytes and
 * FromFields, which track unspecified fields in a skip mask and keep out-of-range month, day and
 * weekday bytes so they can be written back.
 */
#include "dlms/codec/axdr.h"

#include "dlms/codec/errorcodes.h"

#include <memory>

namespace dlms::axdr {

namespace {

// Combined with Skipped, this mask tests true when any one of year, month or day is skipped, not
// only when all three are.
constexpr DATETIME_SKIPS kDateFields
    = static_cast<DATETIME_SKIPS>(DATETIME_SKIPS_YEAR | DATETIME_SKIPS_MONTH | DATETIME_SKIPS_DAY);

// Final means the buffer holds all the data, so a shortage is a malformed value; any other DataEnd
// yields DLMS_ERROR_CODE_FALSE so the caller can wait for more bytes and decode again.
int ShortCode(DataEnd end)
{
    return end == DataEnd::Final ? DLMS_ERROR_CODE_ENCODING_FAILED : DLMS_ERROR_CODE_FALSE;
}

// True if any bit of field is in mask; with a multi-bit field such as kDateFields this means any
// of its fields.
bool Skipped(DATETIME_SKIPS mask, DATETIME_SKIPS field)
{
    return (mask & field) != 0;
}

// Restores the read position unless the decode succeeded.
class PositionGuard {
public:
    // Remembers the read position on entry; the destructor writes it back on every return path
    // unless Keep was called.
    explicit PositionGuard(CGXByteBuffer& data)
        : data(data)
        , start(data.GetPosition())
    {
    }
    ~PositionGuard()
    {
        if (!kept) {
            data.SetPosition(start);
        }
    }
    void Keep() { kept = true; }

private:
    CGXByteBuffer& data;
    unsigned long start;
    bool kept = false;
};

// The declared layout of one compact-array element (IEC 62056-53 TypeDescription).
struct TypeDescription {
    DLMS_DATA_TYPE type = DLMS_DATA_TYPE_NONE;
    unsigned long count = 0;                 // elements of an array
    std::vector<TypeDescription> elements;   // one for an array, one per member for a structure
};

// Values and compact-array contents recurse into each other, so both are declared ahead.
int DecodeValue(CGXByteBuffer& data, CGXDLMSVariant& value, DataEnd end, int depth);
int DecodeContentAt(CGXByteBuffer& data, DLMS_DATA_TYPE type, CGXDLMSVariant& value, DataEnd end, int depth);

// On success, bytes points at the count bytes inside data starting at the old position, and the
// position moves past them. On a shortage nothing moves and bytes is left as it was.
int ReadBytes(CGXByteBuffer& data, unsigned long count, DataEnd end, const unsigned char*& bytes)
{
    if (data.Available() < count) {
        return ShortCode(end);
    }
    bytes = data.GetData() + data.GetPosition();
    data.SetPosition(data.GetPosition() + count);
    return DLMS_ERROR_CODE_OK;
}

// Folds the bytes most significant first, e.g. 01 2C gives 300. Callers pass at most 8 bytes, so
// the result fits.
unsigned long long ReadBigEndian(const unsigned char* p, int count)
{
    unsigned long long v = 0;
    for (int i = 0; i < count; ++i) {
        v = (v << 8) | p[i];
    }
    return v;
}

// Reads one element layout. A leaf is just its tag; an array is the tag, a two-byte element count
// and one nested description; a structure is the tag, an A-XDR count and one description per
// member. Any tag outside the listed types, compact array included, is rejected, and nesting
// beyond kMaxDepth fails with INVALID_TAG.
int DecodeTypeDescription(CGXByteBuffer& data, TypeDescription& description, int depth)
{
    if (depth > kMaxDepth) {
        return DLMS_ERROR_CODE_INVALID_TAG;
    }
    unsigned char tag;
    if (data.GetUInt8(&tag) != DLMS_ERROR_CODE_OK) {
        // Short reads here are reported as ENCODING_FAILED; DecodeCompactArray turns that into
        // ShortCode, so a partial buffer can still ask for more data.
        return DLMS_ERROR_CODE_ENCODING_FAILED;
    }
    description.type = static_cast<DLMS_DATA_TYPE>(tag);
    switch (tag) {
    case DLMS_DATA_TYPE_ARRAY: {
        unsigned short count;
        if (data.GetUInt16(&count) != DLMS_ERROR_CODE_OK) {
            return DLMS_ERROR_CODE_ENCODING_FAILED;
        }
        description.count = count;
        description.elements.resize(1);
        return DecodeTypeDescription(data, description.elements[0], depth + 1);
    }
    case DLMS_DATA_TYPE_STRUCTURE: {
        unsigned long count;
        int ret = GetObjectCount(data, count, DataEnd::Final);
        if (ret != DLMS_ERROR_CODE_OK) {
            return ret;
        }
        // Each member description takes at least its tag byte, so a larger count cannot fit and is
        // refused before resize allocates for it.
        if (count > data.Available()) {
            return DLMS_ERROR_CODE_ENCODING_FAILED;
        }
        description.elements.resize(count);
        for (auto& element : description.elements) {
            if ((ret = DecodeTypeDescription(data, element, depth + 1)) != DLMS_ERROR_CODE_OK) {
                return ret;
            }
        }
        return DLMS_ERROR_CODE_OK;
    }
    case DLMS_DATA_TYPE_NONE:
    case DLMS_DATA_TYPE_BOOLEAN:
    case DLMS_DATA_TYPE_BIT_STRING:
    case DLMS_DATA_TYPE_INT32:
    case DLMS_DATA_TYPE_UINT32:
    case DLMS_DATA_TYPE_OCTET_STRING:
    case DLMS_DATA_TYPE_STRING:
    case DLMS_DATA_TYPE_STRING_UTF8:
    case DLMS_DATA_TYPE_BCD:
    case DLMS_DATA_TYPE_INT8:
    case DLMS_DATA_TYPE_INT16:
    case DLMS_DATA_TYPE_UINT8:
    case DLMS_DATA_TYPE_UINT16:
    case DLMS_DATA_TYPE_INT64:
    case DLMS_DATA_TYPE_UINT64:
    case DLMS_DATA_TYPE_ENUM:
    case DLMS_DATA_TYPE_FLOAT32:
    case DLMS_DATA_TYPE_FLOAT64:
    case DLMS_DATA_TYPE_DATETIME:
    case DLMS_DATA_TYPE_DATE:
    case DLMS_DATA_TYPE_TIME:
        return DLMS_ERROR_CODE_OK;
    default:
        return DLMS_ERROR_CODE_INVALID_TAG;
    }
}

// The fewest content bytes one element of the description takes, capped to stay far from overflow.
unsigned long long MinimumSize(const TypeDescription& description)
{
    constexpr unsigned long long cap = 1ull << 40;
    switch (description.type) {
    // NONE carries no content bytes, which is the only way a description can come to take zero
    // bytes in total.
    case DLMS_DATA_TYPE_NONE:
        return 0;
    case DLMS_DATA_TYPE_ARRAY: {
        // The product stays in range: count comes from a 16-bit field (at most 65535) and the
        // element minimum is at most 2^40, so it is below 2^56 before the cap.
        const unsigned long long total = description.count * MinimumSize(description.elements[0]);
        return total > cap ? cap : total;
    }
    case DLMS_DATA_TYPE_STRUCTURE: {
        unsigned long long total = 0;
        for (const auto& element : description.elements) {
            total += MinimumSize(element);
            if (total > cap) {
                return cap;
            }
        }
        return total;
    }
    default:
        // Every other leaf reads at least one byte, either a fixed-size value or a length or count
        // prefix.
        return 1;
    }
}

// Decodes one element of a compact array. Arrays and structures recurse over their element
// descriptions with no tags in the data. Leaves read their contents with DataEnd::Final because
// the contents were already cut to their declared length. Depth 0 is passed since a leaf here is
// never an array, structure or compact array.
int DecodeByDescription(CGXByteBuffer& data, const TypeDescription& description, CGXDLMSVariant& value)
{
    if (description.type == DLMS_DATA_TYPE_ARRAY || description.type == DLMS_DATA_TYPE_STRUCTURE) {
        const bool isArray = description.type == DLMS_DATA_TYPE_ARRAY;
        // An array of elements that carry no bytes would multiply values out of nothing.
        if (isArray && description.count != 0 && MinimumSize(description.elements[0]) == 0) {
            return DLMS_ERROR_CODE_INVALID_TAG;
        }
        // Checked before allocating the slots, so a description claiming 65535 elements of four
        // bytes each needs 262140 bytes left or fails at once.
        if (MinimumSize(description) > data.Available()) {
            return DLMS_ERROR_CODE_ENCODING_FAILED;
        }
        // The result is built in a local and moved into value only on success, so value keeps its
        // old contents when any element fails.
        CGXDLMSVariant result = CGXDLMSVariant::Make(description.type);
        const unsigned long count = isArray ? description.count : static_cast<unsigned long>(description.elements.size());
        result.Arr.resize(count);
        for (unsigned long n = 0; n < count; ++n) {
            const TypeDescription& element = isArray ? description.elements[0] : description.elements[n];
            const int ret = DecodeByDescription(data, element, result.Arr[n]);
            if (ret != DLMS_ERROR_CODE_OK) {
                return ret;
            }
        }
        value = std::move(result);
        return DLMS_ERROR_CODE_OK;
    }
    return DecodeContentAt(data, description.type, value, DataEnd::Final, 0);
}

// Reads a compact array: a type description, an A-XDR byte length of the contents, then elements
// laid out by the description until the contents are used up. E.g. a description of UINT8, a
// length of 3 and bytes 1 2 3 give the array [1, 2, 3]. The element count comes from the byte
// length, not from a count field.
int DecodeCompactArray(CGXByteBuffer& data, CGXDLMSVariant& value, DataEnd end, int depth)
{
    TypeDescription description;
    int ret = DecodeTypeDescription(data, description, depth);
    if (ret == DLMS_ERROR_CODE_ENCODING_FAILED) {
        return ShortCode(end);
    }
    if (ret != DLMS_ERROR_CODE_OK) {
        return ret;
    }
    unsigned long length;
    if ((ret = GetObjectCount(data, length, end)) != DLMS_ERROR_CODE_OK) {
        return ret;
    }
    // The whole content must already be present even in a partial buffer. On a shortage nothing is
    // decoded, and ShortCode decides between failure and waiting.
    if (length > data.Available()) {
        return ShortCode(end);
    }
    // A description whose elements take no bytes could repeat without end.
    if (length != 0 && MinimumSize(description) == 0) {
        return DLMS_ERROR_CODE_INVALID_TAG;
    }
    // Decoding from a separate buffer of exactly length bytes keeps an element from reading past
    // the contents into whatever follows.
    CGXByteBuffer contents;
    data.SubArray(data.GetPosition(), length, contents);
    CGXDLMSVariant result = CGXDLMSVariant::Make(DLMS_DATA_TYPE_ARRAY);
    // Each pass consumes at least MinimumSize bytes, which is at least one here, so the loop ends.
    // A trailing fragment too short for a whole element makes the decode fail.
    while (contents.Available() != 0) {
        CGXDLMSVariant element;
        if ((ret = DecodeByDescription(contents, description, element)) != DLMS_ERROR_CODE_OK) {
            return ret;
        }
        result.Arr.push_back(std::move(element));
    }
    // The outer position moves past the contents only after every element has decoded.
    data.SetPosition(data.GetPosition() + length);
    value = std::move(result);
    return DLMS_ERROR_CODE_OK;
}

// Decodes the contents of one value whose type is already known, with no leading tag. depth counts
// nested arrays and structures. Multi-byte integers are big-endian and reinterpreted as signed
// where needed, e.g. INT16 bytes FF FE give -2.
int DecodeContentAt(CGXByteBuffer& data, DLMS_DATA_TYPE type, CGXDLMSVariant& value, DataEnd end, int depth)
{
    CGXDLMSVariant result = CGXDLMSVariant::Make(type);
    const unsigned char* p = nullptr;
    int ret = DLMS_ERROR_CODE_OK;
    switch (type) {
    case DLMS_DATA_TYPE_NONE:
        break;
    case DLMS_DATA_TYPE_ARRAY:
    case DLMS_DATA_TYPE_STRUCTURE: {
        // Stops nesting at kMaxDepth levels, so recursion depth stays bounded whatever the input.
        if (depth >= kMaxDepth) {
            return DLMS_ERROR_CODE_INVALID_TAG;
        }
        unsigned long count;
        if ((ret = GetObjectCount(data, count, end)) != DLMS_ERROR_CODE_OK) {
            return ret;
        }
        // Every element takes at least its tag byte.
        if (count > data.Available()) {
            return ShortCode(end);
        }
        // Elements are decoded in place inside result; a failure part way returns before result
        // reaches value.
        result.Arr.resize(count);
        for (auto& element : result.Arr) {
            if ((ret = DecodeValue(data, element, end, depth + 1)) != DLMS_ERROR_CODE_OK) {
                return ret;
            }
        }
        break;
    }
    case DLMS_DATA_TYPE_BOOLEAN:
        if ((ret = ReadBytes(data, 1, end, p)) == DLMS_ERROR_CODE_OK) {
            result.boolVal = p[0] != 0;
        }
        break;
    case DLMS_DATA_TYPE_BIT_STRING: {
        unsigned long bits;
        if ((ret = GetObjectCount(data, bits, end)) != DLMS_ERROR_CODE_OK) {
            return ret;
        }
        // Rounds up to whole bytes, e.g. 10 bits need 2 bytes; the unused low bits of the last
        // byte are ignored.
        const unsigned long byteCount = bits / 8 + (bits % 8 != 0 ? 1 : 0);
        if ((ret = ReadBytes(data, byteCount, end, p)) == DLMS_ERROR_CODE_OK) {
            result.strVal.reserve(bits);
            for (unsigned long n = 0; n < bits; ++n) {
                // Bits are taken most significant first, so a first byte C0 with bits = 2 gives
                // "11".
                result.strVal.push_back((p[n / 8] & (0x80 >> (n % 8))) != 0 ? '1' : '0');
            }
        }
        break;
    }
    case DLMS_DATA_TYPE_INT32:
        if ((ret = ReadBytes(data, 4, end, p)) == DLMS_ERROR_CODE_OK) {
            // Going through uint32_t makes bytes FF FF FF FF become -1.
            result.lVal = static_cast<int32_t>(static_cast<uint32_t>(ReadBigEndian(p, 4)));
        }
        break;
    case DLMS_DATA_TYPE_UINT32:
        if ((ret = ReadBytes(data, 4, end, p)) == DLMS_ERROR_CODE_OK) {
            result.ulVal = static_cast<uint32_t>(ReadBigEndian(p, 4));
        }
        break;
    case DLMS_DATA_TYPE_OCTET_STRING:
    case DLMS_DATA_TYPE_STRING:
    case DLMS_DATA_TYPE_STRING_UTF8: {
        unsigned long length;
        if ((ret = GetObjectCount(data, length, end)) != DLMS_ERROR_CODE_OK) {
            return ret;
        }
        // ReadBytes checks the length prefix against the remaining bytes, so a huge length fails
        // or waits without allocating anything.
        if ((ret = ReadBytes(data, length, end, p)) == DLMS_ERROR_CODE_OK) {
            if (type == DLMS_DATA_TYPE_OCTET_STRING) {
                // OCTET_STRING keeps the raw bytes in byteArr; the two string types keep them
                // unconverted in strVal.
                result.byteArr.assign(p, p + length);
            } else {
                result.strVal.assign(reinterpret_cast<const char*>(p), length);
            }
        }
        break;
    }
    case DLMS_DATA_TYPE_BCD:
    case DLMS_DATA_TYPE_UINT8:
    case DLMS_DATA_TYPE_ENUM:
        // BCD and ENUM are stored like UINT8, as the raw byte in bVal.
        if ((ret = ReadBytes(data, 1, end, p)) == DLMS_ERROR_CODE_OK) {
            result.bVal = p[0];
        }
        break;
    case DLMS_DATA_TYPE_INT8:
        if ((ret = ReadBytes(data, 1, end, p)) == DLMS_ERROR_CODE_OK) {
            result.cVal = static_cast<signed char>(p[0]);
        }
        break;
    case DLMS_DATA_TYPE_INT16:
        if ((ret = ReadBytes(data, 2, end, p)) == DLMS_ERROR_CODE_OK) {
            result.iVal = static_cast<short>(static_cast<unsigned short>(ReadBigEndian(p, 2)));
        }
        break;
    case DLMS_DATA_TYPE_UINT16:
        if ((ret = ReadBytes(data, 2, end, p)) == DLMS_ERROR_CODE_OK) {
            result.uiVal = static_cast<unsigned short>(ReadBigEndian(p, 2));
        }
        break;
    case DLMS_DATA_TYPE_COMPACT_ARRAY:
        // depth is passed unchanged; DecodeTypeDescription applies its own kMaxDepth limit to the
        // nesting of the description.
        if ((ret = DecodeCompactArray(data, result, end, depth)) != DLMS_ERROR_CODE_OK) {
            return ret;
        }
        break;
    case DLMS_DATA_TYPE_INT64:
        if ((ret = ReadBytes(data, 8, end, p)) == DLMS_ERROR_CODE_OK) {
            result.llVal = static_cast<int64_t>(ReadBigEndian(p, 8));
        }
        break;
    case DLMS_DATA_TYPE_UINT64:
        if ((ret = ReadBytes(data, 8, end, p)) == DLMS_ERROR_CODE_OK) {
            result.ullVal = ReadBigEndian(p, 8);
        }
        break;
    case DLMS_DATA_TYPE_FLOAT32: {
        float f;
        // The buffer's own float reader is used, and any failure from it is reported as a shortage
        // through ShortCode.
        if ((ret = data.GetFloat(&f)) == DLMS_ERROR_CODE_OK) {
            result.fltVal = f;
        } else {
            ret = ShortCode(end);
        }
        break;
    }
    case DLMS_DATA_TYPE_FLOAT64: {
        double d;
        if ((ret = data.GetDouble(&d)) == DLMS_ERROR_CODE_OK) {
            result.dblVal = d;
        } else {
            ret = ShortCode(end);
        }
        break;
    }
    case DLMS_DATA_TYPE_DATETIME:
        // These read fixed sizes of 12, 5 and 4 bytes into the variant's dateTime member.
        ret = DecodeDateTime(data, result.dateTime, end);
        break;
    case DLMS_DATA_TYPE_DATE:
        ret = DecodeDate(data, result.dateTime, end);
        break;
    case DLMS_DATA_TYPE_TIME:
        ret = DecodeTime(data, result.dateTime, end);
        break;
    default:
        return DLMS_ERROR_CODE_INVALID_TAG;
    }
    // value is written only here, so on any error the caller's value is untouched. The read
    // position may have moved, which the PositionGuard in the public callers undoes.
    if (ret == DLMS_ERROR_CODE_OK) {
        value = std::move(result);
    }
    return ret;
}

// Reads the one-byte type tag and decodes the contents it names; a missing tag byte counts as a
// shortage.
int DecodeValue(CGXByteBuffer& data, CGXDLMSVariant& value, DataEnd end, int depth)
{
    unsigned char tag;
    if (data.GetUInt8(&tag) != DLMS_ERROR_CODE_OK) {
        return ShortCode(end);
    }
    return DecodeContentAt(data, static_cast<DLMS_DATA_TYPE>(tag), value, end, depth);
}

// Writes the tag from value.vt and then the contents, in the layout DecodeContentAt reads. An
// error can return with the tag and part of the contents already appended, which Encode truncates
// away. extraSkips reaches nested DATETIME values only; DATE and TIME ignore it.
int EncodeValue(CGXByteBuffer& data, const CGXDLMSVariant& value, DATETIME_SKIPS extraSkips)
{
    data.SetUInt8(static_cast<unsigned char>(value.vt));
    switch (value.vt) {
    case DLMS_DATA_TYPE_NONE:
        return DLMS_ERROR_CODE_OK;
    case DLMS_DATA_TYPE_ARRAY:
    case DLMS_DATA_TYPE_STRUCTURE:
        // Counts use the variable-length form from SetObjectCount, e.g. 200 elements give 81 C8.
        SetObjectCount(static_cast<unsigned long>(value.Arr.size()), data);
        for (const auto& element : value.Arr) {
            const int ret = EncodeValue(data, element, extraSkips);
            if (ret != DLMS_ERROR_CODE_OK) {
                return ret;
            }
        }
        return DLMS_ERROR_CODE_OK;
    case DLMS_DATA_TYPE_BOOLEAN:
        data.SetUInt8(value.boolVal ? 1 : 0);
        return DLMS_ERROR_CODE_OK;
    case DLMS_DATA_TYPE_BIT_STRING: {
        const std::string& bits = value.strVal;
        // The prefix counts bits, not bytes; e.g. "101" writes 3 and then the byte A0.
        SetObjectCount(static_cast<unsigned long>(bits.size()), data);
        unsigned char current = 0;
        for (size_t n = 0; n < bits.size(); ++n) {
            // Any character other than '0' or '1' fails, with part of the bytes possibly already
            // written.
            if (bits[n] != '0' && bits[n] != '1') {
                return DLMS_ERROR_CODE_INVALID_PARAMETER;
            }
            if (bits[n] == '1') {
                current |= static_cast<unsigned char>(0x80 >> (n % 8));
            }
            // A byte is flushed after every eighth bit and after the last bit, so an empty string
            // writes only the zero count.
            if (n % 8 == 7 || n + 1 == bits.size()) {
                data.SetUInt8(current);
                current = 0;
            }
        }
        return DLMS_ERROR_CODE_OK;
    }
    case DLMS_DATA_TYPE_INT32:
        data.SetInt32(value.lVal);
        return DLMS_ERROR_CODE_OK;
    case DLMS_DATA_TYPE_UINT32:
        data.SetUInt32(value.ulVal);
        return DLMS_ERROR_CODE_OK;
    case DLMS_DATA_TYPE_OCTET_STRING:
        SetObjectCount(static_cast<unsigned long>(value.byteArr.size()), data);
        data.Set(value.byteArr.data(), static_cast<unsigned long>(value.byteArr.size()));
        return DLMS_ERROR_CODE_OK;
    case DLMS_DATA_TYPE_STRING:
    case DLMS_DATA_TYPE_STRING_UTF8:
        // The length prefix is strVal.size(), a count of bytes.
        SetObjectCount(static_cast<unsigned long>(value.strVal.size()), data);
        data.AddString(value.strVal);
        return DLMS_ERROR_CODE_OK;
    case DLMS_DATA_TYPE_BCD:
    case DLMS_DATA_TYPE_UINT8:
    case DLMS_DATA_TYPE_ENUM:
        data.SetUInt8(value.bVal);
        return DLMS_ERROR_CODE_OK;
    case DLMS_DATA_TYPE_INT8:
        data.SetInt8(value.cVal);
        return DLMS_ERROR_CODE_OK;
    case DLMS_DATA_TYPE_INT16:
        data.SetInt16(value.iVal);
        return DLMS_ERROR_CODE_OK;
    case DLMS_DATA_TYPE_UINT16:
        data.SetUInt16(value.uiVal);
        return DLMS_ERROR_CODE_OK;
    case DLMS_DATA_TYPE_INT64:
        data.SetInt64(value.llVal);
        return DLMS_ERROR_CODE_OK;
    case DLMS_DATA_TYPE_UINT64:
        data.SetUInt64(value.ullVal);
        return DLMS_ERROR_CODE_OK;
    case DLMS_DATA_TYPE_FLOAT32:
        data.SetFloat(value.fltVal);
        return DLMS_ERROR_CODE_OK;
    case DLMS_DATA_TYPE_FLOAT64:
        data.SetDouble(value.dblVal);
        return DLMS_ERROR_CODE_OK;
    case DLMS_DATA_TYPE_DATETIME:
        return EncodeDateTime(data, value.dateTime, extraSkips);
    case DLMS_DATA_TYPE_DATE:
        return EncodeDate(data, value.dateTime);
    case DLMS_DATA_TYPE_TIME:
        return EncodeTime(data, value.dateTime);
    // Types with no encoding here, such as compact array, are refused after the tag was already
    // written.
    default:
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    }
}

// The 12 wire bytes of a date-time under the encoding rules; false when a field cannot be written.
bool DateTimeBytes(const CGXDateTime& value, DATETIME_SKIPS skip, unsigned char out[12])
{
    const struct tm& t = value.GetValue();
    const int year = t.tm_year + 1900;
    const int month = t.tm_mon + 1;
    const int ms = value.GetMillisecond();
    // Only fields not marked skipped are range-checked. 0xFFFF is refused as a real year because
    // that value is written for a skipped year.
    if ((!Skipped(skip, DATETIME_SKIPS_YEAR) && (year < 0 || year > 0xFFFE))
        || (!Skipped(skip, DATETIME_SKIPS_MONTH) && (month < 1 || month > 12))
        || (!Skipped(skip, DATETIME_SKIPS_DAY) && (t.tm_mday < 1 || t.tm_mday > 31))
        || (!Skipped(skip, DATETIME_SKIPS_HOUR) && (t.tm_hour < 0 || t.tm_hour > 23))
        || (!Skipped(skip, DATETIME_SKIPS_MINUTE) && (t.tm_min < 0 || t.tm_min > 59))
        || (!Skipped(skip, DATETIME_SKIPS_SECOND) && (t.tm_sec < 0 || t.tm_sec > 59))
        || (!Skipped(skip, DATETIME_SKIPS_MS) && (ms < 0 || ms > 999))) {
        return false;
    }
    // Layout: bytes 0-1 year, 2 month, 3 day, 4 weekday, 5 hour, 6 minute, 7 second, 8 hundredths,
    // 9-10 deviation, 11 status.
    const unsigned yearField = Skipped(skip, DATETIME_SKIPS_YEAR) ? 0xFFFF : static_cast<unsigned>(year);
    out[0] = static_cast<unsigned char>(yearField >> 8);
    out[1] = static_cast<unsigned char>(yearField);
    const CGXDateTime::WireCodes& codes = value.GetWireCodes();
    // A skipped month or day writes the wire code FromFields kept, so an out-of-range byte that
    // was read in goes back out unchanged.
    out[2] = Skipped(skip, DATETIME_SKIPS_MONTH) ? codes.month : static_cast<unsigned char>(month);
    out[3] = Skipped(skip, DATETIME_SKIPS_DAY) ? codes.day : static_cast<unsigned char>(t.tm_mday);
    // The weekday always comes from the date itself, never from tm_wday, which callers may leave unset.
    if (Skipped(skip, DATETIME_SKIPS_DAYOFWEEK)) {
        out[4] = 0xFF;
    } else if (Skipped(skip, kDateFields)) {
        out[4] = codes.weekday;
    } else {
        out[4] = static_cast<unsigned char>(CGXDateTime::DayOfWeek(year, month, t.tm_mday));
    }
    out[5] = Skipped(skip, DATETIME_SKIPS_HOUR) ? 0xFF : static_cast<unsigned char>(t.tm_hour);
    out[6] = Skipped(skip, DATETIME_SKIPS_MINUTE) ? 0xFF : static_cast<unsigned char>(t.tm_min);
    out[7] = Skipped(skip, DATETIME_SKIPS_SECOND) ? 0xFF : static_cast<unsigned char>(t.tm_sec);
    // Milliseconds are sent in hundredths, truncating: 456 ms becomes 45.
    out[8] = Skipped(skip, DATETIME_SKIPS_MS) ? 0xFF : static_cast<unsigned char>(ms / 10);
    const unsigned short deviation
        = Skipped(skip, DATETIME_SKIPS_DEVITATION) ? 0x8000 : static_cast<unsigned short>(value.GetDeviation());
    out[9] = static_cast<unsigned char>(deviation >> 8);
    out[10] = static_cast<unsigned char>(deviation);
    out[11] = Skipped(skip, DATETIME_SKIPS_STATUS) ? 0xFF : value.GetStatus();
    return true;
}

// Builds a date-time from wire fields; any value outside its range counts as "not specified".
CGXDateTime FromFields(const unsigned char* date, const unsigned char* time, bool haveDeviationAndStatus,
                       const unsigned char* deviationAndStatus)
{
    int year = -1;
    int month = -1;
    int day = -1;
    int hour = -1;
    int minute = -1;
    int second = -1;
    int ms = -1;
    int wireWeekday = 0xFF;
    // The date part is year (two bytes, big-endian), month, day and weekday; the time part is
    // hour, minute, second and hundredths.
    if (date != nullptr) {
        const int y = (date[0] << 8) | date[1];
        year = y == 0xFFFF ? -1 : y;
        month = date[2] >= 1 && date[2] <= 12 ? date[2] : -1;
        day = date[3] >= 1 && date[3] <= 31 ? date[3] : -1;
        wireWeekday = date[4];
    }
    if (time != nullptr) {
        hour = time[0] <= 23 ? time[0] : -1;
        minute = time[1] <= 59 ? time[1] : -1;
        second = time[2] <= 59 ? time[2] : -1;
        // Hundredths become milliseconds, e.g. 45 gives 450.
        ms = time[3] <= 99 ? time[3] * 10 : -1;
    }
    // Fields still at -1 are passed as such. The skip mask read back from the constructed value is
    // the starting point that the checks below extend.
    CGXDateTime value(year, month, day, hour, minute, second, ms);
    DATETIME_SKIPS skip = value.GetSkip();
    // A weekday byte outside 1..7, or no date at all, leaves the weekday unspecified.
    if (wireWeekday < 1 || wireWeekday > 7) {
        skip |= DATETIME_SKIPS_DAYOFWEEK;
    }
    if (date == nullptr) {
        skip |= DATETIME_SKIPS_DAYOFWEEK;
    }
    if (haveDeviationAndStatus) {
        // The deviation is a signed 16-bit value; 8000 alone means not specified.
        const short deviation = static_cast<short>((deviationAndStatus[0] << 8) | deviationAndStatus[1]);
        if (static_cast<unsigned short>(deviation) == 0x8000) {
            skip |= DATETIME_SKIPS_DEVITATION;
        } else {
            value.SetDeviation(deviation);
        }
        // The status byte is stored even when it is FF, which also sets the status skip bit.
        value.SetStatus(deviationAndStatus[2]);
        if (deviationAndStatus[2] == 0xFF) {
            skip |= DATETIME_SKIPS_STATUS;
        }
    } else {
        // Date-only and time-only forms carry neither field on the wire.
        skip |= static_cast<DATETIME_SKIPS>(DATETIME_SKIPS_DEVITATION | DATETIME_SKIPS_STATUS);
    }
    value.SetSkip(skip);
    // Without a concrete date the wire weekday is all there is.
    if (Skipped(skip, kDateFields)) {
        // tm_wday counts from Sunday as 0, so wire weekday 7 maps to 0 and 1..6 stay as they are;
        // an out-of-range byte gives 0.
        value.GetValue().tm_wday = wireWeekday >= 1 && wireWeekday <= 7 ? wireWeekday % 7 : 0;
    }
    if (date != nullptr) {
        CGXDateTime::WireCodes codes;
        // The raw byte is kept only when it was out of range. E.g. a month byte of 13 is kept as
        // 13 and written back by DateTimeBytes while the month stays skipped; a valid month stores
        // FF.
        codes.month = month == -1 ? date[2] : 0xFF;
        codes.day = day == -1 ? date[3] : 0xFF;
        codes.weekday = Skipped(skip, kDateFields) && wireWeekday >= 1 && wireWeekday <= 7
            ? static_cast<unsigned char>(wireWeekday)
            : 0xFF;
        value.SetWireCodes(codes);
    }
    return value;
}

} // namespace

// Writes the A-XDR length: below 80 hex as one byte, otherwise 81 plus one byte, 82 plus two bytes
// or 84 plus four bytes; e.g. 300 gives 82 01 2C.
void SetObjectCount(unsigned long count, CGXByteBuffer& data)
{
    if (count < 0x80) {
        data.SetUInt8(static_cast<unsigned char>(count));
    } else if (count <= 0xFF) {
        data.SetUInt8(0x81);
        data.SetUInt8(static_cast<unsigned char>(count));
    } else if (count <= 0xFFFF) {
        data.SetUInt8(0x82);
        data.SetUInt16(static_cast<unsigned short>(count));
    } else {
        data.SetUInt8(0x84);
        data.SetUInt32(static_cast<uint32_t>(count));
    }
}

// Returns how many bytes SetObjectCount writes for count; both use the same thresholds and must
// change together.
int GetObjectCountSizeInBytes(unsigned long count)
{
    if (count < 0x80) {
        return 1;
    }
    if (count <= 0xFF) {
        return 2;
    }
    if (count <= 0xFFFF) {
        return 3;
    }
    return 5;
}

// Reads an A-XDR length. A first byte below 80 hex is the count itself; otherwise its low seven
// bits give how many big-endian bytes follow, and only 1, 2 or 4 are accepted. E.g. 82 01 2C reads
// 300. The guard rewinds to the first byte on any failure, so a short read with a non-final end
// can be retried once more data arrives.
int GetObjectCount(CGXByteBuffer& data, unsigned long& count, DataEnd end)
{
    PositionGuard guard(data);
    unsigned char first;
    if (data.GetUInt8(&first) != DLMS_ERROR_CODE_OK) {
        return ShortCode(end);
    }
    if (first < 0x80) {
        count = first;
        guard.Keep();
        return DLMS_ERROR_CODE_OK;
    }
    const int size = first & 0x7F;
    // 80 hex with no length bytes, or sizes such as 3, are malformed regardless of DataEnd.
    if (size != 1 && size != 2 && size != 4) {
        return DLMS_ERROR_CODE_INVALID_TAG;
    }
    const unsigned char* p = nullptr;
    const int ret = ReadBytes(data, static_cast<unsigned long>(size), end, p);
    if (ret != DLMS_ERROR_CODE_OK) {
        return ret;
    }
    count = static_cast<unsigned long>(ReadBigEndian(p, size));
    guard.Keep();
    return DLMS_ERROR_CODE_OK;
}

// On failure the buffer is cut back to its size on entry, so no partial value remains.
int Encode(CGXByteBuffer& data, const CGXDLMSVariant& value, DATETIME_SKIPS extraSkips)
{
    const unsigned long size = data.GetSize();
    const int ret = EncodeValue(data, value, extraSkips);
    if (ret != DLMS_ERROR_CODE_OK) {
        data.SetSize(size);
    }
    return ret;
}

// NONE means the value is encoded with its own type. Otherwise it is first converted with
// ChangeType, and a failed conversion writes nothing.
int Encode(CGXByteBuffer& data, DLMS_DATA_TYPE type, const CGXDLMSVariant& value, DATETIME_SKIPS extraSkips)
{
    if (type == DLMS_DATA_TYPE_NONE) {
        return Encode(data, value, extraSkips);
    }
    CGXDLMSVariant converted;
    const int ret = value.ChangeType(type, converted, extraSkips);
    if (ret != DLMS_ERROR_CODE_OK) {
        return ret;
    }
    return Encode(data, converted, extraSkips);
}

// The guard keeps the position after the value on success and rewinds to the tag otherwise; value
// changes only on success.
int Decode(CGXByteBuffer& data, CGXDLMSVariant& value, DataEnd end)
{
    PositionGuard guard(data);
    const int ret = DecodeValue(data, value, end, 0);
    if (ret == DLMS_ERROR_CODE_OK) {
        guard.Keep();
    }
    return ret;
}

// Works like Decode, but the type comes from the caller instead of a leading tag.
int DecodeContent(CGXByteBuffer& data, DLMS_DATA_TYPE type, CGXDLMSVariant& value, DataEnd end)
{
    PositionGuard guard(data);
    const int ret = DecodeContentAt(data, type, value, end, 0);
    if (ret == DLMS_ERROR_CODE_OK) {
        guard.Keep();
    }
    return ret;
}

// The value's own skip mask is widened by extraSkips, so a caller can blank fields such as the
// deviation without changing value.
int EncodeDateTime(CGXByteBuffer& data, const CGXDateTime& value, DATETIME_SKIPS extraSkips)
{
    unsigned char bytes[12];
    if (!DateTimeBytes(value, value.GetSkip() | extraSkips, bytes)) {
        return DLMS_ERROR_CODE_INVALID_DATE_TIME;
    }
    data.Set(bytes, 12);
    return DLMS_ERROR_CODE_OK;
}

int EncodeDate(CGXByteBuffer& data, const CGXDateTime& value)
{
    // Only the date fields are checked: a date built from a date-time may carry any time.
    unsigned char bytes[12];
    const DATETIME_SKIPS skip = value.GetSkip()
        | static_cast<DATETIME_SKIPS>(DATETIME_SKIPS_HOUR | DATETIME_SKIPS_MINUTE | DATETIME_SKIPS_SECOND
                                      | DATETIME_SKIPS_MS | DATETIME_SKIPS_DEVITATION | DATETIME_SKIPS_STATUS);
    if (!DateTimeBytes(value, skip, bytes)) {
        return DLMS_ERROR_CODE_INVALID_DATE_TIME;
    }
    // Only the date part, bytes 0 to 4, is written.
    data.Set(bytes, 5);
    return DLMS_ERROR_CODE_OK;
}

int EncodeTime(CGXByteBuffer& data, const CGXDateTime& value)
{
    unsigned char bytes[12];
    const DATETIME_SKIPS skip = value.GetSkip()
        | static_cast<DATETIME_SKIPS>(kDateFields | DATETIME_SKIPS_DAYOFWEEK | DATETIME_SKIPS_DEVITATION
                                      | DATETIME_SKIPS_STATUS);
    if (!DateTimeBytes(value, skip, bytes)) {
        return DLMS_ERROR_CODE_INVALID_DATE_TIME;
    }
    // Bytes 5 to 8 are hour, minute, second and hundredths.
    data.Set(bytes + 5, 4);
    return DLMS_ERROR_CODE_OK;
}

// ReadBytes leaves the position unchanged on a shortage, so value is set only once all 12 bytes
// are there.
int DecodeDateTime(CGXByteBuffer& data, CGXDateTime& value, DataEnd end)
{
    const unsigned char* p = nullptr;
    const int ret = ReadBytes(data, 12, end, p);
    if (ret == DLMS_ERROR_CODE_OK) {
        value = FromFields(p, p + 5, true, p + 9);
    }
    return ret;
}

int DecodeDate(CGXByteBuffer& data, CGXDateTime& value, DataEnd end)
{
    const unsigned char* p = nullptr;
    const int ret = ReadBytes(data, 5, end, p);
    if (ret == DLMS_ERROR_CODE_OK) {
        value = FromFields(p, nullptr, false, nullptr);
    }
    return ret;
}

int DecodeTime(CGXByteBuffer& data, CGXDateTime& value, DataEnd end)
{
    const unsigned char* p = nullptr;
    const int ret = ReadBytes(data, 4, end, p);
    if (ret == DLMS_ERROR_CODE_OK) {
        value = FromFields(nullptr, p, false, nullptr);
    }
    return ret;
}

// Builds a date or time from the raw bytes of an octet string. 12 bytes serve all three expected
// types, and a full date-time is narrowed through CGXDate or CGXTime; 5 bytes serve a date or a
// date-time; 4 bytes serve only a time. Any other pairing, or a null pointer, returns
// INVALID_PARAMETER and leaves value as it was.
int DateTimeFromBytes(const unsigned char* bytes, unsigned long count, DLMS_DATA_TYPE expected, CGXDateTime& value)
{
    if (bytes == nullptr) {
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    }
    if (count == 12 && (expected == DLMS_DATA_TYPE_DATETIME || expected == DLMS_DATA_TYPE_DATE
                        || expected == DLMS_DATA_TYPE_TIME)) {
        const CGXDateTime full = FromFields(bytes, bytes + 5, true, bytes + 9);
        if (expected == DLMS_DATA_TYPE_DATE) {
            value = CGXDate(full);
        } else if (expected == DLMS_DATA_TYPE_TIME) {
            value = CGXTime(full);
        } else {
            value = full;
        }
        return DLMS_ERROR_CODE_OK;
    }
    if (count == 5 && (expected == DLMS_DATA_TYPE_DATE || expected == DLMS_DATA_TYPE_DATETIME)) {
        value = FromFields(bytes, nullptr, false, nullptr);
        return DLMS_ERROR_CODE_OK;
    }
    if (count == 4 && expected == DLMS_DATA_TYPE_TIME) {
        value = FromFields(nullptr, bytes, false, nullptr);
        return DLMS_ERROR_CODE_OK;
    }
    return DLMS_ERROR_CODE_INVALID_PARAMETER;
}

} // namespace dlms::axdr
