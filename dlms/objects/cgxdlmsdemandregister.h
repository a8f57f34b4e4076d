/*
 * Declares the demand register's accessors, its attribute and method overrides, and the state they
 * share. The scaler is stored only as a base-ten exponent: SetScaler and GetScaler work with a
 * factor, and GetScalerExponent exposes the stored exponent itself. Two raw-type fields remember
 * each average's wire type across stores, resets and period changes.
 */
#pragma once

#include "dlms/codec/cgxdatetime.h"
#include "dlms/objects/cgxdlmsobject.h"

#include <cstdint>
#include <memory>
#include <string>

// Demand register (class 5). scaler_unit is attribute 4; attributes 2 (current average) and 3
// (last average) are scaled by it like a register's value. Storing attribute 3 never changes the
// scaler.
class CGXDLMSDemandRegister : public CGXDLMSObject {
public:
    CGXDLMSDemandRegister();
    explicit CGXDLMSDemandRegister(const std::string& logicalName);

    std::unique_ptr<CGXDLMSObject> Clone() const override;

    CGXDLMSVariant& GetCurrentAverageValue() { return currentAverage; }
    void SetCurrentAverageValue(const CGXDLMSVariant& value) { currentAverage = value; }
    CGXDLMSVariant& GetLastAverageValue() { return lastAverage; }
    void SetLastAverageValue(const CGXDLMSVariant& value) { lastAverage = value; }
    // Gives the exponent back as a factor; for example, exponent -2 reads as 0.01.
    double GetScaler() const;
    void SetScaler(double factor);
    int GetScalerExponent() const { return scaler; }
    int GetUnit() const { return unit; }
    // The int is narrowed to a byte, so 256 stores 0.
    void SetUnit(int value) { unit = static_cast<unsigned char>(value); }
    CGXDLMSVariant& GetStatus() { return status; }
    void SetStatus(const CGXDLMSVariant& value) { status = value; }
    CGXDateTime& GetCaptureTime() { return captureTime; }
    void SetCaptureTime(const CGXDateTime& value) { captureTime = value; }
    CGXDateTime& GetStartTimeCurrent() { return startTimeCurrent; }
    void SetStartTimeCurrent(const CGXDateTime& value) { startTimeCurrent = value; }
    uint32_t GetPeriod() const { return period; }
    void SetPeriod(uint32_t value) { period = value; }
    int GetNumberOfPeriods() const { return numberOfPeriods; }
    // Any int is kept, but reading attribute 9 fails if the value lies outside 0..65535.
    void SetNumberOfPeriods(int value) { numberOfPeriods = value; }

    int GetAttributeCount() const override;
    int GetMethodCount() const override;
    using CGXDLMSObject::GetValue;
    int GetValue(int attribute, CGXDLMSVariant& value, DATETIME_SKIPS dateTimeSkips) override;
    int SetValue(int attribute, CGXDLMSVariant& value) override;
    // 1 reset (both averages 0), 2 next_period (current average becomes the last).
    int Invoke(int method, CGXDLMSVariant& parameter) override;

protected:
    DLMS_DATA_TYPE GetFixedDataType(int attribute) const override;

private:
    CGXDLMSVariant currentAverage;
    CGXDLMSVariant lastAverage;
    // Wire type of the last non-none value stored in attribute 2, or none until then. GetValue
    // uses it when no type is declared, and Invoke uses it to make zeros.
    DLMS_DATA_TYPE currentRawType = DLMS_DATA_TYPE_NONE;
    DLMS_DATA_TYPE lastRawType = DLMS_DATA_TYPE_NONE;
    // Base-ten exponent shared by both averages and attribute 4; SetScaler only stores values in
    // -128..127.
    int scaler = 0;
    unsigned char unit = 0;
    CGXDLMSVariant status;
    CGXDateTime captureTime;
    CGXDateTime startTimeCurrent;
    uint32_t period = 0;
    int numberOfPeriods = 0;
};
