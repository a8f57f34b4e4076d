#pragma once

#include "dlms/codec/enums.h"

// Ciphering settings of a secure client. Only security NONE is implemented: with any other level the
// client's association request returns DLMS_ERROR_CODE_DLMS_SECURITY_NOT_IMPLEMENTED.
class CGXCipher {
public:
    DLMS_SECURITY GetSecurity() const { return security; }
    void SetSecurity(DLMS_SECURITY value) { security = value; }

private:
    DLMS_SECURITY security = DLMS_SECURITY_NONE;
};
