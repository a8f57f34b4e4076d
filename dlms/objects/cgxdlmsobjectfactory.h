#pragma once

#include "dlms/objects/cgxdlmsobject.h"

#include <memory>
#include <string>

// The object of a class id with the given logical name (used when storing capture-object and push
// lists). Ids 1, 3, 4, 5, 7, 8, 9, 11, 15, 20, 23, 40, 70, 71 give their classes; any other id a
// plain CGXDLMSObject carrying that id. Registers start with scaler 0 (factor 1).
class CGXDLMSObjectFactory {
public:
    static std::unique_ptr<CGXDLMSObject> CreateObject(DLMS_OBJECT_TYPE type);
    static std::unique_ptr<CGXDLMSObject> CreateObject(DLMS_OBJECT_TYPE type, const std::string& logicalName);
    // The same for a class id read from the wire, which may lie outside the enumerators.
    static std::unique_ptr<CGXDLMSObject> CreateObject(int classId);
    static std::unique_ptr<CGXDLMSObject> CreateObject(int classId, const std::string& logicalName);
};
