/*
 * Tracks which meter attributes a container's batches read and keeps the values the meter holds.
 * The batch list is recorded before a run, and the attributes the worker names are marked as
 * answered. Their current object values are then kept as the meter's, and after a write those kept
 * values are either replaced by the written values or restored onto the objects. Attributes are
 * keyed by object pointer and attribute index. The list providers here return empty lists with a
 * cleared error.
 */
#include "dispatch/krcontainerdata.h"

#include "dlms/objects/cgxdlmsobject.h"
#include "link/gxdlmsobjectread.h"
#include "link/writeoutcome.h"

KRContainerData::KRContainerData(OrlitDLMSDevice* device) : QObject(nullptr), meterDevice(device)
{
}

void KRContainerData::ForgetWriteParameters()
{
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
    // After the list is fetched, IsNeedReadDataAfterWriting reports false.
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

void KRContainerData::NoteReadRequests(const QList<QVariant>& list)
{
    // Only the batch about to run: a container may free the objects of an earlier list.
    readAttributes.clear();
    // Only this batch's answers are cleared. The given attributes and the kept meter values
    // survive across batches.
    answeredInLastRead.clear();
    for (const QVariant& element : list) {
        const GxDlmsObjectRead record = qvariant_cast<GxDlmsObjectRead>(element);
        if (!record.object)
            continue;
        // A profile's rows are never written, and may be many.
        const bool profile = record.object->GetObjectType() == DLMS_OBJECT_TYPE_PROFILE_GENERIC;
        for (const AttributesRead& entry : record.attributes) {
            // Only attribute 2 of a profile generic is left out. Its other attributes are noted
            // like those of any object.
            if (!(profile && entry.attribute == 2))
                readAttributes.insert({record.object, entry.attribute});
        }
    }
}

void KRContainerData::NoteRead(const QString& logicalName, int attribute)
{
    // The worker names what it read; the batch's own list tells which object that was.
    for (const Attribute& listed : qAsConst(readAttributes)) {
        // The match goes by logical name and attribute index, so two listed objects with the same
        // logical name are both marked.
        if (listed.second == attribute && QString::fromStdString(listed.first->GetLogicalName()) == logicalName) {
            givenAttributes.insert(listed);
            answeredInLastRead.insert(listed);
        }
    }
}

bool KRContainerData::AnsweredInLastRead(const CGXDLMSObject* object, int attribute) const
{
    // The cast only forms the lookup key, because the set holds non-const pointers.
    return answeredInLastRead.contains({const_cast<CGXDLMSObject*>(object), attribute});
}

bool KRContainerData::WasRead(const CGXDLMSObject* object, int attribute) const
{
    return givenAttributes.contains({const_cast<CGXDLMSObject*>(object), attribute});
}

void KRContainerData::NoteGiven(CGXDLMSObject* object, int attribute)
{
    givenAttributes.insert({object, attribute});
}

void KRContainerData::KeepMeterValues()
{
    for (const Attribute& attribute : qAsConst(readAttributes)) {
        CGXDLMSVariant value;
        // An attribute whose GetValue fails keeps its earlier meter value, if any. Clearing the
        // list afterwards means a second call keeps nothing until the next batch is noted.
        if (attribute.first->GetValue(attribute.second, value) == 0)
            meterValues.insert(attribute, value);
    }
    readAttributes.clear();
}

bool KRContainerData::MeterValue(CGXDLMSObject* object, int attribute, CGXDLMSVariant& value) const
{
    const auto found = meterValues.constFind({object, attribute});
    // On a miss, value is left untouched.
    if (found == meterValues.constEnd())
        return false;
    value = found.value();
    return true;
}

void KRContainerData::SettleWrite(const KRWriteOutcome& outcome)
{
    for (const KRWriteOutcome::Entry& entry : outcome.entries) {
        // Entries without an object are skipped, and so are method entries.
        if (!entry.object || entry.isMethod())
            continue;
        const Attribute attribute{entry.object, entry.attribute};
        CGXDLMSVariant value;
        // Written or read back: the object's value becomes the meter value. Otherwise the object
        // is put back to the last kept meter value, and it stays as it is when none was kept.
        if (entry.readBack || entry.state == KRWriteOutcome::Written) {
            givenAttributes.insert(attribute);
            if (entry.object->GetValue(entry.attribute, value) == 0)
                meterValues.insert(attribute, value);
        } else if (MeterValue(entry.object, entry.attribute, value)) {
            entry.object->SetValue(entry.attribute, value);
        }
    }
}

void KRContainerData::JudgeWrite(KRWriteOutcome& outcome)
{
    // The outcome is left unchanged.
    Q_UNUSED(outcome);
}
