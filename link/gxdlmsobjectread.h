#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>

class CGXDLMSObject;

// One attribute to read, with its tries and, for a profile buffer, the row range.
struct AttributesRead
{
    AttributesRead(int attribute, int retries, bool afterRead, bool throwException);
    // A range read: the profile rows whose capture time lies between from and to.
    AttributesRead(int attribute, int retries, QDateTime from, QDateTime to);

    int retries;
    int attribute;
    // Registers: take attribute 3 (class 5: attribute 4) from the device's scaler cache; a profile's
    // attribute 3: fill that cache from its capture objects.
    bool useScalerCache;
    QDateTime from;
    QDateTime to;
    bool throwException;
    bool afterRead;
};

struct KRObjectRead
{
    QList<AttributesRead> attributes;
};

// A read request for one COSEM object. The object is borrowed from the container that made the
// request and must outlive the batch that reads it.
struct GxDlmsObjectRead : public KRObjectRead
{
    GxDlmsObjectRead();
    GxDlmsObjectRead(CGXDLMSObject* object, int attribute, int retries);
    GxDlmsObjectRead(CGXDLMSObject* object, int attribute, QDateTime from, QDateTime to, int retries);
    GxDlmsObjectRead(CGXDLMSObject* object, QList<AttributesRead> list);

    CGXDLMSObject* object;
};

Q_DECLARE_METATYPE(GxDlmsObjectRead)
