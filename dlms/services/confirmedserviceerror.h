#pragma once

#include "dlms/codec/cgxbytebuffer.h"

namespace dlms::services {

// ConfirmedServiceError (tag 0E): the service that failed (1 initiate, 5 read, 6 write, ...), the
// ServiceError choice (6 initiate, ...) and its value.
struct ConfirmedServiceError {
    unsigned char service = 0;
    unsigned char errorType = 0;
    unsigned char error = 0;
};

int BuildConfirmedServiceError(const ConfirmedServiceError& error, CGXByteBuffer& apdu);
// 0, 271 (another tag) or 272; the position is unchanged on failure.
int ParseConfirmedServiceError(CGXByteBuffer& apdu, ConfirmedServiceError& error);
// The code the client returns: 0x40000000 | service << 16 | errorType << 8 | error.
int ConfirmedServiceErrorResultCode(const ConfirmedServiceError& error);

} // namespace dlms::services
