/*
 * Converts simulator values between tagged A-XDR bytes, the typed JSON of meter files and display
 * text. The factories set a tag together with a number, a double, a byte string or a child list.
 * encode writes the tag byte and then content that is either length-prefixed or fixed-size
 * big-endian; decode reverses this recursively. fixedSize decides how many content bytes each
 * scalar or date tag takes. fromJson chooses a factory from the "type" name through tagNames,
 * which nameOfTag reads in the other direction.
 */
#include "sim/axdrvalue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <cmath>
#include <cstring>

namespace {

struct TagName {
    const char* name;
    AxdrValue::Tag tag;
};

// Both lookups scan this table in order. Each tag and each name appears once, so tagFromName and
// nameOfTag map one-to-one.
const TagName tagNames[] = {
    {"null", AxdrValue::Null}, {"array", AxdrValue::Array}, {"structure", AxdrValue::Structure},
    {"boolean", AxdrValue::Boolean}, {"bitstring", AxdrValue::BitString}, {"int32", AxdrValue::Int32},
    {"uint32", AxdrValue::UInt32}, {"octetstring", AxdrValue::OctetString},
    {"string", AxdrValue::VisibleString}, {"utf8", AxdrValue::Utf8String}, {"bcd", AxdrValue::Bcd},
    {"int8", AxdrValue::Int8}, {"int16", AxdrValue::Int16}, {"uint8", AxdrValue::UInt8},
    {"uint16", AxdrValue::UInt16}, {"int64", AxdrValue::Int64}, {"uint64", AxdrValue::UInt64},
    {"enum", AxdrValue::Enum}, {"float32", AxdrValue::Float32}, {"float64", AxdrValue::Float64},
    {"datetime", AxdrValue::DateTime}, {"date", AxdrValue::Date}, {"time", AxdrValue::Time},
};

// Content byte count after the tag for scalar and date tags. Lists, strings and any tag the switch
// doesn't know get -1, which decode's default case treats as an unknown encoding.
int fixedSize(AxdrValue::Tag tag)
{
    switch (tag) {
    case AxdrValue::Null: return 0;
    case AxdrValue::Boolean: case AxdrValue::Bcd: case AxdrValue::Int8: case AxdrValue::UInt8:
    case AxdrValue::Enum: return 1;
    case AxdrValue::Int16: case AxdrValue::UInt16: return 2;
    case AxdrValue::Int32: case AxdrValue::UInt32: case AxdrValue::Float32: case AxdrValue::Time: return 4;
    case AxdrValue::Date: return 5;
    case AxdrValue::Int64: case AxdrValue::UInt64: case AxdrValue::Float64: return 8;
    case AxdrValue::DateTime: return 12;
    default: return -1;
    }
}

// Tags whose content decode sign-extends from its width. Int64 already fills the qint64, so it
// needs no extension.
bool isSigned(AxdrValue::Tag tag)
{
    return tag == AxdrValue::Int8 || tag == AxdrValue::Int16 || tag == AxdrValue::Int32
        || tag == AxdrValue::Int64;
}

}

AxdrValue AxdrValue::integer(Tag tag, qint64 value)
{
    AxdrValue v;
    v.valueTag = tag;
    v.number = value;
    v.floating = double(value);
    return v;
}

// number is truncated toward zero, so 2.7 gives 2. toInteger on a float tag instead rounds
// floating and gives 3.
AxdrValue AxdrValue::real(Tag tag, double value)
{
    AxdrValue v;
    v.valueTag = tag;
    v.floating = value;
    v.number = qint64(value);
    return v;
}

AxdrValue AxdrValue::bytes(Tag tag, const QByteArray& value)
{
    AxdrValue v;
    v.valueTag = tag;
    v.data = value;
    return v;
}

AxdrValue AxdrValue::list(Tag tag, const QVector<AxdrValue>& items)
{
    AxdrValue v;
    v.valueTag = tag;
    v.children = items;
    return v;
}

// Dotted text such as "1.0.1.8.0.255" becomes the six octets 01 00 01 08 00 FF through
// logicalNameBytes.
AxdrValue AxdrValue::logicalName(const QString& text)
{
    return bytes(OctetString, logicalNameBytes(text));
}

// The year is split big-endian, so 2030 gives 07 EE. The fifth byte is Qt's dayOfWeek (1 for
// Monday up to 7). The result is tagged OctetString, not DateTime, so encode puts a length byte of
// 12 in front of it.
AxdrValue AxdrValue::dateTime(const QDateTime& local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    QByteArray b;
    b.append(char(d.year() >> 8)).append(char(d.year() & 0xFF)).append(char(d.month()))
        .append(char(d.day())).append(char(d.dayOfWeek())).append(char(t.hour()))
        .append(char(t.minute())).append(char(t.second())).append(char(0))
        .append(char(0x80)).append(char(0x00)).append(char(0xFF));
    return bytes(OctetString, b);
}

// True for Boolean, Bcd, Enum and the integer and float tags. False for Null, lists, strings and
// the three date tags.
bool AxdrValue::isNumber() const
{
    return fixedSize(valueTag) >= 0 && valueTag != Null && valueTag != DateTime && valueTag != Date
        && valueTag != Time;
}

// Float tags round half away from zero through llround, so 2.5 gives 3 and -2.5 gives -3. Other
// tags return the stored integer.
qint64 AxdrValue::toInteger() const
{
    if (valueTag == Float32 || valueTag == Float64)
        return qint64(std::llround(floating));
    return number;
}

// UInt64 reads the stored bits as unsigned, so all-ones bits give about 1.8e19 rather than -1.
double AxdrValue::toDouble() const
{
    if (valueTag == Float32 || valueTag == Float64)
        return floating;
    if (valueTag == UInt64)
        return double(quint64(number));
    return double(number);
}

QByteArray AxdrValue::encode() const
{
    QByteArray out;
    encode(out);
    return out;
}

// Lengths below 128 take one byte. Larger ones get a 0x81 or 0x82 prefix and then one or two
// bytes, so 200 gives 81 C8 and 300 gives 82 01 2C. From 65536 up, four bytes follow 0x84.
void AxdrValue::encodeLength(QByteArray& out, int length)
{
    if (length < 0x80) {
        out.append(char(length));
    } else if (length < 0x100) {
        out.append(char(0x81)).append(char(length));
    } else if (length < 0x10000) {
        out.append(char(0x82)).append(char(length >> 8)).append(char(length & 0xFF));
    } else {
        out.append(char(0x84));
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((length >> shift) & 0xFF));
    }
}

// Accepts a single short-form byte, or 0x80|count followed by count big-endian bytes with count
// from 1 to 4. pos moves only on success. Values above 0x7FFFFFFF are refused because length is an
// int.
bool AxdrValue::decodeLength(const QByteArray& in, int& pos, int& length)
{
    if (pos >= in.size())
        return false;
    const quint8 first = quint8(in[pos]);
    if (first < 0x80) {
        length = first;
        ++pos;
        return true;
    }
    const int count = first & 0x7F;
    if (count == 0 || count > 4 || pos + 1 + count > in.size())
        return false;
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | quint8(in[pos + 1 + i]);
    if (value > 0x7FFFFFFF)
        return false;
    length = int(value);
    pos += 1 + count;
    return true;
}

// The tag byte goes first, then the content chosen by tag. Lists recurse, so a structure's bytes
// are its count followed by its children's encodings in order.
void AxdrValue::encode(QByteArray& out) const
{
    out.append(char(valueTag));
    switch (valueTag) {
    case Array: case Structure:
        encodeLength(out, children.size());
        for (const AxdrValue& child : children)
            child.encode(out);
        return;
    case OctetString: case VisibleString: case Utf8String:
        encodeLength(out, data.size());
        out.append(data);
        return;
    case BitString:
        // The length counts bits, always in whole bytes, so 2 data bytes give 16. decode rounds a
        // bit count back up to bytes.
        encodeLength(out, data.size() * 8);
        out.append(data);
        return;
    case DateTime: case Date: case Time:
        // Date tags always emit exactly fixedSize bytes. Short data is padded with 0xFF and long
        // data is cut, so a 5-byte DateTime gets seven 0xFF bytes appended.
        out.append(data.leftJustified(fixedSize(valueTag), char(0xFF), true));
        return;
    case Boolean:
        // Any nonzero number encodes as 1.
        out.append(char(number ? 1 : 0));
        return;
    case Float32: {
        // The value is narrowed to float first, then its IEEE bits are written most significant
        // byte first.
        const float f = float(floating);
        quint32 bits;
        std::memcpy(&bits, &f, 4);
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((bits >> shift) & 0xFF));
        return;
    }
    case Float64: {
        quint64 bits;
        std::memcpy(&bits, &floating, 8);
        for (int shift = 56; shift >= 0; shift -= 8)
            out.append(char((bits >> shift) & 0xFF));
        return;
    }
    default: {
        // Writes the low size bytes of number big-endian, so Int16 -2 gives FF FE. The size > 0
        // test makes Null write nothing after its tag; an unknown tag's -1 also writes nothing.
        const int size = fixedSize(valueTag);
        for (int shift = (size - 1) * 8; size > 0 && shift >= 0; shift -= 8)
            out.append(char((quint64(number) >> shift) & 0xFF));
        return;
    }
    }
}

// Works on a local cursor p and a local value. out and pos are assigned only after everything
// succeeded, so a failure anywhere, including inside a nested child, leaves both as they were.
bool AxdrValue::decode(const QByteArray& in, int& pos, AxdrValue& out)
{
    int p = pos;
    if (p >= in.size())
        return false;
    AxdrValue v;
    v.valueTag = Tag(quint8(in[p++]));
    switch (v.valueTag) {
    case Array: case Structure: {
        int count = 0;
        if (!decodeLength(in, p, count))
            return false;
        // Every child reads from the shared cursor, so one truncated child fails the whole list.
        for (int i = 0; i < count; ++i) {
            AxdrValue child;
            if (!decode(in, p, child))
                return false;
            v.children.append(child);
        }
        break;
    }
    case OctetString: case VisibleString: case Utf8String: case BitString: {
        int length = 0;
        if (!decodeLength(in, p, length))
            return false;
        if (v.valueTag == BitString)
            length = (length + 7) / 8;
        // Compares against the remaining bytes rather than computing p + length, so a decoded
        // length near 0x7FFFFFFF cannot overflow the sum.
        if (length > in.size() - p)
            return false;
        v.data = in.mid(p, length);
        p += length;
        break;
    }
    case DateTime: case Date: case Time: {
        const int size = fixedSize(v.valueTag);
        if (size > in.size() - p)
            return false;
        v.data = in.mid(p, size);
        p += size;
        break;
    }
    default: {
        const int size = fixedSize(v.valueTag);
        // A negative size rejects tag bytes outside the scalar set, for example 7 or 30; this is
        // how unknown encodings fail.
        if (size < 0 || size > in.size() - p)
            return false;
        quint64 raw = 0;
        for (int i = 0; i < size; ++i)
            raw = (raw << 8) | quint8(in[p + i]);
        p += size;
        if (v.valueTag == Float32) {
            const quint32 bits = quint32(raw);
            float f;
            std::memcpy(&f, &bits, 4);
            v.floating = f;
        } else if (v.valueTag == Float64) {
            std::memcpy(&v.floating, &raw, 8);
        } else if (isSigned(v.valueTag) && size < 8) {
            // Sign extension by xor and subtract. For Int8 raw 0xFE, the sign is 0x80, 0xFE ^ 0x80
            // gives 0x7E, and 0x7E - 0x80 wraps to -2.
            const quint64 sign = quint64(1) << (size * 8 - 1);
            v.number = qint64((raw ^ sign) - sign);
        } else {
            v.number = qint64(raw);
        }
        // Keeps floating in step with number for integer tags, as integer() does.
        if (v.valueTag != Float32 && v.valueTag != Float64)
            v.floating = v.toDouble();
        break;
    }
    }
    out = v;
    pos = p;
    return true;
}

bool AxdrValue::tagFromName(const QString& name, Tag& tag)
{
    for (const TagName& entry : tagNames) {
        if (name == QLatin1String(entry.name)) {
            tag = entry.tag;
            return true;
        }
    }
    return false;
}

QString AxdrValue::nameOfTag(Tag tag)
{
    for (const TagName& entry : tagNames) {
        if (entry.tag == tag)
            return QLatin1String(entry.name);
    }
    return QString();
}

// For Array and Structure it recurses and stops at the first failing child, leaving that child's
// message in error. A "value" that isn't an array yields an empty list. OctetString and BitString
// take, in this order, "ascii", "ln", "datetime", and otherwise hex in "value".
bool AxdrValue::fromJson(const QJsonValue& json, AxdrValue& out, QString& error)
{
    if (!json.isObject()) {
        error = QStringLiteral("a value must be an object with \"type\" and \"value\"");
        return false;
    }
    const QJsonObject o = json.toObject();
    Tag tag;
    if (!tagFromName(o.value("type").toString(), tag)) {
        error = QStringLiteral("unknown type \"%1\"").arg(o.value("type").toString());
        return false;
    }
    const QJsonValue value = o.value("value");
    if (tag == Array || tag == Structure) {
        QVector<AxdrValue> items;
        for (const QJsonValue& item : value.toArray()) {
            AxdrValue child;
            if (!fromJson(item, child, error))
                return false;
            items.append(child);
        }
        out = list(tag, items);
        return true;
    }
    if (tag == OctetString || tag == BitString) {
        // "ascii" keeps serial numbers and firmware names readable in the meter files.
        if (o.contains("ascii"))
            out = bytes(tag, o.value("ascii").toString().toLatin1());
        else if (o.contains("ln"))
            out = logicalName(o.value("ln").toString());
        else if (o.contains("datetime"))
            out = dateTime(QDateTime::fromString(o.value("datetime").toString(), Qt::ISODate));
        else
            out = bytes(tag, QByteArray::fromHex(value.toString().toLatin1()));
        return true;
    }
    if (tag == VisibleString || tag == Utf8String) {
        out = bytes(tag, value.toString().toUtf8());
        return true;
    }
    // The hex is stored as given; encode later pads or cuts it to the tag's size.
    if (tag == DateTime || tag == Date || tag == Time) {
        out = bytes(tag, QByteArray::fromHex(value.toString().toLatin1()));
        return true;
    }
    if (tag == Float32 || tag == Float64) {
        out = real(tag, value.toDouble());
        return true;
    }
    if (tag == Boolean) {
        // Accepts true or any nonzero number. A string such as "1" gives false, because toBool and
        // toInt return their defaults for strings.
        out = integer(tag, value.toBool() || value.toInt() != 0);
        return true;
    }
    // Large unsigned values (thresholds, counters) may exceed a double's integer range as text.
    if (value.isString())
        out = integer(tag, qint64(value.toString().toULongLong()));
    else
        out = integer(tag, qint64(value.toDouble()));
    // A non-numeric string parses to 0 and a JSON number is truncated (2.9 gives 2). Neither case
    // is reported as an error, and Null also goes through integer().
    return true;
}

// Lists render as braces around their children, so a structure of UInt8 5 and OctetString 01 02
// gives "{5, 01 02}". Null gives an empty string.
QString AxdrValue::toText() const
{
    switch (valueTag) {
    case Null: return QString();
    case Array: case Structure: {
        QStringList parts;
        for (const AxdrValue& child : children)
            parts << child.toText();
        return QLatin1Char('{') + parts.join(QLatin1String(", ")) + QLatin1Char('}');
    }
    case VisibleString: case Utf8String: return QString::fromUtf8(data);
    case OctetString: case BitString: case DateTime: case Date: case Time:
        return QString::fromLatin1(data.toHex(' ').toUpper());
    case Float32: case Float64: return QString::number(floating);
    case UInt64: return QString::number(quint64(number));
    default: return QString::number(number);
    }
}

// Equality is by encoded bytes, so the tag and the encoded content must match. Fields that encode
// ignores, such as floating on an integer tag, do not count, and two Float32 values that are equal
// after narrowing compare equal.
bool AxdrValue::operator==(const AxdrValue& other) const
{
    return encode() == other.encode();
}

// Reads only the first 8 bytes. An 0xFF hour, minute or second becomes 0, so hour FF and minute 1E
// give 00:30.
QDateTime AxdrValue::dateTimeFromBytes(const QByteArray& twelve)
{
    if (twelve.size() < 8)
        return QDateTime();
    const int year = (quint8(twelve[0]) << 8) | quint8(twelve[1]);
    const int month = quint8(twelve[2]);
    const int day = quint8(twelve[3]);
    if (year == 0xFFFF || month > 12 || day > 31)
        return QDateTime();
    auto field = [&](int i) { const int v = quint8(twelve[i]); return v == 0xFF ? 0 : v; };
    return QDateTime(QDate(year, month, day), QTime(field(5), field(6), field(7)));
}

// Joins every byte as an unsigned decimal with dots, whatever the count, so 01 00 01 08 00 FF
// gives "1.0.1.8.0.255".
QString AxdrValue::logicalNameText(const QByteArray& six)
{
    QStringList parts;
    for (char c : six)
        parts << QString::number(quint8(c));
    return parts.join(QLatin1Char('.'));
}

// Each dot-separated part becomes one byte, and a non-numeric part gives 0.
QByteArray AxdrValue::logicalNameBytes(const QString& text)
{
    QByteArray out;
    for (const QString& part : text.split(QLatin1Char('.')))
        out.append(char(part.toInt()));
    return out;
}
