/*
 * Turns the task's password pairs into the secrets of the two association objects and writes
 * attribute 7 of each association whose password is given, but only after both pairs match. The
 * texts and the secret buffers are wiped on refresh, when the write parameters are forgotten, and
 * on destruction.
 */
#include "meter-settings/krsecurity.h"

#include "dlms/codec/cgxbytebuffer.h"
#include "dlms/objects/cgxdlmsassociationlogicalname.h"
#include "meter-settings/settingsrequests.h"

namespace {

CGXByteBuffer bytesOf(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    CGXByteBuffer buffer;
    buffer.Set(utf8.constData(), static_cast<unsigned long>(utf8.size()));
    // The UTF-8 copy is overwritten once its bytes are in the buffer, so this copy of the text is
    // zeroed before it is freed.
    utf8.fill(0);
    return buffer;
}

void wipe(CGXDLMSAssociationLogicalName* association)
{
    CGXByteBuffer& secret = association->GetSecret();
    // Zeroes the bytes in place before the buffer is replaced by an empty one.
    for (unsigned long i = 0; i < secret.GetSize(); ++i)
        secret.GetData()[i] = 0;
    association->SetSecret(CGXByteBuffer());
}

}

KRSecurity::KRSecurity(OrlitDLMSDevice* device)
    : KRContainerData(device),
      llsAssociation(new CGXDLMSAssociationLogicalName("0.0.40.0.2.255")),
      hlsAssociation(new CGXDLMSAssociationLogicalName("0.0.40.0.3.255"))
{
}

KRSecurity::~KRSecurity()
{
    forgetSecrets();
    delete llsAssociation;
    delete hlsAssociation;
}

bool KRSecurity::IsWritable()
{
    return true;
}

void KRSecurity::setParametersForWrite(AbstractTask* task)
{
    // Tasks of other types are ignored and keep the earlier parameters; the cast assigns only the
    // SecurityParameters part of toWrite.
    if (const auto* parameters = dynamic_cast<const SecurityParameters*>(task))
        static_cast<SecurityParameters&>(toWrite) = *parameters;
}

void KRSecurity::forgetSecrets()
{
    toWrite.clear();
    wipe(llsAssociation);
    wipe(hlsAssociation);
}

QList<QVariant> KRSecurity::GetObjectsForWrite(QString& error, int)
{
    error.clear();
    QList<QVariant> list;
    // A pair counts as given when either text is filled: a confirmation typed alone is a slip.
    if (toWrite.llsPassword != toWrite.llsConfirmation) {
        error = tr("Пароли низкого уровня не совпадают!");
        return {};
    }
    if (toWrite.hlsPassword != toWrite.hlsConfirmation) {
        error = tr("Пароли высокого уровня не совпадают!");
        return {};
    }
    // An empty pair is skipped, so a task may set just one of the two secrets.
    if (!toWrite.llsPassword.isEmpty()) {
        llsAssociation->SetSecret(bytesOf(toWrite.llsPassword));
        list.append(settingsWrite(llsAssociation, 7));
    }
    if (!toWrite.hlsPassword.isEmpty()) {
        hlsAssociation->SetSecret(bytesOf(toWrite.hlsPassword));
        list.append(settingsWrite(hlsAssociation, 7));
    }
    // Both pairs empty: there is nothing to write, and this is reported as no changes.
    if (list.isEmpty())
        error = noChangesText();
    return list;
}

void KRSecurity::RefreshData()
{
    forgetSecrets();
}

void KRSecurity::ForgetWriteParameters()
{
    forgetSecrets();
}
