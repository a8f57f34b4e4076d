#pragma once

#include "link/gxdlmsobjectread.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

class CGXDLMSObject;
class OrlitDLMSDevice;

// Keeps a container's refresh off the objects the worker is still filling. While a batch runs, the
// dispatcher refreshes after every attribute read; the worker reports each finished read
// (signalAfterRead, queued into this thread before the refresh it triggers), and only those
// objects may then be decoded. Once no batch runs, every object may.
class KRReadTracker : public QObject
{
    Q_OBJECT

public:
    explicit KRReadTracker(OrlitDLMSDevice* device);

    // A new request list has been built: nothing of it is finished yet.
    void Restart();
    bool BatchRunning() const;
    bool AnyFinished() const { return !finished.isEmpty(); }
    // The objects whose attribute 2 has been read.
    QList<CGXDLMSObject*> Readable(const QList<CGXDLMSObject*>& objects) const;
    // Whether this attribute of the object may be decoded now. Objects of one logical name that
    // carry different attributes (two views of one setup object) are told apart by the attribute.
    bool Finished(const CGXDLMSObject* object, int attribute) const;

    // The read of one attribute, 3 tries, reported when finished.
    static GxDlmsObjectRead Request(CGXDLMSObject* object, int attribute);
    // Registers whose scaler is cached get it set and only attribute 2 read; other registers
    // attribute 3 first. Every object (the clock too) then attribute 2.
    static QList<GxDlmsObjectRead> RegisterRequests(const QList<CGXDLMSObject*>& objects,
                                                    const QMap<QString, double>& scalers);

private:
    void onAfterRead(const QString& logicalName, int attribute);

    OrlitDLMSDevice* device;
    // "logical name/attribute" of every read finished since the last Restart.
    QSet<QString> finished;
};
