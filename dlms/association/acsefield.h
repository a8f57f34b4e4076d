#pragma once

#include "dlms/association/aarq.h"
#include "dlms/codec/cgxbytebuffer.h"

// Fields shared by AARQ and AARE (internal to the association layer). Getters read the content of
// one field (after its tag and length) and return 0, 271 or 272.
namespace dlms::association::internal {

// application-context-name: the last arc of 2.16.756.5.8.1.x, kForeignName for another OID.
int GetApplicationContextName(CGXByteBuffer& field, unsigned char& name);
void SetApplicationContextName(CGXByteBuffer& apdu, unsigned char name);
// mechanism-name content: the mechanism id of 2.16.756.5.8.2.x, kForeignName for another OID.
unsigned char MechanismIdFromOid(const CGXByteBuffer& oid);
// acse-requirements (authentication) followed by the mechanism-name.
void SetMechanism(CGXByteBuffer& apdu, unsigned char requirementsTag, unsigned char nameTag,
                  unsigned char mechanismId);
int GetAuthenticationValue(CGXByteBuffer& field, CGXByteBuffer& value);
void SetAuthenticationValue(CGXByteBuffer& apdu, unsigned char tag, const CGXByteBuffer& value);
// user-information: replaces field with the xDLMS APDU it carries and gives that APDU's tag.
int GetUserInformation(CGXByteBuffer& field, unsigned char& apduTag);
void SetUserInformation(CGXByteBuffer& apdu, const CGXByteBuffer& xdlms);

} // namespace dlms::association::internal
