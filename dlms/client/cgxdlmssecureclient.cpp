/*
 * Builds the client by passing every setting unchanged to CGXDLMSClient. The cipher member is
 * default-constructed, and destruction needs nothing beyond the members' own destructors.
 */
#include "dlms/client/cgxdlmssecureclient.h"

CGXDLMSSecureClient::CGXDLMSSecureClient(bool useLogicalNameReferencing, int clientAddress, int serverAddress,
                                         DLMS_AUTHENTICATION authentication, const char* password,
                                         DLMS_INTERFACE_TYPE interfaceType)
    : CGXDLMSClient(useLogicalNameReferencing, clientAddress, serverAddress, authentication, password, interfaceType)
{
}

CGXDLMSSecureClient::~CGXDLMSSecureClient() = default;
