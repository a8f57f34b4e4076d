#pragma once

#include "dlms/objects/cgxdlmsobject.h"

#include <memory>
#include <string>

// Data (class 1): attribute 2 holds any value, kept as delivered and written under the declared
// type (else its own tag).
class CGXDLMSData : public CGXDLMSObject {
public:
    CGXDLMSData();
    explicit CGXDLMSData(const std::string& logicalName);

    std::unique_ptr<CGXDLMSObject> Clone() const override;

    using CGXDLMSObject::GetValue;
    using CGXDLMSObject::SetValue;
    CGXDLMSVariant& GetValue() { return value; }
    void SetValue(const CGXDLMSVariant& newValue) { value = newValue; }

    int GetAttributeCount() const override;
    int GetValue(int attribute, CGXDLMSVariant& value, DATETIME_SKIPS dateTimeSkips) override;
    int SetValue(int attribute, CGXDLMSVariant& value) override;

private:
    CGXDLMSVariant value;
};
