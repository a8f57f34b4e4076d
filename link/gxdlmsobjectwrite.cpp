/*
 * Builds write batches for one object. Each entry is either an attribute write, whose value comes
 * from the object, or a method call that carries its parameter in value and names an attribute to
 * read back afterwards (0 for none). A method call is sent as a one-entry write list.
 */
#include "link/gxdlmsobjectwrite.h"

namespace {
const int metaTypeId = qRegisterMetaType<GxDlmsObjectWrite>("GxDlmsObjectWrite");
}

// methodIndex 0 and isMethod false mark a plain write; stopOnFailure keeps its default false.
GxAttributeWrite::GxAttributeWrite(int attribute, int retries, bool afterWrite)
    : retries(retries), attribute(attribute), methodIndex(0), isMethod(false), afterWrite(afterWrite)
{
}

// The base's attribute field holds the attribute to read back, not one to write, and afterWrite is
// false for every method.
GxAttributeMethod::GxAttributeMethod(int methodIndex, int retries, CGXDLMSVariant parameter, int attributeToReadBack)
    : GxAttributeWrite(attributeToReadBack, retries, false)
{
    this->methodIndex = methodIndex;
    value = parameter;
    isMethod = true;
}

GxDlmsObjectWrite::GxDlmsObjectWrite() : object(nullptr)
{
    Q_UNUSED(metaTypeId);
}

GxDlmsObjectWrite::GxDlmsObjectWrite(CGXDLMSObject* object, int attribute, int retries) : object(object)
{
    attributes.append(GxAttributeWrite(attribute, retries, false));
}

GxDlmsObjectWrite::GxDlmsObjectWrite(CGXDLMSObject* object, QList<GxAttributeWrite> list)
    : object(object), attributes(list)
{
}

// Wrapping the call in a one-element list lets it travel in GxDlmsObjectWrite lists and queued
// signals unchanged.
GxDlmsObjectMethod::GxDlmsObjectMethod(CGXDLMSObject* object, int methodIndex, CGXDLMSVariant parameter,
                                       int attributeToReadBack, int retries)
    : GxDlmsObjectWrite(object, QList<GxAttributeWrite>{GxAttributeMethod(methodIndex, retries, parameter,
                                                                          attributeToReadBack)})
{
}
