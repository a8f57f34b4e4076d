/*
 * Turns the request lists a container queues into short texts that tests can compare. Each item is
 * taken out of its QVariant and gives one text per attribute it names, so an object with three
 * attributes gives three lines.
 */
#include "requesttexts.h"

#include "dlms/objects/cgxdlmsobject.h"
#include "link/gxdlmsobjectread.h"
#include "link/gxdlmsobjectwrite.h"

QStringList requestTexts(const QList<QVariant>& list)
{
    QStringList texts;
    for (const QVariant& item : list) {
        const GxDlmsObjectRead request = qvariant_cast<GxDlmsObjectRead>(item);
        for (const AttributesRead& entry : request.attributes)
            texts << QStringLiteral("%1/%2%3")
                         .arg(QString::fromStdString(request.object->GetLogicalName()))
                         .arg(entry.attribute)
                         .arg(entry.from.isValid() ? " range" : "");
    }
    return texts;
}

QStringList writeRequestTexts(const QList<QVariant>& list)
{
    QStringList texts;
    for (const QVariant& item : list) {
        const GxDlmsObjectWrite request = qvariant_cast<GxDlmsObjectWrite>(item);
        for (const GxAttributeWrite& entry : request.attributes)
            texts << QStringLiteral("%1/%2").arg(QString::fromStdString(request.object->GetLogicalName())).arg(entry.attribute);
    }
    return texts;
}
