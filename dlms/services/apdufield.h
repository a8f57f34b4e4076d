#pragma once

#include "dlms/services/cosemdescriptor.h"
#include "dlms/services/selectiveaccess.h"
#include "dlms/codec/cgxbytebuffer.h"

// Fields shared by the xDLMS service APDUs (internal to the services layer). Getters read at the
// position and return 0, 271 or 272; on failure the position may have moved and the callers restore it.
namespace dlms::services::internal {

// One encoded Data (tag included) copied into data, validated by decoding it.
int GetEncodedData(CGXByteBuffer& apdu, CGXByteBuffer& data);
// True when data holds exactly one encoded Data and nothing after it.
bool IsOneEncodedData(const CGXByteBuffer& data);

// An octet string in A-XDR length form (raw block data, date-times of notifications).
int GetOctetString(CGXByteBuffer& apdu, CGXByteBuffer& bytes);
void SetOctetString(CGXByteBuffer& apdu, const CGXByteBuffer& bytes);

int GetAttributeDescriptor(CGXByteBuffer& apdu, CosemAttributeDescriptor& descriptor);
void SetAttributeDescriptor(CGXByteBuffer& apdu, const CosemAttributeDescriptor& descriptor);
int GetMethodDescriptor(CGXByteBuffer& apdu, CosemMethodDescriptor& descriptor);
void SetMethodDescriptor(CGXByteBuffer& apdu, const CosemMethodDescriptor& descriptor);

// access-selection OPTIONAL: flag 00, or 01 then the selector and its parameters (one Data).
int GetSelectiveAccess(CGXByteBuffer& apdu, bool& hasAccess, SelectiveAccess& access);
// 0, or 258 when the parameters are not one encoded Data (nothing appended).
int SetSelectiveAccess(CGXByteBuffer& apdu, bool hasAccess, const SelectiveAccess& access);

// An OPTIONAL flag or BOOLEAN-like choice byte that must be 00 or 01.
int GetFlag(CGXByteBuffer& apdu, bool& flag);

// The APDU tag, the choice byte and (for services that carry one) the invoke-id-and-priority.
int GetHeader(CGXByteBuffer& apdu, unsigned char expectedTag, unsigned char& choice);

} // namespace dlms::services::internal
