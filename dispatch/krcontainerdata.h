#pragma once

#include "dlms/codec/cgxdlmsvariant.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>

class AbstractResult;
class CGXDLMSObject;
class OrlitDLMSDevice;
struct KRWriteOutcome;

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

    // Forgets what a write task handed over that must not outlive it (a password, say); called
    // between batches.
    virtual void ForgetWriteParameters();

    // The attributes the read list about to run asks for; their values are kept when it has ended.
    void NoteReadRequests(const QList<QVariant>& list);
    // One of them has been read (told by the dispatcher as the read ends, for requests that ask to be
    // reported), also while the batch still runs.
    void NoteRead(const QString& logicalName, int attribute);
    // That read batch has ended: the noted attributes hold what the meter gave.
    void KeepMeterValues();
    // A write batch has ended. Its objects hold the typed values wherever neither the meter's answer
    // nor the read-back replaced them: a value the meter may not hold is put back to what the meter
    // last gave, one it confirmed stays, so that decoding shows only the meter's values. Containers
    // that write other objects than they decode carry the confirmed values over.
    virtual void SettleWrite(const KRWriteOutcome& outcome);
    // Once the reads a write asked for after it have ended, before its message is made: what they
    // showed may tell the meter acted on a value it was sent and so holds it no longer (an
    // activation time it let go once it activated). Not called when those reads were cut short.
    virtual void JudgeWrite(KRWriteOutcome& outcome);
    // Whether the page keeps a value the meter refused as the user's edit, marked, instead of
    // showing the meter's value in its place; the write's message says which.
    virtual bool KeepsRefusedEdits() const { return false; }
    // The meter has given this attribute a value: a read of it was answered, or a write of it seen
    // through. Objects keep their defaults until then, so a value the meter never gave is told apart
    // from one it did.
    bool WasRead(const CGXDLMSObject* object, int attribute) const;
    // The meter answered this attribute's read in the read list that ran last (one that asks to be
    // reported).
    bool AnsweredInLastRead(const CGXDLMSObject* object, int attribute) const;

signals:
    // The result stays the container's.
    void signalUpdateData(AbstractResult* result);

protected:
    OrlitDLMSDevice* meterDevice;
    bool needReadAfterWriting = false;

    // What the meter last gave for an attribute; false when it was never read.
    bool MeterValue(CGXDLMSObject* object, int attribute, CGXDLMSVariant& value) const;
    // The meter gave the attribute otherwise than by a reported read (a method's read-back).
    void NoteGiven(CGXDLMSObject* object, int attribute);

private:
    using Attribute = QPair<CGXDLMSObject*, int>;

    QSet<Attribute> readAttributes;
    QHash<Attribute, CGXDLMSVariant> meterValues;
    // Every attribute the meter has given a value, since the container was made.
    QSet<Attribute> givenAttributes;
    QSet<Attribute> answeredInLastRead;
};
