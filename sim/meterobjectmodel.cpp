#include "sim/meterobjectmodel.h"

#include "dlms/codec/axdr.h"
#include "dlms/objects/cgxdlmsobject.h"
#include "dlms/objects/cgxdlmsobjectfactory.h"

#include <QRandomGenerator>

namespace {

QString textOf(const CGXDLMSObject& object)
{
    return QString::fromStdString(CGXDLMSObject::LogicalNameToString(object.GetLogicalNameBytes()));
}

QDateTime localTime(const CGXDateTime& value)
{
    const struct tm& t = value.GetValue();
    return QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday), QTime(t.tm_hour, t.tm_min, t.tm_sec));
}

}

MeterObjectModel::MeterObjectModel(MeterModel* meterModel)
    : model(meterModel)
{
}

QString MeterObjectModel::nameText(const dlms::server::LogicalName& name)
{
    return QString::fromStdString(CGXDLMSObject::LogicalNameToString(name));
}

bool MeterObjectModel::toVariant(const AxdrValue& value, CGXDLMSVariant& variant)
{
    const QByteArray encoded = value.encode();
    CGXByteBuffer buffer(reinterpret_cast<const unsigned char*>(encoded.constData()),
                         static_cast<unsigned long>(encoded.size()));
    return dlms::axdr::Decode(buffer, variant) == 0;
}

bool MeterObjectModel::fromVariant(const CGXDLMSVariant& variant, AxdrValue& value)
{
    CGXByteBuffer buffer;
    if (dlms::axdr::Encode(buffer, variant) != 0)
        return false;
    const QByteArray encoded(reinterpret_cast<const char*>(buffer.GetData()), int(buffer.GetSize()));
    int position = 0;
    return AxdrValue::decode(encoded, position, value);
}

CGXDLMSObject* MeterObjectModel::FindObject(int classId, const dlms::server::LogicalName& name)
{
    const QString text = nameText(name);
    const auto found = objects.find(text);
    if (found != objects.end())
        return found->second->GetObjectType() == classId ? found->second.get() : nullptr;
    const int actualClass = model->classOf(text);
    if (actualClass == 0)
        return nullptr;
    std::unique_ptr<CGXDLMSObject> object = CGXDLMSObjectFactory::CreateObject(
        static_cast<DLMS_OBJECT_TYPE>(actualClass), text.toStdString());
    CGXDLMSObject* result = actualClass == classId ? object.get() : nullptr;
    objects.emplace(text, std::move(object));
    return result;
}

int MeterObjectModel::Access(int clientSap, CGXDLMSObject& object, dlms::server::Operation operation, int index)
{
    const MeterModel::Operation op = operation == dlms::server::Operation::Read ? MeterModel::Read
        : operation == dlms::server::Operation::Write ? MeterModel::Write : MeterModel::Invoke;
    return model->access(clientSap, textOf(object), op, index);
}

int MeterObjectModel::GetAttribute(int clientSap, CGXDLMSObject& object, int attribute, CGXDLMSVariant& value)
{
    AxdrValue served;
    const int result = model->get(clientSap, object.GetObjectType(), textOf(object), attribute, served);
    if (result != 0)
        return result;
    return toVariant(served, value) ? 0 : int(MeterModel::OtherReason);
}

int MeterObjectModel::SetAttribute(int clientSap, CGXDLMSObject& object, int attribute, CGXDLMSVariant& value)
{
    AxdrValue written;
    if (!fromVariant(value, written))
        return MeterModel::TypeUnmatched;
    return model->set(clientSap, object.GetObjectType(), textOf(object), attribute, written);
}

int MeterObjectModel::Invoke(int clientSap, CGXDLMSObject& object, int method, CGXDLMSVariant& parameter,
                             CGXDLMSVariant& returnValue)
{
    AxdrValue argument;
    if (parameter.vt != DLMS_DATA_TYPE_NONE && !fromVariant(parameter, argument))
        return MeterModel::OtherReason;
    AxdrValue returned;
    const int result = model->action(clientSap, object.GetObjectType(), textOf(object), method, argument, returned);
    if (result == 0 && !returned.isNull() && !toVariant(returned, returnValue))
        return MeterModel::OtherReason;
    return result;
}

int MeterObjectModel::rows(const QVector<AxdrValue>& source, std::vector<dlms::server::ProfileRow>& target) const
{
    target.reserve(size_t(source.size()));
    for (const AxdrValue& row : source) {
        dlms::server::ProfileRow cells;
        cells.reserve(size_t(row.items().size()));
        for (const AxdrValue& cell : row.items()) {
            CGXDLMSVariant variant;
            if (!toVariant(cell, variant))
                return MeterModel::OtherReason;
            cells.push_back(variant);
        }
        target.push_back(std::move(cells));
    }
    return 0;
}

int MeterObjectModel::ProfileRowsByRange(int clientSap, CGXDLMSObject& profile, int, const dlms::server::LogicalName&,
                                         int, const CGXDateTime& from, const CGXDateTime& to,
                                         std::vector<dlms::server::ProfileRow>& target)
{
    QVector<AxdrValue> selected;
    const int result = model->rowsByRange(clientSap, textOf(profile), localTime(from), localTime(to), selected);
    return result != 0 ? result : rows(selected, target);
}

int MeterObjectModel::ProfileRowsByEntry(int clientSap, CGXDLMSObject& profile, std::uint32_t fromEntry,
                                         std::uint32_t toEntry, std::vector<dlms::server::ProfileRow>& target)
{
    QVector<AxdrValue> selected;
    const int result = model->rowsByEntry(clientSap, textOf(profile), fromEntry, toEntry, selected);
    return result != 0 ? result : rows(selected, target);
}

std::vector<std::uint8_t> MeterObjectModel::Secret(const dlms::server::LogicalName& association)
{
    const QByteArray secret = model->secret(nameText(association));
    return std::vector<std::uint8_t>(secret.begin(), secret.end());
}

std::vector<std::uint8_t> MeterObjectModel::NewChallenge(std::size_t length)
{
    std::vector<std::uint8_t> challenge(length);
    for (std::uint8_t& byte : challenge)
        byte = std::uint8_t(QRandomGenerator::system()->bounded(256));
    return challenge;
}
