/*
 * Holds the three disconnect-control attributes (output state, control state and control mode) and
 * runs the two switching methods on them. GetValue and SetValue translate between the int fields
 * and wire variants. SetValue accepts any byte 0..255 for either enum, while GetValue refuses a
 * code outside the enumerator range. A state or mode read from a meter is therefore held even when
 * it is out of range, but it cannot be written back. Invoke sets control state from control mode
 * and then derives output state from it.
 */
#include "dlms/objects/cgxdlmsdisconnectcontrol.h"

#include "dlms/codec/errorcodes.h"
#include "dlms/objects/objectcodec.h"

using namespace dlms::objects;

CGXDLMSDisconnectControl::CGXDLMSDisconnectControl() : CGXDLMSObject(DLMS_OBJECT_TYPE_DISCONNECT_CONTROL)
{
}

CGXDLMSDisconnectControl::CGXDLMSDisconnectControl(const std::string& logicalName)
    : CGXDLMSObject(DLMS_OBJECT_TYPE_DISCONNECT_CONTROL, logicalName)
{
}

std::unique_ptr<CGXDLMSObject> CGXDLMSDisconnectControl::Clone() const
{
    return std::make_unique<CGXDLMSDisconnectControl>(*this);
}

int CGXDLMSDisconnectControl::GetAttributeCount() const
{
    return 4;
}

int CGXDLMSDisconnectControl::GetMethodCount() const
{
    return 2;
}

DLMS_DATA_TYPE CGXDLMSDisconnectControl::GetFixedDataType(int attribute) const
{
    switch (attribute) {
    case 2: return DLMS_DATA_TYPE_BOOLEAN;
    case 3:
    case 4: return DLMS_DATA_TYPE_ENUM;
    default: return CGXDLMSObject::GetFixedDataType(attribute);
    }
}

int CGXDLMSDisconnectControl::GetValue(int attribute, CGXDLMSVariant& out, DATETIME_SKIPS dateTimeSkips)
{
    switch (attribute) {
    case 2: out = CGXDLMSVariant(outputState); return 0;
    case 3:
        if (controlState < DLMS_CONTROL_STATE_DISCONNECTED || controlState > DLMS_CONTROL_STATE_READY_FOR_RECONNECTION)
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        out = CGXDLMSVariant::Enum(static_cast<unsigned char>(controlState));
        return 0;
    case 4:
        if (controlMode < DLMS_CONTROL_MODE_NONE || controlMode > DLMS_CONTROL_MODE_MODE_6)
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        out = CGXDLMSVariant::Enum(static_cast<unsigned char>(controlMode));
        return 0;
    default: return CGXDLMSObject::GetValue(attribute, out, dateTimeSkips);
    }
}

int CGXDLMSDisconnectControl::SetValue(int attribute, CGXDLMSVariant& in)
{
    int64_t number = 0;
    switch (attribute) {
    case 2:
        if (ToInteger(in, 0, 255, number) != 0)
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        // Any nonzero byte counts as true, so 2 stores true.
        outputState = number != 0;
        return 0;
    case 3:
    case 4:
        if (ToInteger(in, 0, 255, number) != 0)
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        (attribute == 3 ? controlState : controlMode) = static_cast<int>(number);
        return 0;
    default: return CGXDLMSObject::SetValue(attribute, in);
    }
}

int CGXDLMSDisconnectControl::Invoke(int method, CGXDLMSVariant& parameter)
{
    if (method != 1 && method != 2)
        return CGXDLMSObject::Invoke(method, parameter);
    // Only MODE_1..MODE_6 allow switching. NONE, or any other code, makes both methods return
    // OTHER_REASON and changes nothing.
    if (controlMode < DLMS_CONTROL_MODE_MODE_1 || controlMode > DLMS_CONTROL_MODE_MODE_6)
        return DLMS_ERROR_CODE_OTHER_REASON;
    if (method == 1) {
        controlState = DLMS_CONTROL_STATE_DISCONNECTED;
    } else if (controlState == DLMS_CONTROL_STATE_DISCONNECTED) {
        controlState = controlMode % 2 == 0 ? DLMS_CONTROL_STATE_CONNECTED : DLMS_CONTROL_STATE_READY_FOR_RECONNECTION;
    }
    // Output state is true only for CONNECTED, so a disconnect always clears it.
    outputState = controlState == DLMS_CONTROL_STATE_CONNECTED;
    return 0;
}
