/*
 * Hosts a fixed set of objects and answers the session's object-model calls from them. The
 * constructor creates each object through Add, which keeps ownership in one vector and returns
 * typed pointers. Those pointers are kept as public fields for tests to inspect. Public state
 * steers the answers: rights overrides access results, challenge fixes the authentication
 * challenge, rows feeds selective profile reads and the profile's methods, and invocations and
 * lastParameter record method calls. SetSecrets writes through low and high, so it can only run
 * once those associations exist.
 */
#pragma once

#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/objects/cgxdlmsassociationlogicalname.h"
#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "dlms/objects/objectcodec.h"
#include "dlms/server/objectmodel.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

// A small meter for the server tests: a serial number, a UINT32 setting, a long octet string (for
// block transfer), the three Association LN objects, a clock and a load profile of four rows with
// the columns {clock, status UINT8, value UINT32}.
class ServerTestModel : public dlms::server::ObjectModel {
public:
    ServerTestModel()
    {
        serial = Add<CGXDLMSData>("0.0.96.1.0.255");
        const std::string text = "PEER-0001234567";
        serial->SetValue(CGXDLMSVariant(reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size())));
        setting = Add<CGXDLMSData>("1.2.3.4.5.255");
        setting->SetValue(CGXDLMSVariant(static_cast<unsigned int>(0)));
        longText = Add<CGXDLMSData>("0.0.96.1.1.255");
        // The 1000 bytes count 0 to 255 and wrap, so each byte equals its offset modulo 256;
        // offset 300 holds 44. Any reassembly error in block transfer then shows up as a mismatch.
        std::vector<unsigned char> bytes(1000);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(i);
        longText->SetValue(CGXDLMSVariant(bytes.data(), static_cast<int>(bytes.size())));
        current = Add<CGXDLMSAssociationLogicalName>("0.0.40.0.0.255");
        low = Add<CGXDLMSAssociationLogicalName>("0.0.40.0.2.255");
        high = Add<CGXDLMSAssociationLogicalName>("0.0.40.0.3.255");
        SetSecrets("12345678");
        clock = Add<CGXDLMSClock>("0.0.1.0.0.255");
        status = Add<CGXDLMSData>("0.0.96.10.1.255");
        energy = Add<CGXDLMSData>("1.0.1.8.0.255");
        profile = Add<CGXDLMSProfileGeneric>("1.0.99.1.0.255");
        // The column order here must match the order of values in each row, because
        // ProfileRowsByRange reads the time from column 0.
        profile->AddCaptureObject(clock, 2, 0);
        profile->AddCaptureObject(status, 2, 0);
        profile->AddCaptureObject(energy, 2, 0);
        for (int hour = 0; hour < 4; ++hour)
            rows.push_back({dlms::objects::DateTimeOctets(CGXDateTime(2024, 1, 15, hour, 0, 0), kUnspecified),
                            CGXDLMSVariant(static_cast<unsigned char>(hour == 2 ? 0x80 : 0)),
                            CGXDLMSVariant(static_cast<unsigned int>(100 + hour))});
    }

    // Gives the low and high associations the same secret; the current association is not given
    // one here.
    void SetSecrets(const std::string& secret)
    {
        CGXByteBuffer bytes;
        bytes.AddString(secret);
        low->SetSecret(bytes);
        high->SetSecret(bytes);
    }

    CGXDLMSObject* FindObject(int classId, const dlms::server::LogicalName& name) override
    {
        for (const std::unique_ptr<CGXDLMSObject>& object : objects) {
            if (object->GetObjectType() == classId && object->GetLogicalNameBytes() == name)
                return object.get();
        }
        return nullptr;
    }

    int Access(int clientSap, CGXDLMSObject& object, dlms::server::Operation operation, int index) override
    {
        // Invocations are checked against the method count and every other operation against the
        // attribute count. An index above that count answers 4 before rights is consulted.
        int count = operation == dlms::server::Operation::Invoke ? object.GetMethodCount() : object.GetAttributeCount();
        if (index > count)
            return 4;
        // Tuples absent from rights answer 0, so only the entries a test adds change the result.
        auto found = rights.find({clientSap, object.GetLogicalName(), operation, index});
        return found == rights.end() ? 0 : found->second;
    }

    int GetAttribute(int, CGXDLMSObject& object, int attribute, CGXDLMSVariant& value) override
    {
        return object.GetValue(attribute, value);
    }

    int SetAttribute(int, CGXDLMSObject& object, int attribute, CGXDLMSVariant& value) override
    {
        // A setting takes an UINT32 only, as a meter that checks the type would.
        if (&object == setting && value.vt != DLMS_DATA_TYPE_UINT32)
            return 12;
        // Everything else goes to the object's own SetValue, and its result is passed through
        // unchanged.
        return object.SetValue(attribute, value);
    }

    int Invoke(int, CGXDLMSObject& object, int method, CGXDLMSVariant& parameter, CGXDLMSVariant& returnValue) override
    {
        // Every invocation is counted and its parameter kept, including invocations that fail
        // further down.
        ++invocations;
        lastParameter = parameter;
        // The profile's methods 1 and 2 act on rows, not on the object's own buffer. Method 1
        // clears the rows and method 2 returns their count as UINT32.
        if (&object == profile && method == 1) {
            rows.clear();
            return 0;
        }
        if (&object == profile && method == 2) {
            returnValue = CGXDLMSVariant(static_cast<unsigned int>(rows.size()));
            return 0;
        }
        // Other methods go to the object, and any non-zero result is answered as 250.
        return object.Invoke(method, parameter) == 0 ? 0 : 250;
    }

    int ProfileRowsByRange(int, CGXDLMSObject&, int, const dlms::server::LogicalName&, int,
                           const CGXDateTime& from, const CGXDateTime& to,
                           std::vector<dlms::server::ProfileRow>& selected) override
    {
        // A row is selected when its column 0 time lies between from and to, both ends included,
        // and rows keep their stored order. The column and restriction arguments are ignored. For
        // example, 01:00 to 02:00 selects the rows for hours 1 and 2.
        for (const dlms::server::ProfileRow& row : rows) {
            CGXDateTime time;
            dlms::objects::ToDateTime(row[0], time);
            time_t at = time.ToEpochTime();
            if (at >= from.ToEpochTime() && at <= to.ToEpochTime())
                selected.push_back(row);
        }
        return 0;
    }

    int ProfileRowsByEntry(int, CGXDLMSObject&, std::uint32_t fromEntry, std::uint32_t toEntry,
                           std::vector<dlms::server::ProfileRow>& selected) override
    {
        // Entries are numbered from 1. An end of 0 or an end past the rows means the last row, and
        // a start of 0 means the first. With four rows, 2 to 0 selects rows 2, 3 and 4, while 5 to
        // 0 selects none.
        std::uint32_t last = toEntry == 0 || toEntry > rows.size() ? static_cast<std::uint32_t>(rows.size()) : toEntry;
        for (std::uint32_t entry = fromEntry == 0 ? 1 : fromEntry; entry <= last; ++entry)
            selected.push_back(rows[entry - 1]);
        return 0;
    }

    std::vector<std::uint8_t> Secret(const dlms::server::LogicalName& association) override
    {
        // The secret is read from the named association object, so a later SetSecrets call changes
        // what this returns. An unknown name gives an empty secret.
        CGXDLMSObject* object = FindObject(DLMS_OBJECT_TYPE_ASSOCIATION_LOGICAL_NAME, association);
        if (object == nullptr)
            return {};
        return static_cast<CGXDLMSAssociationLogicalName*>(object)->GetSecret().GetBytes();
    }

    std::vector<std::uint8_t> NewChallenge(std::size_t length) override
    {
        // With no challenge set, the base class generates one. A set challenge is returned as it
        // is, whatever length is asked for.
        if (challenge.empty())
            return ObjectModel::NewChallenge(length);
        return challenge;
    }

    // (client SAP, logical name, operation, index) -> Data-Access-Result the model answers.
    std::map<std::tuple<int, std::string, dlms::server::Operation, int>, int> rights;
    std::vector<std::uint8_t> challenge;
    std::vector<dlms::server::ProfileRow> rows;
    int invocations = 0;
    CGXDLMSVariant lastParameter;

    CGXDLMSData* serial = nullptr;
    CGXDLMSData* setting = nullptr;
    CGXDLMSData* longText = nullptr;
    CGXDLMSAssociationLogicalName* current = nullptr;
    CGXDLMSAssociationLogicalName* low = nullptr;
    CGXDLMSAssociationLogicalName* high = nullptr;
    CGXDLMSClock* clock = nullptr;
    CGXDLMSData* status = nullptr;
    CGXDLMSData* energy = nullptr;
    CGXDLMSProfileGeneric* profile = nullptr;

private:
    // Marks the deviation and status fields of the row times as unspecified.
    static constexpr DATETIME_SKIPS kUnspecified = static_cast<DATETIME_SKIPS>(DATETIME_SKIPS_DEVITATION | DATETIME_SKIPS_STATUS);

    // Creates an object of type T and keeps it. The returned pointer stays valid for the model's
    // lifetime because the vector owns the object through unique_ptr.
    template <typename T>
    T* Add(const std::string& logicalName)
    {
        objects.push_back(std::make_unique<T>(logicalName));
        return static_cast<T*>(objects.back().get());
    }

    // Owns every object. FindObject searches it in the order Add was called.
    std::vector<std::unique_ptr<CGXDLMSObject>> objects;
};
