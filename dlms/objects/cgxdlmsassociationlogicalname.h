#pragma once

#include "dlms/codec/cgxbytebuffer.h"
#include "dlms/objects/cgxdlmsobject.h"

#include <map>
#include <memory>
#include <string>

// Association LN (class 15, version 1). The client only writes the secret (attribute 7, an octet
// string); the other attributes are kept as delivered. Method 1 reply_to_HLS_authentication needs
// the association's challenges and is answered by the server itself; method 2 change_HLS_secret
// replaces the secret.
class CGXDLMSAssociationLogicalName : public CGXDLMSObject {
public:
    CGXDLMSAssociationLogicalName();
    explicit CGXDLMSAssociationLogicalName(const std::string& logicalName);

    std::unique_ptr<CGXDLMSObject> Clone() const override;

    CGXByteBuffer& GetSecret() { return secret; }
    void SetSecret(const CGXByteBuffer& value) { secret = value; }
    int GetAssociationStatus() const { return associationStatus; }
    void SetAssociationStatus(int value) { associationStatus = value; }

    int GetAttributeCount() const override;
    int GetMethodCount() const override;
    using CGXDLMSObject::GetValue;
    int GetValue(int attribute, CGXDLMSVariant& value, DATETIME_SKIPS dateTimeSkips) override;
    int SetValue(int attribute, CGXDLMSVariant& value) override;
    int Invoke(int method, CGXDLMSVariant& parameter) override;

    // The parameter of method 1: the octet string f(StoC) of HLS pass 3.
    static CGXDLMSVariant HlsReplyParameter(const CGXByteBuffer& reply);

protected:
    DLMS_DATA_TYPE GetFixedDataType(int attribute) const override;

private:
    CGXByteBuffer secret;
    int associationStatus = 0;
    std::map<int, CGXDLMSVariant> kept;
};
