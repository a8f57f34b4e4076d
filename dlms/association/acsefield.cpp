/*
 * Encodes and decodes the ACSE fields that AARQ and AARE share, using the BER field reader and
 * writer. Each Set function appends one complete field with its tag. Each Get function takes the
 * content of a field already read by ber::GetField and parses what is inside, so the caller
 * handles the outer tag.
 */
#include "dlms/association/acsefield.h"

#include "dlms/association/ber.h"
#include "dlms/codec/enums.h"
#include "dlms/codec/errorcodes.h"

#include <cstring>

namespace dlms::association {

namespace internal {

namespace {

// sender- and responder-acse-requirements: a bit string of one bit (seven unused), "authentication".
const unsigned char kAuthenticationRequirement[] = {0x07, 0x80};

} // namespace

int GetApplicationContextName(CGXByteBuffer& field, unsigned char& name)
{
    unsigned char tag = 0;
    CGXByteBuffer oid;
    int ret = ber::GetField(field, tag, oid);
    if (ret != 0)
        return ret;
    if (tag != 0x06)
        return DLMS_ERROR_CODE_INVALID_TAG;
    // Only an OID of the expected length whose first six bytes match the shared prefix is
    // recognised; its byte at index 6 is the name.
    name = oid.GetSize() == sizeof(kApplicationContextLnNoCiphering)
                   && std::memcmp(oid.GetData(), kApplicationContextLnNoCiphering, 6) == 0
               ? oid.GetData()[6]
               : kForeignName;
    return DLMS_ERROR_CODE_OK;
}

void SetApplicationContextName(CGXByteBuffer& apdu, unsigned char name)
{
    // A1 length 9 holds OBJECT IDENTIFIER tag 06, length 07 and seven OID bytes: the six-byte
    // prefix followed by the name.
    apdu.SetUInt8(0xA1);
    apdu.SetUInt8(0x09);
    apdu.SetUInt8(0x06);
    apdu.SetUInt8(0x07);
    apdu.Set(kApplicationContextLnNoCiphering, 6);
    apdu.SetUInt8(name);
}

unsigned char MechanismIdFromOid(const CGXByteBuffer& oid)
{
    if (oid.GetSize() == sizeof(kMechanismNamePrefix) + 1
        && std::memcmp(oid.GetData(), kMechanismNamePrefix, sizeof(kMechanismNamePrefix)) == 0)
        return oid.GetData()[sizeof(kMechanismNamePrefix)];
    return kForeignName;
}

void SetMechanism(CGXByteBuffer& apdu, unsigned char requirementsTag, unsigned char nameTag,
                  unsigned char mechanismId)
{
    // Writes requirementsTag, length 2 and the one-bit string 07 80, then nameTag with the prefix
    // and mechanismId as the last OID byte.
    apdu.SetUInt8(requirementsTag);
    apdu.SetUInt8(sizeof(kAuthenticationRequirement));
    apdu.Set(kAuthenticationRequirement, sizeof(kAuthenticationRequirement));
    apdu.SetUInt8(nameTag);
    apdu.SetUInt8(sizeof(kMechanismNamePrefix) + 1);
    apdu.Set(kMechanismNamePrefix, sizeof(kMechanismNamePrefix));
    apdu.SetUInt8(mechanismId);
}

int GetAuthenticationValue(CGXByteBuffer& field, CGXByteBuffer& value)
{
    // Authentication-value CHOICE; charstring [0] is the only alternative in use, but the bytes of
    // any alternative are taken so that the check against the secret decides.
    unsigned char tag = 0;
    CGXByteBuffer content;
    const int ret = ber::GetField(field, tag, content);
    if (ret != 0)
        return ret;
    value = content;
    return DLMS_ERROR_CODE_OK;
}

void SetAuthenticationValue(CGXByteBuffer& apdu, unsigned char tag, const CGXByteBuffer& value)
{
    CGXByteBuffer charstring;
    // Wraps the value in charstring [0] (tag 80) and then in the outer tag. An 8-byte value under
    // AC gives AC 0A 80 08 followed by the eight bytes.
    ber::SetField(charstring, 0x80, value);
    ber::SetField(apdu, tag, charstring);
}

int GetUserInformation(CGXByteBuffer& field, unsigned char& apduTag)
{
    // user-information: an OCTET STRING holding the xDLMS APDU; field is left at that APDU.
    unsigned char tag = 0;
    CGXByteBuffer content;
    int ret = ber::GetField(field, tag, content);
    if (ret != 0)
        return ret;
    // An empty octet string is refused because the next step reads the APDU's tag byte.
    if (tag != 0x04 || content.GetSize() == 0)
        return DLMS_ERROR_CODE_INVALID_TAG;
    field = content;
    apduTag = content.GetData()[0];
    return DLMS_ERROR_CODE_OK;
}

void SetUserInformation(CGXByteBuffer& apdu, const CGXByteBuffer& xdlms)
{
    CGXByteBuffer octets;
    ber::SetField(octets, 0x04, xdlms);
    ber::SetField(apdu, 0xBE, octets);
}

} // namespace internal

} // namespace dlms::association
