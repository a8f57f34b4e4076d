/*
 * Implements reading, writing and method calls for association LN. Attributes 7 (the secret) and 8
 * (association status) are converted and checked on their own. Any other attribute from 2 up to
 * the attribute count is stored unchanged in a map keyed by attribute number and read back as
 * stored. Attribute numbers outside that range, and every method except 2, go to the base class.
 */
#include "dlms/objects/cgxdlmsassociationlogicalname.h"

#include "dlms/codec/errorcodes.h"
#include "dlms/objects/objectcodec.h"

using namespace dlms::objects;

CGXDLMSAssociationLogicalName::CGXDLMSAssociationLogicalName()
    : CGXDLMSObject(DLMS_OBJECT_TYPE_ASSOCIATION_LOGICAL_NAME, std::string(), 1)
{
}

CGXDLMSAssociationLogicalName::CGXDLMSAssociationLogicalName(const std::string& logicalName)
    : CGXDLMSObject(DLMS_OBJECT_TYPE_ASSOCIATION_LOGICAL_NAME, logicalName, 1)
{
}

std::unique_ptr<CGXDLMSObject> CGXDLMSAssociationLogicalName::Clone() const
{
    return std::make_unique<CGXDLMSAssociationLogicalName>(*this);
}

int CGXDLMSAssociationLogicalName::GetAttributeCount() const
{
    return 9;
}

int CGXDLMSAssociationLogicalName::GetMethodCount() const
{
    return 4;
}

DLMS_DATA_TYPE CGXDLMSAssociationLogicalName::GetFixedDataType(int attribute) const
{
    switch (attribute) {
    case 7: return DLMS_DATA_TYPE_OCTET_STRING;
    case 8: return DLMS_DATA_TYPE_ENUM;
    default: return CGXDLMSObject::GetFixedDataType(attribute);
    }
}

int CGXDLMSAssociationLogicalName::GetValue(int attribute, CGXDLMSVariant& out, DATETIME_SKIPS dateTimeSkips)
{
    switch (attribute) {
    case 7:
        out = CGXDLMSVariant(secret);
        return 0;
    case 8:
        // Status is held as an int, so a value outside 0..255 set through SetAssociationStatus
        // cannot fit the enum byte; the read then fails with the invalid-parameter code instead of
        // truncating. For example, 300 fails and 2 gives enum 2.
        if (associationStatus < 0 || associationStatus > 255)
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        out = CGXDLMSVariant::Enum(static_cast<unsigned char>(associationStatus));
        return 0;
    default:
        // An attribute in this range that was never written reads as an empty variant and still
        // returns success.
        if (attribute >= 2 && attribute <= GetAttributeCount()) {
            auto it = kept.find(attribute);
            out = it != kept.end() ? it->second : CGXDLMSVariant();
            return 0;
        }
        return CGXDLMSObject::GetValue(attribute, out, dateTimeSkips);
    }
}

int CGXDLMSAssociationLogicalName::SetValue(int attribute, CGXDLMSVariant& in)
{
    int64_t number = 0;
    switch (attribute) {
    case 7:
        // A none-typed value is accepted as well as an octet string; the secret then takes
        // whatever bytes the variant carries.
        if (in.vt != DLMS_DATA_TYPE_OCTET_STRING && in.vt != DLMS_DATA_TYPE_NONE)
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        secret = CGXByteBuffer(in.byteArr);
        return 0;
    case 8:
        if (ToInteger(in, 0, 255, number) != 0)
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        associationStatus = static_cast<int>(number);
        return 0;
    default:
        if (attribute >= 2 && attribute <= GetAttributeCount()) {
            // The value is kept without any type check and overwrites any earlier value for the
            // same attribute.
            kept[attribute] = in;
            return 0;
        }
        return CGXDLMSObject::SetValue(attribute, in);
    }
}

int CGXDLMSAssociationLogicalName::Invoke(int method, CGXDLMSVariant& parameter)
{
    // Unlike attribute 7, method 2 rejects a none-typed parameter.
    if (method == 2) {
        if (parameter.vt != DLMS_DATA_TYPE_OCTET_STRING)
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        secret = CGXByteBuffer(parameter.byteArr);
        return 0;
    }
    return CGXDLMSObject::Invoke(method, parameter);
}

CGXDLMSVariant CGXDLMSAssociationLogicalName::HlsReplyParameter(const CGXByteBuffer& reply)
{
    return CGXDLMSVariant(reply);
}
