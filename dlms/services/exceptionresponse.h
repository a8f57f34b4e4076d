#pragma once

#include "dlms/codec/cgxbytebuffer.h"

#include <cstdint>

namespace dlms::services {

// Exception-Response (tag D8). The invocation counter follows only service-error 6.
struct ExceptionResponse {
    unsigned char stateError = 0;
    unsigned char serviceError = 0;
    std::uint32_t invocationCounter = 0;
};

int BuildExceptionResponse(const ExceptionResponse& response, CGXByteBuffer& apdu);
// 0, 271 (another tag) or 272; the position is unchanged on failure.
int ParseExceptionResponse(CGXByteBuffer& apdu, ExceptionResponse& response);
// The negative code the client returns: 0x80000000 | stateError << 8 | serviceError.
int ExceptionResponseResultCode(const ExceptionResponse& response);

} // namespace dlms::services
