/*
 * Maps a class id to a freshly default-constructed object of the matching class, and can also set
 * its logical name. The enum overloads cast to int and share the int path, so an id outside the
 * enumerators still gets an object. An id without a case in the switch gets a plain base object
 * that keeps the id. Its class id and logical name still read back, which is all a capture or push
 * list needs from it.
 */
#include "dlms/objects/cgxdlmsobjectfactory.h"

#include "dlms/objects/cgxdlmsactivitycalendar.h"
#include "dlms/objects/cgxdlmsassociationlogicalname.h"
#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "dlms/objects/cgxdlmsdemandregister.h"
#include "dlms/objects/cgxdlmsdisconnectcontrol.h"
#include "dlms/objects/cgxdlmsiechdlcsetup.h"
#include "dlms/objects/cgxdlmslimiter.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "dlms/objects/cgxdlmspushsetup.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "dlms/objects/cgxdlmsscripttable.h"
#include "dlms/objects/cgxdlmsspecialdaystable.h"

std::unique_ptr<CGXDLMSObject> CGXDLMSObjectFactory::CreateObject(DLMS_OBJECT_TYPE type)
{
    return CreateObject(static_cast<int>(type));
}

std::unique_ptr<CGXDLMSObject> CGXDLMSObjectFactory::CreateObject(DLMS_OBJECT_TYPE type, const std::string& logicalName)
{
    return CreateObject(static_cast<int>(type), logicalName);
}

std::unique_ptr<CGXDLMSObject> CGXDLMSObjectFactory::CreateObject(int classId)
{
    switch (classId) {
    case DLMS_OBJECT_TYPE_DATA: return std::make_unique<CGXDLMSData>();
    case DLMS_OBJECT_TYPE_REGISTER: return std::make_unique<CGXDLMSRegister>();
    case DLMS_OBJECT_TYPE_EXTENDED_REGISTER: return std::make_unique<CGXDLMSExtendedRegister>();
    case DLMS_OBJECT_TYPE_DEMAND_REGISTER: return std::make_unique<CGXDLMSDemandRegister>();
    case DLMS_OBJECT_TYPE_PROFILE_GENERIC: return std::make_unique<CGXDLMSProfileGeneric>();
    case DLMS_OBJECT_TYPE_CLOCK: return std::make_unique<CGXDLMSClock>();
    case DLMS_OBJECT_TYPE_SCRIPT_TABLE: return std::make_unique<CGXDLMSScriptTable>();
    case DLMS_OBJECT_TYPE_SPECIAL_DAYS_TABLE: return std::make_unique<CGXDLMSSpecialDaysTable>();
    case DLMS_OBJECT_TYPE_ASSOCIATION_LOGICAL_NAME: return std::make_unique<CGXDLMSAssociationLogicalName>();
    case DLMS_OBJECT_TYPE_ACTIVITY_CALENDAR: return std::make_unique<CGXDLMSActivityCalendar>();
    case DLMS_OBJECT_TYPE_IEC_HDLC_SETUP: return std::make_unique<CGXDLMSIecHdlcSetup>();
    case DLMS_OBJECT_TYPE_PUSH_SETUP: return std::make_unique<CGXDLMSPushSetup>();
    case DLMS_OBJECT_TYPE_DISCONNECT_CONTROL: return std::make_unique<CGXDLMSDisconnectControl>();
    case DLMS_OBJECT_TYPE_LIMITER: return std::make_unique<CGXDLMSLimiter>();
    default: {
        auto object = std::make_unique<CGXDLMSObject>();
        // The int overload of SetObjectType keeps the raw id, so 9999 stays 9999.
        object->SetObjectType(classId);
        return object;
    }
    }
}

std::unique_ptr<CGXDLMSObject> CGXDLMSObjectFactory::CreateObject(int classId, const std::string& logicalName)
{
    std::unique_ptr<CGXDLMSObject> object = CreateObject(classId);
    // The result of SetLogicalName is ignored: an invalid text yields an object with an all-zero
    // name rather than a failure.
    object->SetLogicalName(logicalName);
    return object;
}
