/*
 * Keeps attribute 2 of a Data object exactly as written and, on each read, converts it to the type
 * declared for attribute 2. Every other attribute is left to the base class.
 */
#include "dlms/objects/cgxdlmsdata.h"

#include "dlms/objects/objectcodec.h"

CGXDLMSData::CGXDLMSData() : CGXDLMSObject(DLMS_OBJECT_TYPE_DATA)
{
}

CGXDLMSData::CGXDLMSData(const std::string& logicalName) : CGXDLMSObject(DLMS_OBJECT_TYPE_DATA, logicalName)
{
}

std::unique_ptr<CGXDLMSObject> CGXDLMSData::Clone() const
{
    return std::make_unique<CGXDLMSData>(*this);
}

int CGXDLMSData::GetAttributeCount() const
{
    return 2;
}

int CGXDLMSData::GetValue(int attribute, CGXDLMSVariant& out, DATETIME_SKIPS dateTimeSkips)
{
    if (attribute != 2)
        return CGXDLMSObject::GetValue(attribute, out, dateTimeSkips);
    // Convert's result code is returned as is; a read writes only to out and never changes the
    // stored value.
    return dlms::objects::Convert(value, GetDeclaredDataType(2), dateTimeSkips, out);
}

int CGXDLMSData::SetValue(int attribute, CGXDLMSVariant& in)
{
    if (attribute != 2)
        return CGXDLMSObject::SetValue(attribute, in);
    value = in;
    return 0;
}
