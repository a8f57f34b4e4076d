#pragma once

#include "dlms/association/initiate.h"
#include "dlms/codec/cgxbytebuffer.h"
#include "dlms/codec/enums.h"

namespace dlms::association {

// Last arc of the application-context-name 2.16.756.5.8.1.x (1 LN, 2 SN, 3 LN ciphered, 4 SN
// ciphered); kForeignName when the received OID is not of that family.
constexpr unsigned char kApplicationContextLn = 1;
constexpr unsigned char kForeignName = 0xFF;

// ACSE AARQ (tag 60). authentication NONE sends neither sender-acse-requirements, mechanism-name nor
// calling-authentication-value; otherwise all three, the value being the LLS password or the HLS CtoS.
struct Aarq {
    unsigned char applicationContextName = kApplicationContextLn;
    // Parsed: the mechanism id of the mechanism-name (NONE when absent; kForeignName for another OID).
    unsigned char mechanismId = DLMS_AUTHENTICATION_NONE;
    bool authenticationRequested = false; // sender-acse-requirements bit "authentication" (parse only)
    CGXByteBuffer callingAuthenticationValue;
    // Parsed: false when the user-information is absent or holds something other than an
    // InitiateRequest (a ciphered initiate, for example); initiate is then left default.
    bool hasInitiateRequest = true;
    InitiateRequest initiate;
};

// Builds the AARQ the client sends (appended to apdu); a mechanismId other than NONE adds the
// authentication fields. Returns 0.
int BuildAarq(const Aarq& aarq, CGXByteBuffer& apdu);

// Server side. Fields the meter does not use (protocol-version, AP titles, implementation
// information) are skipped by tag and length. 0, 271 or 272; the position is unchanged on failure.
int ParseAarq(CGXByteBuffer& apdu, Aarq& aarq);

} // namespace dlms::association
