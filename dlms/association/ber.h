#pragma once

#include "dlms/codec/cgxbytebuffer.h"

// BER tag-length-value access for the ACSE APDUs (internal to the association layer).
namespace dlms::association::ber {

// Appends a definite length in the shortest form.
void SetLength(CGXByteBuffer& data, unsigned long length);
// Appends tag, length and content.
void SetField(CGXByteBuffer& data, unsigned char tag, const CGXByteBuffer& content);

// Reads a definite length and checks that that many bytes follow. 0; 271 for the indefinite form or
// a length of more than four bytes; 272 when the content would run past the end.
int GetLength(CGXByteBuffer& data, unsigned long& length);

// Reads one field: its first tag byte (further tag bytes of a high tag number are skipped) and its
// content, leaving the position after it. 0, 271 or 272; the position is unchanged on failure.
int GetField(CGXByteBuffer& data, unsigned char& tag, CGXByteBuffer& content);

// Reads a small INTEGER (tag 02, 1 to 4 content bytes, 0..255) from content. 0, 271 or 272.
int GetSmallInteger(CGXByteBuffer& content, unsigned char& value);

} // namespace dlms::association::ber
