/*
 * Implements the push setup object's attribute reads, writes and copying. Attribute 2 is held as
 * pairs of an object pointer and a capture descriptor. SetValue builds fresh objects through the
 * object factory and keeps them alive in ownedObjects. GetValue turns each pair back into a
 * capture definition from its class id, logical name, attribute index and data index. Attributes 5
 * to 7 are plain ints, so they are range-checked both when stored and when read. Copies clone the
 * owned objects and repoint the pairs that referred to them, while borrowed pointers are shared as
 * they are.
 */
#include "dlms/objects/cgxdlmspushsetup.h"

#include "dlms/codec/errorcodes.h"
#include "dlms/objects/cgxdlmsobjectfactory.h"
#include "dlms/objects/objectcodec.h"

#include <map>

using namespace dlms::objects;

namespace {

const int kInvalid = DLMS_ERROR_CODE_INVALID_PARAMETER;

// ToInteger is bounded to 0..max. On a nonzero result the error is returned and target keeps its
// old value; for example, 300 sent for numberOfRetries (max 0xFF) is refused.
int StoreNumber(const CGXDLMSVariant& value, int64_t max, int& target)
{
    int64_t number = 0;
    if (ToInteger(value, 0, max, number) != 0)
        return kInvalid;
    target = static_cast<int>(number);
    return 0;
}

} // namespace

CGXDLMSPushSetup::CGXDLMSPushSetup() : CGXDLMSPushSetup(std::string())
{
}

CGXDLMSPushSetup::CGXDLMSPushSetup(const std::string& logicalName)
    : CGXDLMSObject(DLMS_OBJECT_TYPE_PUSH_SETUP, logicalName)
{
    // The default attribute 3 is already a three-field structure, so a fresh object reads back in
    // the same shape that SetValue demands through IsStructure(in, 3).
    sendDestinationAndMethod = Structure({CGXDLMSVariant::Enum(0), Octets(std::vector<unsigned char>()),
                                          CGXDLMSVariant::Enum(0)});
    communicationWindow = Array({});
}

CGXDLMSPushSetup::CGXDLMSPushSetup(const CGXDLMSPushSetup& other) : CGXDLMSObject(other)
{
    CopyFrom(other);
}

CGXDLMSPushSetup& CGXDLMSPushSetup::operator=(const CGXDLMSPushSetup& other)
{
    if (this != &other) {
        CGXDLMSObject::operator=(other);
        CopyFrom(other);
    }
    return *this;
}

CGXDLMSPushSetup::~CGXDLMSPushSetup() = default;

void CGXDLMSPushSetup::CopyFrom(const CGXDLMSPushSetup& other)
{
    // Each owned object of other is cloned, and its old address is mapped to the clone. Pairs that
    // pointed at other's owned objects then point into this copy, and any other pointer is kept
    // unchanged.
    std::vector<std::unique_ptr<CGXDLMSObject>> objects;
    std::map<const CGXDLMSObject*, CGXDLMSObject*> objectMap;
    for (const auto& owned : other.ownedObjects) {
        objects.push_back(owned->Clone());
        objectMap[owned.get()] = objects.back().get();
    }
    PushObjects pairs;
    for (const auto& pair : other.pushObjects) {
        auto object = objectMap.find(pair.first);
        pairs.emplace_back(object != objectMap.end() ? object->second : pair.first, pair.second);
    }
    // pushObjects is replaced before ownedObjects, so the old owned objects are destroyed only
    // once no pair still points at them.
    pushObjects = std::move(pairs);
    ownedObjects = std::move(objects);
    sendDestinationAndMethod = other.sendDestinationAndMethod;
    communicationWindow = other.communicationWindow;
    randomisationStartInterval = other.randomisationStartInterval;
    numberOfRetries = other.numberOfRetries;
    repetitionDelay = other.repetitionDelay;
}

std::unique_ptr<CGXDLMSObject> CGXDLMSPushSetup::Clone() const
{
    return std::make_unique<CGXDLMSPushSetup>(*this);
}

int CGXDLMSPushSetup::GetAttributeCount() const
{
    return 7;
}

int CGXDLMSPushSetup::GetMethodCount() const
{
    return 1;
}

DLMS_DATA_TYPE CGXDLMSPushSetup::GetFixedDataType(int attribute) const
{
    switch (attribute) {
    case 2:
    case 4: return DLMS_DATA_TYPE_ARRAY;
    case 3: return DLMS_DATA_TYPE_STRUCTURE;
    case 5:
    case 7: return DLMS_DATA_TYPE_UINT16;
    case 6: return DLMS_DATA_TYPE_UINT8;
    default: return CGXDLMSObject::GetFixedDataType(attribute);
    }
}

int CGXDLMSPushSetup::GetValue(int attribute, CGXDLMSVariant& out, DATETIME_SKIPS dateTimeSkips)
{
    switch (attribute) {
    case 2: {
        std::vector<CGXDLMSVariant> entries;
        entries.reserve(pushObjects.size());
        for (const auto& pair : pushObjects) {
            // A null pointer can come only from a borrowed pair. It fails the whole read, and out
            // is assigned only after every entry has encoded.
            if (pair.first == nullptr)
                return kInvalid;
            const CaptureDefinition definition{pair.first->GetObjectType(), pair.first->GetLogicalNameBytes(),
                                               pair.second.GetAttributeIndex(), pair.second.GetDataIndex()};
            entries.emplace_back();
            if (CaptureDefinitionValue(definition, entries.back()) != 0)
                return kInvalid;
        }
        out = Array(std::move(entries));
        return 0;
    }
    case 3: out = sendDestinationAndMethod; return 0;
    case 4: out = communicationWindow; return 0;
    case 5:
    case 7: {
        // The setters accept any int, so the range is checked here. A repetitionDelay of 70000
        // returns kInvalid instead of wrapping to 4464.
        int value = attribute == 5 ? randomisationStartInterval : repetitionDelay;
        if (value < 0 || value > 0xFFFF)
            return kInvalid;
        out = CGXDLMSVariant(static_cast<unsigned short>(value));
        return 0;
    }
    case 6:
        if (numberOfRetries < 0 || numberOfRetries > 0xFF)
            return kInvalid;
        out = CGXDLMSVariant(static_cast<unsigned char>(numberOfRetries));
        return 0;
    default: return CGXDLMSObject::GetValue(attribute, out, dateTimeSkips);
    }
}

int CGXDLMSPushSetup::SetValue(int attribute, CGXDLMSVariant& in)
{
    switch (attribute) {
    case 2: {
        // NONE passes this check as well as ARRAY.
        if (in.vt != DLMS_DATA_TYPE_ARRAY && in.vt != DLMS_DATA_TYPE_NONE)
            return kInvalid;
        // Items are built into local vectors. If any item fails to convert, kInvalid is returned
        // and the previous list and owned objects stay untouched.
        std::vector<std::unique_ptr<CGXDLMSObject>> objects;
        PushObjects pairs;
        for (const CGXDLMSVariant& item : in.Arr) {
            CaptureDefinition definition;
            if (ToCaptureDefinition(item, definition) != 0)
                return kInvalid;
            // Only the class id and logical name are set on the new object, and all its other
            // attributes keep their defaults.
            objects.push_back(CGXDLMSObjectFactory::CreateObject(definition.classId));
            objects.back()->SetLogicalNameBytes(definition.logicalName);
            pairs.emplace_back(objects.back().get(),
                               CGXDLMSCaptureObject(definition.attributeIndex, definition.dataIndex));
        }
        pushObjects = std::move(pairs);
        ownedObjects = std::move(objects);
        return 0;
    }
    case 3:
        // Only the shape is checked (a structure of three elements); the fields inside are stored
        // as received.
        if (!IsStructure(in, 3))
            return kInvalid;
        sendDestinationAndMethod = in;
        return 0;
    case 4:
        if (in.vt != DLMS_DATA_TYPE_ARRAY)
            return kInvalid;
        communicationWindow = in;
        return 0;
    // Values outside these ranges are rejected by StoreNumber and the field keeps its previous
    // value.
    case 5: return StoreNumber(in, 0xFFFF, randomisationStartInterval);
    case 6: return StoreNumber(in, 0xFF, numberOfRetries);
    case 7: return StoreNumber(in, 0xFFFF, repetitionDelay);
    default: return CGXDLMSObject::SetValue(attribute, in);
    }
}
