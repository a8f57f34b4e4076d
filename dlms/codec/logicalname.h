#pragma once

#include "dlms/codec/cgxbytebuffer.h"

#include <string>

// OBIS logical names (IEC 62056-61): six bytes on the wire, six dotted decimals as text
// ("1.0.32.7.0.255"). Callers compare the texts exactly, so there is one canonical form.
namespace dlms::codec {

std::string LogicalNameToString(const unsigned char ln[6]);
// Exactly six numbers 0..255 separated by dots, no blanks or signs. 0, or 258 with ln untouched.
int LogicalNameFromString(const std::string& text, unsigned char ln[6]);
// Reads 6 bytes at the position: 0 or 272.
int GetLogicalName(CGXByteBuffer& data, std::string& text);
// Appends the 6 bytes of text: 0 or 258 (nothing appended).
int SetLogicalName(CGXByteBuffer& data, const std::string& text);

} // namespace dlms::codec
