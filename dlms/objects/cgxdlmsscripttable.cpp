/*
 * Keeps attribute 2 as the raw script array. Any array is accepted on write without checking its
 * entries and is returned unchanged on read. Method 1 only checks that its parameter is an integer
 * script id in 0..0xFFFF and returns 0 without running anything.
 */
#include "dlms/objects/cgxdlmsscripttable.h"

#include "dlms/codec/errorcodes.h"
#include "dlms/objects/objectcodec.h"

using namespace dlms::objects;

CGXDLMSScriptTable::CGXDLMSScriptTable() : CGXDLMSScriptTable(std::string())
{
}

CGXDLMSScriptTable::CGXDLMSScriptTable(const std::string& logicalName)
    : CGXDLMSObject(DLMS_OBJECT_TYPE_SCRIPT_TABLE, logicalName)
{
    // Starts as an empty array, so a fresh table reads back with the ARRAY type that
    // GetFixedDataType declares.
    scripts = Array({});
}

std::unique_ptr<CGXDLMSObject> CGXDLMSScriptTable::Clone() const
{
    return std::make_unique<CGXDLMSScriptTable>(*this);
}

int CGXDLMSScriptTable::GetAttributeCount() const
{
    return 2;
}

int CGXDLMSScriptTable::GetMethodCount() const
{
    return 1;
}

DLMS_DATA_TYPE CGXDLMSScriptTable::GetFixedDataType(int attribute) const
{
    return attribute == 2 ? DLMS_DATA_TYPE_ARRAY : CGXDLMSObject::GetFixedDataType(attribute);
}

int CGXDLMSScriptTable::GetValue(int attribute, CGXDLMSVariant& out, DATETIME_SKIPS dateTimeSkips)
{
    if (attribute != 2)
        return CGXDLMSObject::GetValue(attribute, out, dateTimeSkips);
    out = scripts;
    return 0;
}

int CGXDLMSScriptTable::SetValue(int attribute, CGXDLMSVariant& in)
{
    if (attribute != 2)
        return CGXDLMSObject::SetValue(attribute, in);
    if (in.vt != DLMS_DATA_TYPE_ARRAY)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    scripts = in;
    return 0;
}

int CGXDLMSScriptTable::Invoke(int method, CGXDLMSVariant& parameter)
{
    if (method != 1)
        return CGXDLMSObject::Invoke(method, parameter);
    // The id is checked and then dropped. A value such as 70000 gives invalid parameter, and no
    // script is looked up.
    int64_t id = 0;
    return ToInteger(parameter, 0, 0xFFFF, id) == 0 ? 0 : DLMS_ERROR_CODE_INVALID_PARAMETER;
}
