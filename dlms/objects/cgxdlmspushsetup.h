#pragma once

#include "dlms/objects/cgxdlmscaptureobject.h"
#include "dlms/objects/cgxdlmsobject.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Push setup (class 40, version 0).
//
// Ownership of the push object list: objects made while storing attribute 2 belong to the push setup
// (until the next store or its destruction); objects a caller puts into GetPushObjectList() are
// borrowed and never deleted. Writing attribute 2 reads only each object's class id and logical name.
class CGXDLMSPushSetup : public CGXDLMSObject {
public:
    using PushObjects = std::vector<std::pair<CGXDLMSObject*, CGXDLMSCaptureObject>>;

    CGXDLMSPushSetup();
    explicit CGXDLMSPushSetup(const std::string& logicalName);
    CGXDLMSPushSetup(const CGXDLMSPushSetup& other);
    CGXDLMSPushSetup& operator=(const CGXDLMSPushSetup& other);
    ~CGXDLMSPushSetup() override;

    std::unique_ptr<CGXDLMSObject> Clone() const override;

    PushObjects& GetPushObjectList() { return pushObjects; }
    // send_destination_and_method: structure {enum transport, octet-string destination, enum message}.
    CGXDLMSVariant& GetSendDestinationAndMethod() { return sendDestinationAndMethod; }
    // communication_window: array of structure {octet-string(12) start, octet-string(12) end}.
    CGXDLMSVariant& GetCommunicationWindow() { return communicationWindow; }
    int GetRandomisationStartInterval() const { return randomisationStartInterval; }
    void SetRandomisationStartInterval(int value) { randomisationStartInterval = value; }
    int GetNumberOfRetries() const { return numberOfRetries; }
    void SetNumberOfRetries(int value) { numberOfRetries = value; }
    int GetRepetitionDelay() const { return repetitionDelay; }
    void SetRepetitionDelay(int value) { repetitionDelay = value; }

    int GetAttributeCount() const override;
    int GetMethodCount() const override;
    using CGXDLMSObject::GetValue;
    int GetValue(int attribute, CGXDLMSVariant& value, DATETIME_SKIPS dateTimeSkips) override;
    int SetValue(int attribute, CGXDLMSVariant& value) override;

protected:
    DLMS_DATA_TYPE GetFixedDataType(int attribute) const override;

private:
    void CopyFrom(const CGXDLMSPushSetup& other);

    PushObjects pushObjects;
    std::vector<std::unique_ptr<CGXDLMSObject>> ownedObjects;
    CGXDLMSVariant sendDestinationAndMethod;
    CGXDLMSVariant communicationWindow;
    int randomisationStartInterval = 0;
    int numberOfRetries = 0;
    int repetitionDelay = 0;
};
