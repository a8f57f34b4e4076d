#pragma once

#include "dlms/objects/cgxdlmsobject.h"

#include <memory>
#include <string>

// Disconnect control (class 70). Methods 1 remote_disconnect and 2 remote_reconnect move
// control_state by control_mode as IEC 62056-6-2 describes: with mode 0 nothing may be switched;
// a reconnection leads to ready_for_reconnection in modes 1, 3, 5 and to connected in modes 2, 4, 6.
// Any parameter is accepted (the standard's is integer 0; some clients send none).
class CGXDLMSDisconnectControl : public CGXDLMSObject {
public:
    CGXDLMSDisconnectControl();
    explicit CGXDLMSDisconnectControl(const std::string& logicalName);

    std::unique_ptr<CGXDLMSObject> Clone() const override;

    bool GetOutputState() const { return outputState; }
    void SetOutputState(bool value) { outputState = value; }
    // A meter may report values outside the enumerators; they are kept as read (and refused when
    // written back).
    DLMS_CONTROL_STATE GetControlState() const { return static_cast<DLMS_CONTROL_STATE>(controlState); }
    void SetControlState(DLMS_CONTROL_STATE value) { controlState = value; }
    DLMS_CONTROL_MODE GetControlMode() const { return static_cast<DLMS_CONTROL_MODE>(controlMode); }
    void SetControlMode(DLMS_CONTROL_MODE value) { controlMode = value; }

    int GetAttributeCount() const override;
    int GetMethodCount() const override;
    using CGXDLMSObject::GetValue;
    int GetValue(int attribute, CGXDLMSVariant& value, DATETIME_SKIPS dateTimeSkips) override;
    int SetValue(int attribute, CGXDLMSVariant& value) override;
    // 250 (other reason) when control_mode 0 forbids switching.
    int Invoke(int method, CGXDLMSVariant& parameter) override;

protected:
    DLMS_DATA_TYPE GetFixedDataType(int attribute) const override;

private:
    bool outputState = true;
    int controlState = DLMS_CONTROL_STATE_CONNECTED;
    int controlMode = DLMS_CONTROL_MODE_NONE;
};
