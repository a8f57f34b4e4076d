#pragma once

#include "dlms/objects/cgxdlmsobject.h"

#include <memory>
#include <string>

// Limiter (class 71). Thresholds (3, 4, 5) are kept as delivered and written under the declared
// type. The two durations (6, 7) are double-long-unsigned on the wire but held as a signed 32-bit
// int carrying the same bit pattern, so -1 ("off" for the application) travels as FF FF FF FF and
// reads back as -1. The other attributes are kept as delivered.
class CGXDLMSLimiter : public CGXDLMSObject {
public:
    CGXDLMSLimiter();
    explicit CGXDLMSLimiter(const std::string& logicalName);

    std::unique_ptr<CGXDLMSObject> Clone() const override;

    // monitored_value: class id, logical name text and attribute index of the monitored object.
    int GetMonitoredClassId() const { return monitoredClassId; }
    void SetMonitoredClassId(int value) { monitoredClassId = value; }
    std::string GetMonitoredLogicalName() const { return LogicalNameToString(monitoredName); }
    int SetMonitoredLogicalName(const std::string& value);
    int GetMonitoredAttributeIndex() const { return monitoredAttribute; }
    void SetMonitoredAttributeIndex(int value) { monitoredAttribute = value; }

    CGXDLMSVariant& GetThresholdActive() { return thresholdActive; }
    void SetThresholdActive(const CGXDLMSVariant& value) { thresholdActive = value; }
    CGXDLMSVariant& GetThresholdNormal() { return thresholdNormal; }
    void SetThresholdNormal(const CGXDLMSVariant& value) { thresholdNormal = value; }
    CGXDLMSVariant& GetThresholdEmergency() { return thresholdEmergency; }
    void SetThresholdEmergency(const CGXDLMSVariant& value) { thresholdEmergency = value; }
    int GetMinOverThresholdDuration() const { return minOverThresholdDuration; }
    void SetMinOverThresholdDuration(int value) { minOverThresholdDuration = value; }
    int GetMinUnderThresholdDuration() const { return minUnderThresholdDuration; }
    void SetMinUnderThresholdDuration(int value) { minUnderThresholdDuration = value; }
    // Structure {long-unsigned id, octet-string(12) activation time, double-long-unsigned duration}.
    CGXDLMSVariant& GetEmergencyProfile() { return emergencyProfile; }
    // Array of long-unsigned.
    CGXDLMSVariant& GetEmergencyProfileGroupIDs() { return emergencyProfileGroupIds; }
    bool GetEmergencyProfileActive() const { return emergencyProfileActive; }
    void SetEmergencyProfileActive(bool value) { emergencyProfileActive = value; }
    // Structure {structure {octet-string(6) script, long-unsigned selector} over, same under}.
    CGXDLMSVariant& GetActions() { return actions; }

    int GetAttributeCount() const override;
    using CGXDLMSObject::GetValue;
    int GetValue(int attribute, CGXDLMSVariant& value, DATETIME_SKIPS dateTimeSkips) override;
    int SetValue(int attribute, CGXDLMSVariant& value) override;

protected:
    DLMS_DATA_TYPE GetFixedDataType(int attribute) const override;

private:
    int monitoredClassId = 0;
    std::array<unsigned char, 6> monitoredName{};
    int monitoredAttribute = 0;
    CGXDLMSVariant thresholdActive;
    CGXDLMSVariant thresholdNormal;
    CGXDLMSVariant thresholdEmergency;
    int minOverThresholdDuration = 0;
    int minUnderThresholdDuration = 0;
    CGXDLMSVariant emergencyProfile;
    CGXDLMSVariant emergencyProfileGroupIds;
    bool emergencyProfileActive = false;
    CGXDLMSVariant actions;
};
