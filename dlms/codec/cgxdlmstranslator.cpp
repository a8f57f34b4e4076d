/*
 * Renders decoded A-XDR values as indented XML text for log lines. DataToXml decodes one top-level
 * value at a time with dlms::axdr::Decode and passes each to AppendXml, which writes an element
 * named by ElementName and recurses into arrays and structures. Escaped makes each value's
 * ToString text fit inside a quoted attribute. The output type given to the constructor is stored,
 * but DataToXml does not read it.
 */
#include "dlms/codec/cgxdlmstranslator.h"

#include "dlms/codec/axdr.h"
#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/codec/errorcodes.h"

namespace {

const char* ElementName(DLMS_DATA_TYPE type)
{
    switch (type) {
    case DLMS_DATA_TYPE_NONE: return "NullData";
    case DLMS_DATA_TYPE_ARRAY: return "Array";
    case DLMS_DATA_TYPE_STRUCTURE: return "Structure";
    case DLMS_DATA_TYPE_BOOLEAN: return "Boolean";
    case DLMS_DATA_TYPE_BIT_STRING: return "BitString";
    case DLMS_DATA_TYPE_INT32: return "Int32";
    case DLMS_DATA_TYPE_UINT32: return "UInt32";
    case DLMS_DATA_TYPE_OCTET_STRING: return "OctetString";
    case DLMS_DATA_TYPE_STRING: return "String";
    case DLMS_DATA_TYPE_STRING_UTF8: return "Utf8String";
    case DLMS_DATA_TYPE_BCD: return "Bcd";
    case DLMS_DATA_TYPE_INT8: return "Int8";
    case DLMS_DATA_TYPE_INT16: return "Int16";
    case DLMS_DATA_TYPE_UINT8: return "UInt8";
    case DLMS_DATA_TYPE_UINT16: return "UInt16";
    case DLMS_DATA_TYPE_COMPACT_ARRAY: return "CompactArray";
    case DLMS_DATA_TYPE_INT64: return "Int64";
    case DLMS_DATA_TYPE_UINT64: return "UInt64";
    case DLMS_DATA_TYPE_ENUM: return "Enum";
    case DLMS_DATA_TYPE_FLOAT32: return "Float32";
    case DLMS_DATA_TYPE_FLOAT64: return "Float64";
    case DLMS_DATA_TYPE_DATETIME: return "DateTime";
    case DLMS_DATA_TYPE_DATE: return "Date";
    case DLMS_DATA_TYPE_TIME: return "Time";
    }
    return "Unknown";
}

// Escapes the four characters that would break a quoted attribute and writes bytes below 0x20 as
// decimal references, so a newline becomes "&#10;". Bytes from 0x80 up pass through unchanged.
std::string Escaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Control characters would make the line unreadable; show them as character references.
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "&#" + std::to_string(static_cast<unsigned char>(c)) + ";";
            } else {
                out += c;
            }
        }
    }
    return out;
}

void AppendXml(const CGXDLMSVariant& value, int indent, std::string& xml)
{
    xml.append(static_cast<size_t>(indent) * 2, ' ');
    xml += '<';
    xml += ElementName(value.vt);
    // Only arrays and structures get child elements. A structure of two UInt32 values gives
    // <Structure Qty="2">, then two child lines indented two more spaces, then </Structure> at the
    // parent's indent. A compact array takes the Value path instead and shows its "{a, b}" text.
    if (value.vt == DLMS_DATA_TYPE_ARRAY || value.vt == DLMS_DATA_TYPE_STRUCTURE) {
        xml += " Qty=\"" + std::to_string(value.Arr.size()) + "\">\n";
        for (const auto& element : value.Arr) {
            AppendXml(element, indent + 1, xml);
        }
        xml.append(static_cast<size_t>(indent) * 2, ' ');
        xml += "</";
        xml += ElementName(value.vt);
        xml += ">\n";
        return;
    }
    if (value.vt != DLMS_DATA_TYPE_NONE) {
        xml += " Value=\"" + Escaped(value.ToString()) + "\"";
    }
    xml += " />\n";
}

} // namespace

CGXDLMSTranslator::CGXDLMSTranslator(DLMS_TRANSLATOR_OUTPUT_TYPE type)
    : outputType(type)
{
}

int CGXDLMSTranslator::DataToXml(CGXByteBuffer& data, std::string& xml)
{
    xml.clear();
    // The start position is restored on success and on failure alike, so the caller can read the
    // same bytes again.
    const unsigned long start = data.GetPosition();
    std::string text;
    int ret = DLMS_ERROR_CODE_OK;
    while (data.Available() != 0) {
        CGXDLMSVariant value;
        if ((ret = dlms::axdr::Decode(data, value)) != DLMS_ERROR_CODE_OK) {
            break;
        }
        AppendXml(value, 0, text);
    }
    data.SetPosition(start);
    // The text is published only when every value decoded. A failure therefore leaves xml as the
    // empty string it was cleared to, and an empty buffer returns 0 with empty xml.
    if (ret == DLMS_ERROR_CODE_OK) {
        xml = std::move(text);
    }
    return ret;
}
