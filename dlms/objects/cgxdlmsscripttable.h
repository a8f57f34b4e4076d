#pragma once

#include "dlms/objects/cgxdlmsobject.h"

#include <memory>
#include <string>

// Script table (class 9). Only referenced by logical name in this system (the tariff actions name
// 0.0.10.0.100.255); attribute 2 scripts is kept as delivered, method 1 execute is accepted.
class CGXDLMSScriptTable : public CGXDLMSObject {
public:
    CGXDLMSScriptTable();
    explicit CGXDLMSScriptTable(const std::string& logicalName);

    std::unique_ptr<CGXDLMSObject> Clone() const override;

    // Array of structure {long-unsigned script id, array of actions}.
    CGXDLMSVariant& GetScripts() { return scripts; }

    int GetAttributeCount() const override;
    int GetMethodCount() const override;
    using CGXDLMSObject::GetValue;
    int GetValue(int attribute, CGXDLMSVariant& value, DATETIME_SKIPS dateTimeSkips) override;
    int SetValue(int attribute, CGXDLMSVariant& value) override;
    // 1 execute (a long-unsigned script id): nothing to run here, so it only checks the parameter.
    int Invoke(int method, CGXDLMSVariant& parameter) override;

protected:
    DLMS_DATA_TYPE GetFixedDataType(int attribute) const override;

private:
    CGXDLMSVariant scripts;
};
