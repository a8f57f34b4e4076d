/*
 * Adds a CGXCipher owned by the client and overrides GetSecurityLevel to return that cipher's
 * security, so whatever is set through GetCiphering is what the override reports.
 */
#pragma once

#include "dlms/client/cgxcipher.h"
#include "dlms/client/cgxdlmsclient.h"

// The client with its ciphering settings. Only security NONE is implemented (see CGXCipher).
class CGXDLMSSecureClient : public CGXDLMSClient {
public:
    CGXDLMSSecureClient(bool useLogicalNameReferencing = true, int clientAddress = 16, int serverAddress = 1,
                        DLMS_AUTHENTICATION authentication = DLMS_AUTHENTICATION_NONE, const char* password = nullptr,
                        DLMS_INTERFACE_TYPE interfaceType = DLMS_INTERFACE_TYPE_HDLC);
    ~CGXDLMSSecureClient() override;

    // The pointer refers into this client, so it is valid only as long as the client lives.
    CGXCipher* GetCiphering() { return &cipher; }

protected:
    DLMS_SECURITY GetSecurityLevel() const override { return cipher.GetSecurity(); }

private:
    CGXCipher cipher;
};
