#pragma once

#include "dlms/objects/cgxdlmsobject.h"

#include <memory>
#include <string>

// IEC HDLC setup (class 23, version 1). Every attribute has the type the standard fixes (comm_speed
// enum, device_address long-unsigned, ...); a declared type does not change it. A value outside the
// type's range is refused with 258 when written.
class CGXDLMSIecHdlcSetup : public CGXDLMSObject {
public:
    CGXDLMSIecHdlcSetup();
    explicit CGXDLMSIecHdlcSetup(const std::string& logicalName);

    std::unique_ptr<CGXDLMSObject> Clone() const override;

    // A code above 9 read from a meter is kept as read (and refused when written back).
    DLMS_BAUD_RATE GetCommunicationSpeed() const { return static_cast<DLMS_BAUD_RATE>(communicationSpeed); }
    void SetCommunicationSpeed(DLMS_BAUD_RATE value) { communicationSpeed = value; }
    int GetWindowSizeTransmit() const { return windowSizeTransmit; }
    void SetWindowSizeTransmit(int value) { windowSizeTransmit = value; }
    int GetWindowSizeReceive() const { return windowSizeReceive; }
    void SetWindowSizeReceive(int value) { windowSizeReceive = value; }
    int GetMaximumInfoLengthTransmit() const { return maxInfoTransmit; }
    void SetMaximumInfoLengthTransmit(int value) { maxInfoTransmit = value; }
    int GetMaximumInfoLengthReceive() const { return maxInfoReceive; }
    void SetMaximumInfoLengthReceive(int value) { maxInfoReceive = value; }
    int GetInterOctetTimeout() const { return interOctetTimeout; }
    void SetInterOctetTimeout(int value) { interOctetTimeout = value; }
    int GetInactivityTimeout() const { return inactivityTimeout; }
    void SetInactivityTimeout(int value) { inactivityTimeout = value; }
    int GetDeviceAddress() const { return deviceAddress; }
    void SetDeviceAddress(int value) { deviceAddress = value; }

    int GetAttributeCount() const override;
    using CGXDLMSObject::GetValue;
    int GetValue(int attribute, CGXDLMSVariant& value, DATETIME_SKIPS dateTimeSkips) override;
    int SetValue(int attribute, CGXDLMSVariant& value) override;

protected:
    DLMS_DATA_TYPE GetFixedDataType(int attribute) const override;

private:
    int communicationSpeed = DLMS_BAUD_RATE_300;
    int windowSizeTransmit = 1;
    int windowSizeReceive = 1;
    int maxInfoTransmit = 128;
    int maxInfoReceive = 128;
    int interOctetTimeout = 25;
    int inactivityTimeout = 120;
    int deviceAddress = 0;
};
