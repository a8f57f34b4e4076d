#pragma once

#include "dlms/codec/cgxdatetime.h"
#include "dlms/codec/cgxdlmsvariant.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CGXDLMSObject;

namespace dlms::server {

// Six bytes as they travel on the wire (A.B.C.D.E.F); CGXDLMSObject::LogicalNameToString gives the text.
using LogicalName = std::array<unsigned char, 6>;

// Logical names the association layer itself works with.
inline constexpr LogicalName kCurrentAssociation{0, 0, 40, 0, 0, 255};
inline constexpr LogicalName kLowLevelAssociation{0, 0, 40, 0, 2, 255};
inline constexpr LogicalName kHighLevelAssociation{0, 0, 40, 0, 3, 255};

enum class Operation { Read, Write, Invoke };

// One row of a profile buffer: one cell per capture object, as the buffer attribute carries it.
using ProfileRow = std::vector<CGXDLMSVariant>;

// The meter's objects as a session sees them. The simulator implements it; the session never
// owns the objects it is handed and calls the model only from the thread that feeds the session.
// Every int result is 0 or the Data-Access-Result / Action-Result to send back (3 read-write
// denied, 4 object undefined, 11 object unavailable, 12 type unmatched, 250 other reason, ...).
class ObjectModel {
public:
    virtual ~ObjectModel();

    // The object of that class and logical name, or null when the meter has none.
    virtual CGXDLMSObject* FindObject(int classId, const LogicalName& name) = 0;

    // Whether the client (its SAP: 16, 32, 48) may read or write attribute `index`, or invoke
    // method `index`, of an object FindObject returned. 0 grants; 4 for an attribute or method the
    // object does not have (the model knows its classes better than a factory-made object does).
    virtual int Access(int clientSap, CGXDLMSObject& object, Operation operation, int index) = 0;

    // Normally object.GetValue(attribute, value). The value is encoded with its own tags.
    virtual int GetAttribute(int clientSap, CGXDLMSObject& object, int attribute,
                             CGXDLMSVariant& value) = 0;

    // Normally object.SetValue(attribute, value) with the value as decoded from the request; its
    // 258 (the value does not fit the attribute) reaches the client as 12 type-unmatched.
    virtual int SetAttribute(int clientSap, CGXDLMSObject& object, int attribute,
                             CGXDLMSVariant& value) = 0;

    // Method `method` with its parameter (a NONE variant when the request carried none).
    // returnValue left NONE means "no return parameters".
    virtual int Invoke(int clientSap, CGXDLMSObject& object, int method,
                       CGXDLMSVariant& parameter, CGXDLMSVariant& returnValue) = 0;

    // Buffer rows of a profile generic whose restricting column lies from `from` to `to`
    // inclusive, compared as local wall-clock fields. restrictingClassId / restrictingName /
    // restrictingAttribute name the column the client chose (normally the clock). Rows carry
    // every column; the session keeps the selected ones.
    virtual int ProfileRowsByRange(int clientSap, CGXDLMSObject& profile, int restrictingClassId,
                                   const LogicalName& restrictingName, int restrictingAttribute,
                                   const CGXDateTime& from, const CGXDateTime& to,
                                   std::vector<ProfileRow>& rows) = 0;

    // Buffer rows fromEntry..toEntry (1-based; toEntry 0 means the last), every column.
    virtual int ProfileRowsByEntry(int clientSap, CGXDLMSObject& profile, std::uint32_t fromEntry,
                                   std::uint32_t toEntry, std::vector<ProfileRow>& rows) = 0;

    // Attribute 7 of the Association LN `association` (kLowLevelAssociation for client 32,
    // kHighLevelAssociation for client 48), read when each association starts so that a
    // secret written during one association applies from the next.
    virtual std::vector<std::uint8_t> Secret(const LogicalName& association) = 0;

    // The server's HLS challenge StoC (8..64 bytes). The default draws from OpenSSL's generator;
    // tests and recorded-session replays override it to get reproducible bytes. Empty refuses the
    // association (result rejected-transient).
    virtual std::vector<std::uint8_t> NewChallenge(std::size_t length);
};

}
