/*
 * Converts OBIS logical names between six raw bytes and dotted decimal text, and reads or writes
 * them through a CGXByteBuffer. Parsing fills a local array and copies it out only after all six
 * parts pass, so the caller's bytes stay unchanged on any failure. SetLogicalName appends nothing
 * unless the parse succeeded.
 */
#include "dlms/codec/logicalname.h"

#include "dlms/codec/errorcodes.h"

namespace dlms::codec {

std::string LogicalNameToString(const unsigned char ln[6])
{
    std::string text;
    for (int i = 0; i < 6; ++i) {
        if (i != 0) {
            text += '.';
        }
        text += std::to_string(ln[i]);
    }
    return text;
}

int LogicalNameFromString(const std::string& text, unsigned char ln[6])
{
    unsigned char parsed[6];
    int part = 0;
    // -1 means no digit since the last dot, so an empty part such as "1..0" or a trailing dot
    // fails.
    int value = -1;
    // Runs one past the end so the end of the text closes the sixth part the way a dot does.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '.') {
            // part >= 6 rejects a seventh number.
            if (value < 0 || part >= 6) {
                return DLMS_ERROR_CODE_INVALID_PARAMETER;
            }
            parsed[part++] = static_cast<unsigned char>(value);
            value = -1;
        } else if (text[i] >= '0' && text[i] <= '9') {
            // "255" builds 2, 25, 255; "256" fails at its third digit, before any overflow.
            value = (value < 0 ? 0 : value * 10) + (text[i] - '0');
            if (value > 255) {
                return DLMS_ERROR_CODE_INVALID_PARAMETER;
            }
        } else {
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        }
    }
    if (part != 6) {
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    }
    for (int i = 0; i < 6; ++i) {
        ln[i] = parsed[i];
    }
    return DLMS_ERROR_CODE_OK;
}

int GetLogicalName(CGXByteBuffer& data, std::string& text)
{
    unsigned char ln[6];
    const int ret = data.Get(ln, 6);
    if (ret == DLMS_ERROR_CODE_OK) {
        text = LogicalNameToString(ln);
    }
    return ret;
}

int SetLogicalName(CGXByteBuffer& data, const std::string& text)
{
    unsigned char ln[6];
    const int ret = LogicalNameFromString(text, ln);
    if (ret == DLMS_ERROR_CODE_OK) {
        data.Set(ln, 6);
    }
    return ret;
}

} // namespace dlms::codec
