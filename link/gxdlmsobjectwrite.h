#pragma once

#include "dlms/codec/cgxdlmsvariant.h"

#include <QList>
#include <QMetaType>

class CGXDLMSObject;

// One attribute write (the value is the one the object holds) or one method call with the
// attribute to read back afterwards (0 for none).
struct GxAttributeWrite
{
    GxAttributeWrite(int attribute, int retries, bool afterWrite);

    int retries;
    int attribute;
    int methodIndex;
    CGXDLMSVariant value;
    bool isMethod;
    bool afterWrite;
    // A method whose failure ends the batch, for lists whose later calls make sense only after it.
    bool stopOnFailure = false;
};

struct GxAttributeMethod : public GxAttributeWrite
{
    GxAttributeMethod(int methodIndex, int retries, CGXDLMSVariant parameter, int attributeToReadBack);
};

// A write request for one COSEM object, borrowed from the container that made it.
struct GxDlmsObjectWrite
{
    GxDlmsObjectWrite();
    GxDlmsObjectWrite(CGXDLMSObject* object, int attribute, int retries);
    GxDlmsObjectWrite(CGXDLMSObject* object, QList<GxAttributeWrite> list);

    CGXDLMSObject* object;
    QList<GxAttributeWrite> attributes;
};

// Travels in lists as its GxDlmsObjectWrite base.
struct GxDlmsObjectMethod : public GxDlmsObjectWrite
{
    GxDlmsObjectMethod(CGXDLMSObject* object, int methodIndex, CGXDLMSVariant parameter, int attributeToReadBack,
                       int retries);
};

Q_DECLARE_METATYPE(GxDlmsObjectWrite)
