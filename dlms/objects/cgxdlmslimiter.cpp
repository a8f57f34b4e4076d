/*
 * Holds the limiter attributes as a mix of decoded fields and kept variants. Monitored value is
 * split into class id, six-byte name and signed attribute index, and it is rebuilt as a structure
 * on read. Thresholds are stored as delivered and converted only on read. Emergency profile, group
 * ids and actions are stored as variants after a check of their top-level shape only. The
 * constructor seeds these structured attributes so that a fresh object already reads back in its
 * wire layout.
 */
#include "dlms/objects/cgxdlmslimiter.h"

#include "dlms/codec/errorcodes.h"
#include "dlms/objects/objectcodec.h"

using namespace dlms::objects;

namespace {

const int kInvalid = DLMS_ERROR_CODE_INVALID_PARAMETER;

// One action item: an all-zero six-byte script name and selector 0.
CGXDLMSVariant ActionItem()
{
    return Structure({Octets(std::array<unsigned char, 6>{}), CGXDLMSVariant(static_cast<unsigned short>(0))});
}

} // namespace

CGXDLMSLimiter::CGXDLMSLimiter() : CGXDLMSLimiter(std::string())
{
}

CGXDLMSLimiter::CGXDLMSLimiter(const std::string& logicalName) : CGXDLMSObject(DLMS_OBJECT_TYPE_LIMITER, logicalName)
{
    // Emergency profile defaults to id 0, a date-time with every field unspecified (encoded with
    // deviation and status skipped) and duration 0.
    emergencyProfile = Structure({CGXDLMSVariant(static_cast<unsigned short>(0)),
                                  DateTimeOctets(CGXDateTime(-1, -1, -1, -1, -1, -1, -1),
                                                 DATETIME_SKIPS_DEVITATION | DATETIME_SKIPS_STATUS),
                                  CGXDLMSVariant(static_cast<unsigned int>(0))});
    emergencyProfileGroupIds = Array({});
    actions = Structure({ActionItem(), ActionItem()});
}

std::unique_ptr<CGXDLMSObject> CGXDLMSLimiter::Clone() const
{
    return std::make_unique<CGXDLMSLimiter>(*this);
}

int CGXDLMSLimiter::SetMonitoredLogicalName(const std::string& value)
{
    // Returns INVALID_PARAMETER and keeps the old name when the text is not six numbers 0..255.
    return ParseLogicalName(value, monitoredName) ? 0 : kInvalid;
}

int CGXDLMSLimiter::GetAttributeCount() const
{
    return 11;
}

DLMS_DATA_TYPE CGXDLMSLimiter::GetFixedDataType(int attribute) const
{
    switch (attribute) {
    case 2:
    case 8:
    case 11: return DLMS_DATA_TYPE_STRUCTURE;
    case 6:
    case 7: return DLMS_DATA_TYPE_UINT32;
    case 9: return DLMS_DATA_TYPE_ARRAY;
    case 10: return DLMS_DATA_TYPE_BOOLEAN;
    default: return CGXDLMSObject::GetFixedDataType(attribute);
    }
}

int CGXDLMSLimiter::GetValue(int attribute, CGXDLMSVariant& out, DATETIME_SKIPS dateTimeSkips)
{
    switch (attribute) {
    case 2:
        // The setters accept any int, so the long-unsigned and integer ranges are rechecked before
        // the narrowing casts.
        if (monitoredClassId < 0 || monitoredClassId > 0xFFFF || monitoredAttribute < -128 || monitoredAttribute > 127)
            return kInvalid;
        out = Structure({CGXDLMSVariant(static_cast<unsigned short>(monitoredClassId)), Octets(monitoredName),
                         CGXDLMSVariant(static_cast<signed char>(monitoredAttribute))});
        return 0;
    // Thresholds go out through Convert under whatever type SetDataType declared for 3, 4 or 5, so
    // the same stored value can encode differently depending on the declaration.
    case 3: return Convert(thresholdActive, GetDeclaredDataType(3), dateTimeSkips, out);
    case 4: return Convert(thresholdNormal, GetDeclaredDataType(4), dateTimeSkips, out);
    case 5: return Convert(thresholdEmergency, GetDeclaredDataType(5), dateTimeSkips, out);
    // The 32-bit pattern of the held int, so -1 goes out as FF FF FF FF.
    case 6: out = CGXDLMSVariant(static_cast<unsigned int>(minOverThresholdDuration)); return 0;
    case 7: out = CGXDLMSVariant(static_cast<unsigned int>(minUnderThresholdDuration)); return 0;
    case 8: out = emergencyProfile; return 0;
    case 9: out = emergencyProfileGroupIds; return 0;
    case 10: out = CGXDLMSVariant(emergencyProfileActive); return 0;
    case 11: out = actions; return 0;
    default: return CGXDLMSObject::GetValue(attribute, out, dateTimeSkips);
    }
}

int CGXDLMSLimiter::SetValue(int attribute, CGXDLMSVariant& in)
{
    int64_t number = 0;
    switch (attribute) {
    case 2: {
        int64_t classId = 0;
        int64_t index = 0;
        std::array<unsigned char, 6> name{};
        // All three members are parsed into locals first and the fields are assigned only when
        // every check passes. A bad attribute index therefore leaves the class id and name
        // unchanged too.
        if (!IsStructure(in, 3) || ToInteger(in.Arr[0], 0, 0xFFFF, classId) != 0
            || ToLogicalName(in.Arr[1], name) != 0 || ToInteger(in.Arr[2], -128, 127, index) != 0)
            return kInvalid;
        monitoredClassId = static_cast<int>(classId);
        monitoredName = name;
        monitoredAttribute = static_cast<int>(index);
        return 0;
    }
    case 3: thresholdActive = in; return 0;
    case 4: thresholdNormal = in; return 0;
    case 5: thresholdEmergency = in; return 0;
    case 6:
    case 7:
        // Any 32-bit value (a signed -1 as well) is taken as its bit pattern.
        if (ToInteger(in, INT32_MIN, 0xFFFFFFFFLL, number) != 0)
            return kInvalid;
        (attribute == 6 ? minOverThresholdDuration : minUnderThresholdDuration)
            = static_cast<int>(static_cast<uint32_t>(static_cast<int64_t>(number)));
        return 0;
    case 8:
        // Only the top-level shape is checked: any three-member structure is accepted, whatever
        // its members hold.
        if (!IsStructure(in, 3))
            return kInvalid;
        emergencyProfile = in;
        return 0;
    case 9:
        // Any array is taken; its elements are not checked.
        if (in.vt != DLMS_DATA_TYPE_ARRAY)
            return kInvalid;
        emergencyProfileGroupIds = in;
        return 0;
    case 10:
        if (ToInteger(in, 0, 255, number) != 0)
            return kInvalid;
        // Any nonzero number means active, so an unsigned or enum 1 stores true.
        emergencyProfileActive = number != 0;
        return 0;
    case 11:
        // Two members, one per action; their contents are not checked.
        if (!IsStructure(in, 2))
            return kInvalid;
        actions = in;
        return 0;
    default: return CGXDLMSObject::SetValue(attribute, in);
    }
}
