/*
 * Implements the base object: a logical name kept as six bytes and shown as dotted text, a map of
 * declared wire types per attribute, and attribute 1 as the only readable and writable attribute.
 * Subclasses extend GetValue, SetValue and GetFixedDataType. They fall back here for attribute 1
 * and for any number they do not handle, which then gets INVALID_PARAMETER.
 */
#include "dlms/objects/cgxdlmsobject.h"

#include "dlms/codec/errorcodes.h"
#include "dlms/codec/logicalname.h"
#include "dlms/objects/objectcodec.h"

CGXDLMSObject::CGXDLMSObject() = default;

CGXDLMSObject::CGXDLMSObject(DLMS_OBJECT_TYPE type, const std::string& logicalName, unsigned char version)
    : objectType(type), version(version)
{
    // The result code is dropped, so bad text leaves the zero-initialised name in place.
    SetLogicalName(logicalName);
}

CGXDLMSObject::~CGXDLMSObject() = default;

std::unique_ptr<CGXDLMSObject> CGXDLMSObject::Clone() const
{
    return std::make_unique<CGXDLMSObject>(*this);
}

int CGXDLMSObject::GetLogicalName(std::string& text) const
{
    text = LogicalNameToString(logicalName);
    return 0;
}

std::string CGXDLMSObject::GetLogicalName() const
{
    return LogicalNameToString(logicalName);
}

int CGXDLMSObject::SetLogicalName(const std::string& text)
{
    std::array<unsigned char, 6> parsed{};
    if (!ParseLogicalName(text, parsed))
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    logicalName = parsed;
    return 0;
}

int CGXDLMSObject::SetDataType(int attribute, DLMS_DATA_TYPE type)
{
    // Declaring NONE removes the entry, so GetDeclaredDataType reports NONE again afterwards.
    if (type == DLMS_DATA_TYPE_NONE)
        dataTypes.erase(attribute);
    else
        dataTypes[attribute] = type;
    return 0;
}

int CGXDLMSObject::GetDataType(int attribute, DLMS_DATA_TYPE& type) const
{
    // A fixed type wins; the declared type is consulted only where the class fixes NONE.
    type = GetFixedDataType(attribute);
    if (type == DLMS_DATA_TYPE_NONE)
        type = GetDeclaredDataType(attribute);
    return 0;
}

DLMS_DATA_TYPE CGXDLMSObject::GetFixedDataType(int attribute) const
{
    return attribute == 1 ? DLMS_DATA_TYPE_OCTET_STRING : DLMS_DATA_TYPE_NONE;
}

DLMS_DATA_TYPE CGXDLMSObject::GetDeclaredDataType(int attribute) const
{
    auto it = dataTypes.find(attribute);
    return it == dataTypes.end() ? DLMS_DATA_TYPE_NONE : it->second;
}

int CGXDLMSObject::GetAttributeCount() const
{
    return 1;
}

int CGXDLMSObject::GetMethodCount() const
{
    return 0;
}

int CGXDLMSObject::GetValue(int attribute, CGXDLMSVariant& value)
{
    return GetValue(attribute, value, DATETIME_SKIPS_NONE);
}

int CGXDLMSObject::GetValue(int attribute, CGXDLMSVariant& value, DATETIME_SKIPS)
{
    if (attribute != 1)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    value = dlms::objects::Octets(logicalName);
    return 0;
}

int CGXDLMSObject::SetValue(int attribute, CGXDLMSVariant& value)
{
    if (attribute != 1)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    // ToLogicalName decides whether the value is accepted, and its code is returned as is.
    return dlms::objects::ToLogicalName(value, logicalName);
}

int CGXDLMSObject::TakeValue(int attribute, CGXDLMSVariant& value)
{
    // The base stores by copy through SetValue. A subclass may override this to move parts out
    // instead, as the profile buffer does.
    return SetValue(attribute, value);
}

int CGXDLMSObject::Invoke(int, CGXDLMSVariant&)
{
    // The base has no methods, so every method number gets NOT_IMPLEMENTED unless a subclass
    // handles it.
    return DLMS_ERROR_CODE_NOT_IMPLEMENTED;
}

std::string CGXDLMSObject::LogicalNameToString(const std::array<unsigned char, 6>& bytes)
{
    return dlms::codec::LogicalNameToString(bytes.data());
}

bool CGXDLMSObject::ParseLogicalName(const std::string& text, std::array<unsigned char, 6>& bytes)
{
    return dlms::codec::LogicalNameFromString(text, bytes.data()) == 0;
}
