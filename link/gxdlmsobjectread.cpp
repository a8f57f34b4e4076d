/*
 * Builds the read requests for the device worker. Each constructor pairs one COSEM object with a
 * list of attributes to read, each with its tries and, for a range read, its time span. The
 * metatype is registered at static initialisation so that the type is known before a queued batch
 * carries it.
 */
#include "link/gxdlmsobjectread.h"

namespace {
// Registered on first use so that the name is known before any queued batch carries one.
const int metaTypeId = qRegisterMetaType<GxDlmsObjectRead>("GxDlmsObjectRead");
}

// useScalerCache starts true in both constructors, so every attribute uses the device's scaler
// cache unless the caller clears it.
AttributesRead::AttributesRead(int attribute, int retries, bool afterRead, bool throwException)
    : retries(retries), attribute(attribute), useScalerCache(true), throwException(throwException),
      afterRead(afterRead)
{
}

// A range read always has throwException set and afterRead cleared, whatever the caller wants.
AttributesRead::AttributesRead(int attribute, int retries, QDateTime from, QDateTime to)
    : retries(retries), attribute(attribute), useScalerCache(true), from(from), to(to), throwException(true),
      afterRead(false)
{
}

GxDlmsObjectRead::GxDlmsObjectRead() : object(nullptr)
{
    Q_UNUSED(metaTypeId);
}

GxDlmsObjectRead::GxDlmsObjectRead(CGXDLMSObject* object, int attribute, int retries) : object(object)
{
    // A single-attribute read has throwException set and afterRead cleared.
    attributes.append(AttributesRead(attribute, retries, false, true));
}

GxDlmsObjectRead::GxDlmsObjectRead(CGXDLMSObject* object, int attribute, QDateTime from, QDateTime to,
                                   int retries)
    : object(object)
{
    attributes.append(AttributesRead(attribute, retries, from, to));
}

GxDlmsObjectRead::GxDlmsObjectRead(CGXDLMSObject* object, QList<AttributesRead> list) : object(object)
{
    attributes = list;
}
