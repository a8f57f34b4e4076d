#pragma once

#include "dlms/association/aarq.h"
#include "dlms/association/initiate.h"
#include "dlms/codec/cgxbytebuffer.h"
#include "dlms/codec/enums.h"

namespace dlms::association {

// Which diagnostic the result-source-diagnostic carries (A3 A1 or A3 A2).
enum class DiagnosticSource : unsigned char { ServiceUser = 1, ServiceProvider = 2 };

// ACSE AARE (tag 61).
struct Aare {
    unsigned char applicationContextName = kApplicationContextLn;
    unsigned char result = DLMS_ASSOCIATION_RESULT_ACCEPTED;
    DiagnosticSource diagnosticSource = DiagnosticSource::ServiceUser;
    unsigned char diagnostic = DLMS_SOURCE_DIAGNOSTIC_NONE;
    // Non-zero: responder-acse-requirements and mechanism-name are present (HLS pass 2).
    unsigned char mechanismId = DLMS_AUTHENTICATION_NONE;
    CGXByteBuffer respondingAuthenticationValue;   // StoC; empty: absent
    // User-information: an InitiateResponse, or a confirmed-service-error in its place, or neither.
    bool hasInitiateResponse = true;
    InitiateResponse initiate;
    bool hasConfirmedServiceError = false;
    unsigned char errorService = 0;
    unsigned char errorType = 0;
    unsigned char errorValue = 0;
};

// Server side: appends the AARE; a confirmed-service error takes the place of the InitiateResponse.
// Returns 0.
int BuildAare(const Aare& aare, CGXByteBuffer& apdu);

// Client side: the structure only. Unknown optional fields are skipped by tag and length.
// 0, 271 or 272; the position is unchanged on failure. Follow with AareResultCode.
int ParseAare(CGXByteBuffer& apdu, Aare& aare);

// The association outcome of a parsed AARE as the client reports it: 0 when accepted (diagnostic 0,
// or 14 with HLS to follow), 273-279 for a rejection by result and diagnostic, 266 when the
// InitiateResponse carries a DLMS version other than 6, the 0x40000000 code of a confirmed-service
// error in place of the InitiateResponse, 270 when an accepted AARE has no InitiateResponse.
int AareResultCode(const Aare& aare);

} // namespace dlms::association
