#pragma once

#include "dlms/codec/cgxdatetime.h"
#include "dlms/objects/cgxdlmsobject.h"

#include <memory>
#include <string>

// Register (class 3). The value is held in physical units: a received number is multiplied by
// 10^scaler when the scaler is not 0 (kept as FLOAT64), and divided back and rounded to the nearest
// count when written. With scaler 0 the received value keeps its tag. The tag last received is the
// wire type when none is declared.
class CGXDLMSRegister : public CGXDLMSObject {
public:
    CGXDLMSRegister();
    explicit CGXDLMSRegister(const std::string& logicalName);

    std::unique_ptr<CGXDLMSObject> Clone() const override;

    using CGXDLMSObject::GetValue;
    using CGXDLMSObject::SetValue;
    // The held value; SetValue stores it as given, without scaling.
    CGXDLMSVariant& GetValue() { return value; }
    void SetValue(const CGXDLMSVariant& newValue) { value = newValue; }

    // The factor 10^s; SetScaler takes a factor and keeps the nearest power of ten (a factor that is
    // not positive is ignored).
    double GetScaler() const;
    void SetScaler(double factor);
    int GetScalerExponent() const { return scaler; }
    int GetUnit() const { return unit; }
    void SetUnit(int value) { unit = static_cast<unsigned char>(value); }

    int GetAttributeCount() const override;
    int GetMethodCount() const override;
    int GetValue(int attribute, CGXDLMSVariant& value, DATETIME_SKIPS dateTimeSkips) override;
    int SetValue(int attribute, CGXDLMSVariant& value) override;
    // 1 reset: the value becomes 0 of its wire type.
    int Invoke(int method, CGXDLMSVariant& parameter) override;

protected:
    CGXDLMSRegister(DLMS_OBJECT_TYPE type, const std::string& logicalName);
    DLMS_DATA_TYPE GetFixedDataType(int attribute) const override;

private:
    CGXDLMSVariant value;
    DLMS_DATA_TYPE rawType = DLMS_DATA_TYPE_NONE;
    int scaler = 0;
    unsigned char unit = 0;
};

// Extended register (class 4): a register with status (4, kept as delivered) and capture time (5).
class CGXDLMSExtendedRegister : public CGXDLMSRegister {
public:
    CGXDLMSExtendedRegister();
    explicit CGXDLMSExtendedRegister(const std::string& logicalName);

    std::unique_ptr<CGXDLMSObject> Clone() const override;

    CGXDLMSVariant& GetStatus() { return status; }
    void SetStatus(const CGXDLMSVariant& value) { status = value; }
    CGXDateTime& GetCaptureTime() { return captureTime; }
    void SetCaptureTime(const CGXDateTime& value) { captureTime = value; }

    int GetAttributeCount() const override;
    using CGXDLMSRegister::GetValue;
    using CGXDLMSRegister::SetValue;
    int GetValue(int attribute, CGXDLMSVariant& value, DATETIME_SKIPS dateTimeSkips) override;
    int SetValue(int attribute, CGXDLMSVariant& value) override;

protected:
    DLMS_DATA_TYPE GetFixedDataType(int attribute) const override;

private:
    CGXDLMSVariant status;
    CGXDateTime captureTime;
};
