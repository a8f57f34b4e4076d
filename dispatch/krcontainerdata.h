#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

class AbstractResult;
class CGXDLMSObject;
class OrlitDLMSDevice;

// Base of every meter-data container. A container owns its COSEM objects and its result, lists
// the requests of its tasks (GUI thread), and decodes what a batch has read in RefreshData. The
// list operations refuse a task with a non-empty error text and an empty list.
class KRContainerData : public QObject
{
    Q_OBJECT

public:
    explicit KRContainerData(OrlitDLMSDevice* device);

    virtual void RefreshData();
    virtual QList<QVariant> GetObjectsForRead(QString& error);
    virtual QList<QVariant> GetObjectsForRead(QString& error, QDateTime start, QDateTime end);
    // taskId 0: the plain write of the parameters set before by the container's setParametersForWrite.
    virtual QList<QVariant> GetObjectsForWrite(QString& error, int taskId);
    // Clears needReadAfterWriting; a container that overrides it need not.
    virtual QList<QVariant> GetListReadObjectsAfterWriting(QString& error);
    virtual bool IsWritable();
    virtual bool ReadValuesOnCreate();
    virtual bool IsNeedReadDataAfterWriting();

    // The read-back list of the last write, after which the flag is clear whatever the container
    // did: a flag left set would make the dispatcher read back forever.
    QList<QVariant> TakeListReadObjectsAfterWriting(QString& error);
    // After a write whose values cannot all be read back: no read-back list is asked for.
    void DropReadAfterWriting() { needReadAfterWriting = false; }

    // The result of the last refresh, null before the first: what the meter gave when the objects
    // no longer hold only the meter's values.
    AbstractResult* LastResult() const { return lastResult; }
    // Forgets what a write task handed over that must not outlive it (a password, say); called
    // between batches.
    virtual void ForgetWriteParameters();

    // An attribute a batch of this container has read from the meter (told by the dispatcher, for
    // reads whose request asks to be reported). Objects keep their defaults until read, so a value
    // the meter never gave is told apart from one it did.
    void NoteRead(const QString& logicalName, int attribute);
    bool WasRead(const CGXDLMSObject* object, int attribute) const;

signals:
    // The result stays the container's.
    void signalUpdateData(AbstractResult* result);

protected:
    OrlitDLMSDevice* meterDevice;
    bool needReadAfterWriting = false;

private:
    AbstractResult* lastResult = nullptr;
    // "logical name/attribute" of every attribute read since the container was made.
    QSet<QString> readAttributes;
};
