#include "dlms/codec/cgxdlmsvariant.h"

#include "dlms/codec/axdr.h"
#include "dlms/codec/errorcodes.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>

namespace {

// An integer of any A-XDR integer tag without loss: the signed value when negative, else the unsigned one.
struct Integral {
    // When negative is true the value is in s and u stays 0; otherwise the value is in u and s
    // stays 0. Equals compares all three fields, so it depends on this split.
    bool negative = false;
    int64_t s = 0;
    uint64_t u = 0;
};

// Non-negative input goes to u, so a signed 5 and an unsigned 5 give the same Integral.
Integral FromSigned(int64_t v)
{
    Integral i;
    if (v < 0) {
        i.negative = true;
        i.s = v;
    } else {
        i.u = static_cast<uint64_t>(v);
    }
    return i;
}

Integral FromUnsigned(uint64_t v)
{
    Integral i;
    i.u = v;
    return i;
}

bool IsIntegerTag(DLMS_DATA_TYPE t)
{
    switch (t) {
    case DLMS_DATA_TYPE_INT8:
    case DLMS_DATA_TYPE_INT16:
    case DLMS_DATA_TYPE_INT32:
    case DLMS_DATA_TYPE_INT64:
    case DLMS_DATA_TYPE_UINT8:
    case DLMS_DATA_TYPE_UINT16:
    case DLMS_DATA_TYPE_UINT32:
    case DLMS_DATA_TYPE_UINT64:
    case DLMS_DATA_TYPE_ENUM:
    case DLMS_DATA_TYPE_BCD:
        return true;
    default:
        return false;
    }
}

bool IsText(DLMS_DATA_TYPE t)
{
    return t == DLMS_DATA_TYPE_STRING || t == DLMS_DATA_TYPE_STRING_UTF8;
}

bool IsDateTimeTag(DLMS_DATA_TYPE t)
{
    return t == DLMS_DATA_TYPE_DATETIME || t == DLMS_DATA_TYPE_DATE || t == DLMS_DATA_TYPE_TIME;
}

// The integer held by an integer, ENUM, BCD or BOOLEAN value; false for any other tag.
bool GetIntegral(const CGXDLMSVariant& v, Integral& out)
{
    // BOOLEAN counts as 1 or 0 here even though IsIntegerTag leaves it out, which lets ChangeType
    // turn true into an integer 1.
    switch (v.vt) {
    case DLMS_DATA_TYPE_BOOLEAN: out = FromUnsigned(v.boolVal ? 1 : 0); return true;
    case DLMS_DATA_TYPE_INT8: out = FromSigned(v.cVal); return true;
    case DLMS_DATA_TYPE_INT16: out = FromSigned(v.iVal); return true;
    case DLMS_DATA_TYPE_INT32: out = FromSigned(v.lVal); return true;
    case DLMS_DATA_TYPE_INT64: out = FromSigned(v.llVal); return true;
    case DLMS_DATA_TYPE_UINT8:
    // ENUM and BCD keep their byte in bVal just like UINT8, so both read as 0..255.
    case DLMS_DATA_TYPE_ENUM:
    case DLMS_DATA_TYPE_BCD: out = FromUnsigned(v.bVal); return true;
    case DLMS_DATA_TYPE_UINT16: out = FromUnsigned(v.uiVal); return true;
    case DLMS_DATA_TYPE_UINT32: out = FromUnsigned(v.ulVal); return true;
    case DLMS_DATA_TYPE_UINT64: out = FromUnsigned(v.ullVal); return true;
    default: return false;
    }
}

// Puts i into out under the integer type t, or returns false when it lies outside t's range.
bool MakeIntegral(DLMS_DATA_TYPE t, const Integral& i, CGXDLMSVariant& out)
{
    // min stays 0 for unsigned targets, so every negative Integral fails the range test below.
    int64_t min = 0;
    uint64_t max = 0;
    switch (t) {
    case DLMS_DATA_TYPE_INT8: min = INT8_MIN; max = INT8_MAX; break;
    case DLMS_DATA_TYPE_INT16: min = INT16_MIN; max = INT16_MAX; break;
    case DLMS_DATA_TYPE_INT32: min = INT32_MIN; max = INT32_MAX; break;
    case DLMS_DATA_TYPE_INT64: min = INT64_MIN; max = INT64_MAX; break;
    case DLMS_DATA_TYPE_UINT8:
    case DLMS_DATA_TYPE_ENUM:
    case DLMS_DATA_TYPE_BCD: max = UINT8_MAX; break;
    case DLMS_DATA_TYPE_UINT16: max = UINT16_MAX; break;
    case DLMS_DATA_TYPE_UINT32: max = UINT32_MAX; break;
    case DLMS_DATA_TYPE_UINT64: max = UINT64_MAX; break;
    default: return false;
    }
    // For INT8, 200 arrives as u=200 > 127 and -129 arrives as s=-129 < -128, so both are
    // rejected. For UINT8, -1 has s below min 0 and is rejected too.
    if (i.negative ? i.s < min : i.u > max) {
        return false;
    }
    // Only signed targets read s, and their max keeps u inside the int64 range before the cast.
    const int64_t s = i.negative ? i.s : static_cast<int64_t>(i.u);
    CGXDLMSVariant result = CGXDLMSVariant::Make(t);
    switch (t) {
    case DLMS_DATA_TYPE_INT8: result.cVal = static_cast<signed char>(s); break;
    case DLMS_DATA_TYPE_INT16: result.iVal = static_cast<short>(s); break;
    case DLMS_DATA_TYPE_INT32: result.lVal = static_cast<int32_t>(s); break;
    case DLMS_DATA_TYPE_INT64: result.llVal = s; break;
    case DLMS_DATA_TYPE_UINT8:
    case DLMS_DATA_TYPE_ENUM:
    case DLMS_DATA_TYPE_BCD: result.bVal = static_cast<unsigned char>(i.u); break;
    case DLMS_DATA_TYPE_UINT16: result.uiVal = static_cast<unsigned short>(i.u); break;
    case DLMS_DATA_TYPE_UINT32: result.ulVal = static_cast<uint32_t>(i.u); break;
    default: result.ullVal = i.u; break;
    }
    // out is written only after the range check passes, so a false return leaves it as it was.
    out = std::move(result);
    return true;
}

// Rounds to the nearest integer, halves away from zero; false for NaN, infinity or beyond 64 bits.
bool RoundToIntegral(double d, Integral& out)
{
    if (!std::isfinite(d)) {
        return false;
    }
    // std::round takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3. A result of -0.0
    // fails r < 0 and becomes unsigned 0.
    const double r = std::round(d);
    if (r < 0) {
        // The bounds are -2^63 and 2^64, and both are exact doubles. -2^63 itself is kept as
        // INT64_MIN, while 2^64 and above are rejected because uint64_t cannot hold them.
        if (r < -9223372036854775808.0) {
            return false;
        }
        out = FromSigned(static_cast<int64_t>(r));
        return true;
    }
    if (r >= 18446744073709551616.0) {
        return false;
    }
    out = FromUnsigned(static_cast<uint64_t>(r));
    return true;
}

std::string Trimmed(const std::string& text)
{
    // Only space, tab, CR and LF are stripped. A string made only of these yields an empty string,
    // which both parsers reject.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return std::string();
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A whole decimal integer ("-12", "+7"), independent of the locale.
bool ParseIntegral(const std::string& text, Integral& out)
{
    const std::string t = Trimmed(text);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    // An empty string or a lone sign has no digits and fails.
    if (i == t.size()) {
        return false;
    }
    uint64_t magnitude = 0;
    for (; i < t.size(); ++i) {
        // Any non-digit fails, so "1.5", "0x10" and inner spaces are rejected here; ChangeType
        // then tries ParseDouble on text.
        if (t[i] < '0' || t[i] > '9') {
            return false;
        }
        const unsigned digit = static_cast<unsigned>(t[i] - '0');
        // The check rejects before multiplying. With magnitude 1844674407370955161 and digit 6,
        // (UINT64_MAX - 6) / 10 is 1844674407370955160, so "18446744073709551616" fails, while
        // "18446744073709551615" is accepted.
        if (magnitude > (UINT64_MAX - digit) / 10) {
            return false;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (!negative) {
        out = FromUnsigned(magnitude);
        return true;
    }
    // The largest negative magnitude is 2^63, which the unsigned negation below turns into
    // INT64_MIN. "-0" is stored as unsigned 0, so negative still means s < 0.
    if (magnitude > 9223372036854775808ull) {
        return false;
    }
    out = magnitude == 0 ? FromUnsigned(0) : FromSigned(static_cast<int64_t>(0 - magnitude));
    return true;
}

// A whole decimal number in C notation, independent of the locale the application runs in.
bool ParseDouble(const std::string& text, double& out)
{
    const std::string t = Trimmed(text);
    if (t.empty()) {
        return false;
    }
    std::istringstream stream(t);
    // The classic locale fixes '.' as the decimal point whatever the global locale is.
    stream.imbue(std::locale::classic());
    double d = 0;
    stream >> d;
    // The stream must reach eof, so trailing text fails: "1.5" and "1e3" parse, but "1.5x" and
    // "1,5" do not.
    if (stream.fail() || !stream.eof()) {
        return false;
    }
    out = d;
    return true;
}

// Prints in fixed notation with six decimals, then drops trailing zeros and a bare dot. For
// example, 2.5 gives "2.500000" and then "2.5", and 3.0 gives "3". Digits past the sixth decimal
// are lost, so 1e-7 prints as "0".
std::string FormatDouble(double d)
{
    if (std::isnan(d)) {
        return "NaN";
    }
    if (std::isinf(d)) {
        return d < 0 ? "-Infinity" : "Infinity";
    }
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream.setf(std::ios::fixed);
    stream.precision(6);
    stream << d;
    std::string text = stream.str();
    const auto dot = text.find('.');
    if (dot != std::string::npos) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    // -1e-7 prints as "-0.000000", which trims to "-0" and is then shown as "0".
    if (text == "-0") {
        text = "0";
    }
    return text;
}

// The double nearest to the shortest decimal that reads back as f: 50.4f prints as "50.4", not as
// the "50.400002" its binary value would give.
double FloatAsDecimal(float f)
{
    if (!std::isfinite(f)) {
        return f;
    }
    char text[64];
    // to_chars on a float writes the shortest text that reads back as that float, and from_chars
    // reads that text into a double. If parsing fails, d keeps the plain widened value.
    const auto written = std::to_chars(text, text + sizeof text, f);
    double d = f;
    std::from_chars(text, written.ptr, d);
    return d;
}

} // namespace

CGXDLMSVariant::CGXDLMSVariant()
{
    ullVal = 0;
}

CGXDLMSVariant::CGXDLMSVariant(bool value)
    : vt(DLMS_DATA_TYPE_BOOLEAN)
{
    ullVal = 0;
    boolVal = value;
}

// A plain char is stored as INT8 through signed char, whatever the platform's char signedness is.
CGXDLMSVariant::CGXDLMSVariant(char value)
    : CGXDLMSVariant(static_cast<signed char>(value))
{
}

CGXDLMSVariant::CGXDLMSVariant(signed char value)
    : vt(DLMS_DATA_TYPE_INT8)
{
    ullVal = 0;
    cVal = value;
}

CGXDLMSVariant::CGXDLMSVariant(unsigned char value)
    : vt(DLMS_DATA_TYPE_UINT8)
{
    ullVal = 0;
    bVal = value;
}

CGXDLMSVariant::CGXDLMSVariant(short value)
    : vt(DLMS_DATA_TYPE_INT16)
{
    ullVal = 0;
    iVal = value;
}

CGXDLMSVariant::CGXDLMSVariant(unsigned short value)
    : vt(DLMS_DATA_TYPE_UINT16)
{
    ullVal = 0;
    uiVal = value;
}

CGXDLMSVariant::CGXDLMSVariant(int value)
    : vt(DLMS_DATA_TYPE_INT32)
{
    ullVal = 0;
    lVal = value;
}

// A long is stored as INT32 through int; the cast keeps only what int can hold.
CGXDLMSVariant::CGXDLMSVariant(long value)
    : CGXDLMSVariant(static_cast<int>(value))
{
}

CGXDLMSVariant::CGXDLMSVariant(unsigned int value)
    : vt(DLMS_DATA_TYPE_UINT32)
{
    ullVal = 0;
    ulVal = value;
}

// An unsigned long is stored as UINT32 through unsigned int; the cast keeps only what that type
// can hold.
CGXDLMSVariant::CGXDLMSVariant(unsigned long value)
    : CGXDLMSVariant(static_cast<unsigned int>(value))
{
}

CGXDLMSVariant::CGXDLMSVariant(long long value)
    : vt(DLMS_DATA_TYPE_INT64)
{
    llVal = value;
}

CGXDLMSVariant::CGXDLMSVariant(unsigned long long value)
    : vt(DLMS_DATA_TYPE_UINT64)
{
    ullVal = value;
}

CGXDLMSVariant::CGXDLMSVariant(float value)
    : vt(DLMS_DATA_TYPE_FLOAT32)
{
    ullVal = 0;
    fltVal = value;
}

CGXDLMSVariant::CGXDLMSVariant(double value)
    : vt(DLMS_DATA_TYPE_FLOAT64)
{
    dblVal = value;
}

CGXDLMSVariant::CGXDLMSVariant(const std::string& value)
    : vt(DLMS_DATA_TYPE_STRING)
    , strVal(value)
{
    ullVal = 0;
}

// A null pointer gives an empty STRING and is never read.
CGXDLMSVariant::CGXDLMSVariant(const char* value)
    : vt(DLMS_DATA_TYPE_STRING)
    , strVal(value != nullptr ? value : "")
{
    ullVal = 0;
}

CGXDLMSVariant::CGXDLMSVariant(const CGXByteBuffer& value)
    : vt(DLMS_DATA_TYPE_OCTET_STRING)
    , byteArr(value.GetBytes())
{
    ullVal = 0;
}

CGXDLMSVariant::CGXDLMSVariant(const unsigned char* value, int count)
    : CGXDLMSVariant(value, count, DLMS_DATA_TYPE_OCTET_STRING)
{
}

// Text tags keep the bytes in strVal under the given tag. Every other tag, including integer ones,
// yields an OCTET_STRING copy in byteArr. A null pointer, or a count of 0 or less, gives an empty
// value.
CGXDLMSVariant::CGXDLMSVariant(const unsigned char* value, int count, DLMS_DATA_TYPE type)
{
    ullVal = 0;
    const size_t n = value != nullptr && count > 0 ? static_cast<size_t>(count) : 0;
    if (IsText(type)) {
        vt = type;
        strVal.assign(reinterpret_cast<const char*>(value), n);
    } else {
        vt = DLMS_DATA_TYPE_OCTET_STRING;
        byteArr.assign(value, value + n);
    }
}

// DATETIME, DATE and TIME share the dateTime field; only vt decides which parts ToString prints.
CGXDLMSVariant::CGXDLMSVariant(const CGXDateTime& value)
    : vt(DLMS_DATA_TYPE_DATETIME)
    , dateTime(value)
{
    ullVal = 0;
}

CGXDLMSVariant::CGXDLMSVariant(const CGXDate& value)
    : vt(DLMS_DATA_TYPE_DATE)
    , dateTime(value)
{
    ullVal = 0;
}

CGXDLMSVariant::CGXDLMSVariant(const CGXTime& value)
    : vt(DLMS_DATA_TYPE_TIME)
    , dateTime(value)
{
    ullVal = 0;
}

// Starts from the default constructor, so the 64-bit field is zero before the caller sets the one
// field the tag uses.
CGXDLMSVariant CGXDLMSVariant::Make(DLMS_DATA_TYPE type)
{
    CGXDLMSVariant v;
    v.vt = type;
    return v;
}

CGXDLMSVariant CGXDLMSVariant::Enum(unsigned char value)
{
    CGXDLMSVariant v = Make(DLMS_DATA_TYPE_ENUM);
    v.bVal = value;
    return v;
}

void CGXDLMSVariant::Clear()
{
    vt = DLMS_DATA_TYPE_NONE;
    ullVal = 0;
    byteArr.clear();
    strVal.clear();
    Arr.clear();
}

// BOOLEAN, ENUM and BCD are not counted as numbers here; ChangeType adds them itself when it needs
// a numeric source.
bool CGXDLMSVariant::IsNumber() const
{
    switch (vt) {
    case DLMS_DATA_TYPE_INT8:
    case DLMS_DATA_TYPE_INT16:
    case DLMS_DATA_TYPE_INT32:
    case DLMS_DATA_TYPE_INT64:
    case DLMS_DATA_TYPE_UINT8:
    case DLMS_DATA_TYPE_UINT16:
    case DLMS_DATA_TYPE_UINT32:
    case DLMS_DATA_TYPE_UINT64:
    case DLMS_DATA_TYPE_FLOAT32:
    case DLMS_DATA_TYPE_FLOAT64:
        return true;
    default:
        return false;
    }
}

// Fixed-width tags give their byte width, strings and bit strings give the character count of
// strVal, and containers give their element count. A tag with no case gives 0.
int CGXDLMSVariant::GetSize() const
{
    switch (vt) {
    case DLMS_DATA_TYPE_NONE:
        return 0;
    case DLMS_DATA_TYPE_BOOLEAN:
    case DLMS_DATA_TYPE_INT8:
    case DLMS_DATA_TYPE_UINT8:
    case DLMS_DATA_TYPE_ENUM:
    case DLMS_DATA_TYPE_BCD:
        return 1;
    case DLMS_DATA_TYPE_INT16:
    case DLMS_DATA_TYPE_UINT16:
        return 2;
    case DLMS_DATA_TYPE_INT32:
    case DLMS_DATA_TYPE_UINT32:
    case DLMS_DATA_TYPE_FLOAT32:
        return 4;
    case DLMS_DATA_TYPE_INT64:
    case DLMS_DATA_TYPE_UINT64:
    case DLMS_DATA_TYPE_FLOAT64:
        return 8;
    case DLMS_DATA_TYPE_OCTET_STRING:
        return static_cast<int>(byteArr.size());
    case DLMS_DATA_TYPE_STRING:
    case DLMS_DATA_TYPE_STRING_UTF8:
    case DLMS_DATA_TYPE_BIT_STRING:
        return static_cast<int>(strVal.size());
    case DLMS_DATA_TYPE_DATETIME:
        return 12;
    case DLMS_DATA_TYPE_DATE:
        return 5;
    case DLMS_DATA_TYPE_TIME:
        return 4;
    case DLMS_DATA_TYPE_ARRAY:
    case DLMS_DATA_TYPE_STRUCTURE:
    case DLMS_DATA_TYPE_COMPACT_ARRAY:
        return static_cast<int>(Arr.size());
    }
    return 0;
}

// Integer tags widen exactly up to 2^53. Text that does not parse, and tags with no numeric
// meaning such as octet strings, give 0. A FLOAT32 returns its binary value, so 50.4f gives about
// 50.40000153, not the "50.4" that ToString shows.
double CGXDLMSVariant::ToDouble() const
{
    switch (vt) {
    case DLMS_DATA_TYPE_FLOAT32:
        return fltVal;
    case DLMS_DATA_TYPE_FLOAT64:
        return dblVal;
    case DLMS_DATA_TYPE_STRING:
    case DLMS_DATA_TYPE_STRING_UTF8: {
        double d = 0;
        return ParseDouble(strVal, d) ? d : 0;
    }
    default:
        break;
    }
    Integral i;
    if (!GetIntegral(*this, i)) {
        return 0;
    }
    return i.negative ? static_cast<double>(i.s) : static_cast<double>(i.u);
}

int CGXDLMSVariant::ToInteger() const
{
    switch (vt) {
    case DLMS_DATA_TYPE_FLOAT32:
    case DLMS_DATA_TYPE_FLOAT64:
    case DLMS_DATA_TYPE_STRING:
    case DLMS_DATA_TYPE_STRING_UTF8: {
        Integral i;
        // Integer text keeps its low 32 bits like the integer tags below, so "4294967295" gives
        // -1. Other text and floats are truncated toward zero and must fit in int32, so "3.9"
        // gives 3, -3.9 gives -3, 3e9 gives 0, and text that does not parse gives 0.
        if (IsText(vt) && ParseIntegral(strVal, i)) {
            return static_cast<int>(static_cast<uint32_t>(i.negative ? static_cast<uint64_t>(i.s) : i.u));
        }
        const double d = std::trunc(ToDouble());
        if (!std::isfinite(d) || d < INT32_MIN || d > INT32_MAX) {
            return 0;
        }
        return static_cast<int>(d);
    }
    default:
        break;
    }
    Integral i;
    if (!GetIntegral(*this, i)) {
        return 0;
    }
    // Wider values keep their low 32 bits, read as signed (0xFFFFFFFF gives -1).
    const uint64_t bits = i.negative ? static_cast<uint64_t>(i.s) : i.u;
    return static_cast<int>(static_cast<uint32_t>(bits));
}

std::string CGXDLMSVariant::ToString() const
{
    switch (vt) {
    case DLMS_DATA_TYPE_NONE:
        return std::string();
    case DLMS_DATA_TYPE_BOOLEAN:
        return boolVal ? "True" : "False";
    case DLMS_DATA_TYPE_FLOAT32:
        return FormatDouble(FloatAsDecimal(fltVal));
    case DLMS_DATA_TYPE_FLOAT64:
        return FormatDouble(dblVal);
    case DLMS_DATA_TYPE_OCTET_STRING:
        return CGXByteBuffer(byteArr).ToHexString();
    case DLMS_DATA_TYPE_STRING:
    case DLMS_DATA_TYPE_STRING_UTF8:
    case DLMS_DATA_TYPE_BIT_STRING:
        return strVal;
    case DLMS_DATA_TYPE_DATETIME:
        return dateTime.ToString();
    case DLMS_DATA_TYPE_DATE:
        return dateTime.ToDateString();
    case DLMS_DATA_TYPE_TIME:
        return dateTime.ToTimeString();
    case DLMS_DATA_TYPE_ARRAY:
    case DLMS_DATA_TYPE_STRUCTURE:
    // Containers print their elements recursively, as in "{1, 2}", and print "{}" when empty.
    case DLMS_DATA_TYPE_COMPACT_ARRAY: {
        std::string text = "{";
        for (size_t n = 0; n < Arr.size(); ++n) {
            if (n != 0) {
                text += ", ";
            }
            text += Arr[n].ToString();
        }
        return text + "}";
    }
    default:
        break;
    }
    // Integer tags print in decimal. Any other tag without a case above gives an empty string.
    Integral i;
    if (!GetIntegral(*this, i)) {
        return std::string();
    }
    return i.negative ? std::to_string(i.s) : std::to_string(i.u);
}

// Every failure returns DLMS_ERROR_CODE_INVALID_PARAMETER and leaves out unchanged; out is
// assigned only on success.
int CGXDLMSVariant::ChangeType(DLMS_DATA_TYPE type, CGXDLMSVariant& out, DATETIME_SKIPS extraSkips) const
{
    // A NONE target means keeping the value as it is, the same as asking for the current tag.
    if (type == DLMS_DATA_TYPE_NONE || type == vt) {
        out = *this;
        return DLMS_ERROR_CODE_OK;
    }
    // For integer targets, an integral source (BOOLEAN included) is used directly and a float is
    // rounded half away from zero. Text is read as an integer first and as a rounded decimal
    // second, and MakeIntegral then checks the range. So "12.6" to UINT8 gives 13, while "300" to
    // UINT8 fails.
    if (IsIntegerTag(type)) {
        Integral i;
        bool have = GetIntegral(*this, i);
        if (!have && (vt == DLMS_DATA_TYPE_FLOAT32 || vt == DLMS_DATA_TYPE_FLOAT64)) {
            have = RoundToIntegral(ToDouble(), i);
        } else if (!have && IsText(vt)) {
            double d = 0;
            have = ParseIntegral(strVal, i) || (ParseDouble(strVal, d) && RoundToIntegral(d, i));
        }
        if (have && MakeIntegral(type, i, out)) {
            return DLMS_ERROR_CODE_OK;
        }
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    }
    // numeric extends IsNumber with the one-byte tags that also carry a number.
    const bool numeric = IsNumber() || vt == DLMS_DATA_TYPE_BOOLEAN || vt == DLMS_DATA_TYPE_ENUM
        || vt == DLMS_DATA_TYPE_BCD;
    switch (type) {
    case DLMS_DATA_TYPE_BOOLEAN:
        if (!numeric) {
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        }
        // Any non-zero number converts to true, so 0.1 gives true; text sources are refused.
        out = CGXDLMSVariant(ToDouble() != 0);
        return DLMS_ERROR_CODE_OK;
    case DLMS_DATA_TYPE_FLOAT32:
    case DLMS_DATA_TYPE_FLOAT64: {
        double d = 0;
        if (numeric) {
            d = ToDouble();
        } else if (!IsText(vt) || !ParseDouble(strVal, d)) {
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        }
        if (type == DLMS_DATA_TYPE_FLOAT64) {
            out = CGXDLMSVariant(d);
            return DLMS_ERROR_CODE_OK;
        }
        // Only finite values larger than FLT_MAX in size are refused, such as 1e39. NaN and
        // infinities pass into the float unchanged.
        if (std::isfinite(d) && std::fabs(d) > FLT_MAX) {
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        }
        out = CGXDLMSVariant(static_cast<float>(d));
        return DLMS_ERROR_CODE_OK;
    }
    case DLMS_DATA_TYPE_OCTET_STRING: {
        CGXByteBuffer bytes;
        if (IsText(vt)) {
            // Text is read as hex digits through SetHexString, not copied as characters.
            if (bytes.SetHexString(strVal) != DLMS_ERROR_CODE_OK) {
                return DLMS_ERROR_CODE_INVALID_PARAMETER;
            }
        } else if (vt == DLMS_DATA_TYPE_DATETIME) {
            // Only DATETIME uses extraSkips; date and time sources are encoded without it.
            if (dlms::axdr::EncodeDateTime(bytes, dateTime, extraSkips) != DLMS_ERROR_CODE_OK) {
                return DLMS_ERROR_CODE_INVALID_PARAMETER;
            }
        } else if (vt == DLMS_DATA_TYPE_DATE) {
            if (dlms::axdr::EncodeDate(bytes, dateTime) != DLMS_ERROR_CODE_OK) {
                return DLMS_ERROR_CODE_INVALID_PARAMETER;
            }
        } else if (vt == DLMS_DATA_TYPE_TIME) {
            if (dlms::axdr::EncodeTime(bytes, dateTime) != DLMS_ERROR_CODE_OK) {
                return DLMS_ERROR_CODE_INVALID_PARAMETER;
            }
        } else {
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        }
        out = CGXDLMSVariant(bytes);
        return DLMS_ERROR_CODE_OK;
    }
    case DLMS_DATA_TYPE_STRING:
    case DLMS_DATA_TYPE_STRING_UTF8:
        if (IsText(vt)) {
            out = CGXDLMSVariant(strVal);
        } else if (vt == DLMS_DATA_TYPE_OCTET_STRING) {
            // Each octet byte becomes one character, with no check of the encoding.
            out = CGXDLMSVariant(std::string(byteArr.begin(), byteArr.end()));
        } else {
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        }
        // The tag is set after construction because the string constructor always tags STRING;
        // this is what lets STRING_UTF8 be requested.
        out.vt = type;
        return DLMS_ERROR_CODE_OK;
    case DLMS_DATA_TYPE_DATETIME:
    case DLMS_DATA_TYPE_DATE:
    case DLMS_DATA_TYPE_TIME: {
        CGXDLMSVariant result = Make(type);
        if (IsDateTimeTag(vt)) {
            // Between the three date tags the dateTime field is copied whole and only the tag
            // changes, so the new tag decides what ToString prints.
            result.dateTime = dateTime;
        } else if (vt != DLMS_DATA_TYPE_OCTET_STRING
                   || dlms::axdr::DateTimeFromBytes(byteArr.data(), static_cast<unsigned long>(byteArr.size()),
                                                    type, result.dateTime)
                       != DLMS_ERROR_CODE_OK) {
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        }
        out = std::move(result);
        return DLMS_ERROR_CODE_OK;
    }
    // The remaining targets, such as arrays, structures and bit strings, have no conversion.
    default:
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    }
}

bool CGXDLMSVariant::Equals(const CGXDLMSVariant& other) const
{
    // The tags must match, so INT8 5 and UINT8 5 are not equal.
    if (vt != other.vt) {
        return false;
    }
    switch (vt) {
    case DLMS_DATA_TYPE_NONE:
        return true;
    case DLMS_DATA_TYPE_BOOLEAN:
        return boolVal == other.boolVal;
    case DLMS_DATA_TYPE_FLOAT32:
        // Floats compare with ==, so NaN never equals itself and 0.0 equals -0.0.
        return fltVal == other.fltVal;
    case DLMS_DATA_TYPE_FLOAT64:
        return dblVal == other.dblVal;
    case DLMS_DATA_TYPE_OCTET_STRING:
        return byteArr == other.byteArr;
    case DLMS_DATA_TYPE_STRING:
    case DLMS_DATA_TYPE_STRING_UTF8:
    case DLMS_DATA_TYPE_BIT_STRING:
        return strVal == other.strVal;
    case DLMS_DATA_TYPE_DATETIME:
    case DLMS_DATA_TYPE_DATE:
    case DLMS_DATA_TYPE_TIME:
        return dateTime == other.dateTime;
    case DLMS_DATA_TYPE_ARRAY:
    case DLMS_DATA_TYPE_STRUCTURE:
    case DLMS_DATA_TYPE_COMPACT_ARRAY:
        return Arr == other.Arr;
    default:
        break;
    }
    // Integer, ENUM and BCD tags compare through Integral, whose sign split allows all three
    // fields to be compared.
    Integral a;
    Integral b;
    GetIntegral(*this, a);
    GetIntegral(other, b);
    return a.negative == b.negative && a.s == b.s && a.u == b.u;
}
