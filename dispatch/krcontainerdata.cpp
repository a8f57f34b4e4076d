#include "dispatch/krcontainerdata.h"

#include "dispatch/abstractresult.h"
#include "dlms/objects/cgxdlmsobject.h"

namespace {

QString attributeKey(const QString& logicalName, int attribute)
{
    return logicalName + QLatin1Char('/') + QString::number(attribute);
}

} // namespace

KRContainerData::KRContainerData(OrlitDLMSDevice* device) : QObject(nullptr), meterDevice(device)
{
    connect(this, &KRContainerData::signalUpdateData, this, [this](AbstractResult* result) { lastResult = result; });
}

void KRContainerData::ForgetWriteParameters()
{
}

void KRContainerData::NoteRead(const QString& logicalName, int attribute)
{
    readAttributes.insert(attributeKey(logicalName, attribute));
}

bool KRContainerData::WasRead(const CGXDLMSObject* object, int attribute) const
{
    return object && readAttributes.contains(attributeKey(QString::fromStdString(object->GetLogicalName()), attribute));
}

void KRContainerData::RefreshData()
{
}

QList<QVariant> KRContainerData::GetObjectsForRead(QString& error)
{
    error.clear();
    return {};
}

QList<QVariant> KRContainerData::GetObjectsForRead(QString& error, QDateTime start, QDateTime end)
{
    Q_UNUSED(start);
    Q_UNUSED(end);
    error.clear();
    return {};
}

QList<QVariant> KRContainerData::GetObjectsForWrite(QString& error, int taskId)
{
    Q_UNUSED(taskId);
    error.clear();
    return {};
}

QList<QVariant> KRContainerData::GetListReadObjectsAfterWriting(QString& error)
{
    error.clear();
    needReadAfterWriting = false;
    return {};
}

QList<QVariant> KRContainerData::TakeListReadObjectsAfterWriting(QString& error)
{
    QList<QVariant> list = GetListReadObjectsAfterWriting(error);
    needReadAfterWriting = false;
    return list;
}

bool KRContainerData::IsWritable()
{
    return true;
}

bool KRContainerData::ReadValuesOnCreate()
{
    return true;
}

bool KRContainerData::IsNeedReadDataAfterWriting()
{
    return needReadAfterWriting;
}
