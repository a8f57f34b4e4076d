#pragma once

#include "sim/metermodel.h"

#include "dlms/objects/cgxdlmsobject.h"
#include "dlms/server/objectmodel.h"

#include <map>
#include <memory>

// The meter model as the server core sees it: COSEM objects made by the library's factory for
// identity only, every value served from the meter model through its A-XDR encoding. Used from
// the line's thread only (the meter model itself is thread-safe).
class MeterObjectModel : public dlms::server::ObjectModel
{
public:
    explicit MeterObjectModel(MeterModel* model);

    CGXDLMSObject* FindObject(int classId, const dlms::server::LogicalName& name) override;
    int Access(int clientSap, CGXDLMSObject& object, dlms::server::Operation operation, int index) override;
    int GetAttribute(int clientSap, CGXDLMSObject& object, int attribute, CGXDLMSVariant& value) override;
    int SetAttribute(int clientSap, CGXDLMSObject& object, int attribute, CGXDLMSVariant& value) override;
    int Invoke(int clientSap, CGXDLMSObject& object, int method, CGXDLMSVariant& parameter,
               CGXDLMSVariant& returnValue) override;
    int ProfileRowsByRange(int clientSap, CGXDLMSObject& profile, int restrictingClassId,
                           const dlms::server::LogicalName& restrictingName, int restrictingAttribute,
                           const CGXDateTime& from, const CGXDateTime& to,
                           std::vector<dlms::server::ProfileRow>& rows) override;
    int ProfileRowsByEntry(int clientSap, CGXDLMSObject& profile, std::uint32_t fromEntry, std::uint32_t toEntry,
                           std::vector<dlms::server::ProfileRow>& rows) override;
    std::vector<std::uint8_t> Secret(const dlms::server::LogicalName& association) override;
    // Qt's generator rather than OpenSSL's: the line thread then holds no OpenSSL thread state
    // that would outlive it.
    std::vector<std::uint8_t> NewChallenge(std::size_t length) override;

    static bool toVariant(const AxdrValue& value, CGXDLMSVariant& variant);
    static bool fromVariant(const CGXDLMSVariant& variant, AxdrValue& value);
    static QString nameText(const dlms::server::LogicalName& name);

private:
    int rows(const QVector<AxdrValue>& source, std::vector<dlms::server::ProfileRow>& target) const;

    MeterModel* model;
    std::map<QString, std::unique_ptr<CGXDLMSObject>> objects;
};
