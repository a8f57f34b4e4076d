/*
 * Encodes and decodes GET-Response APDUs of the Normal and WithDatablock choices. ParseBody reads
 * the header and, for blocks, the last-block flag and block number; GetResult then reads the
 * result choice. A Normal payload is one Data, decoded into value with its raw bytes kept in data.
 * A block payload is a length-prefixed octet string copied without decoding, since a block holds
 * only part of a Data.
 */
#include "dlms/services/getresponse.h"

#include "dlms/services/apdufield.h"
#include "dlms/codec/axdr.h"
#include "dlms/codec/enums.h"
#include "dlms/codec/errorcodes.h"

namespace dlms::services {

namespace {

// Get-Data-Result / DataBlock-G result: choice 00 then the payload, or 01 then a data-access-result.
int GetResult(CGXByteBuffer& apdu, GetResponse& response, bool rawBlock)
{
    bool isError = false;
    int ret = internal::GetFlag(apdu, isError);
    if (ret != 0)
        return ret;
    if (isError) {
        if ((ret = apdu.GetUInt8(&response.dataAccessResult)) != 0)
            return ret;
        // A meter answering "error" with result 0 would otherwise read as data present.
        return response.dataAccessResult == 0 ? DLMS_ERROR_CODE_INVALID_RESPONSE : 0;
    }
    response.dataAccessResult = 0;
    if (rawBlock)
        return internal::GetOctetString(apdu, response.data);
    // The Data is decoded once: its end is where the decoder stopped.
    const unsigned long start = apdu.GetPosition();
    if ((ret = dlms::axdr::Decode(apdu, response.value)) != 0)
        return ret;
    return apdu.SubArray(start, apdu.GetPosition() - start, response.data);
}

int ParseBody(CGXByteBuffer& apdu, GetResponse& response)
{
    unsigned char choice = 0;
    int ret = internal::GetHeader(apdu, DLMS_COMMAND_GET_RESPONSE, choice);
    if (ret != 0)
        return ret;
    if (choice == DLMS_GET_COMMAND_TYPE_WITH_LIST)
        return DLMS_ERROR_CODE_NOT_IMPLEMENTED;
    if (choice != DLMS_GET_COMMAND_TYPE_NORMAL && choice != DLMS_GET_COMMAND_TYPE_NEXT_DATA_BLOCK)
        return DLMS_ERROR_CODE_INVALID_TAG;
    response.type = static_cast<GetResponseType>(choice);
    if ((ret = apdu.GetUInt8(&response.invokeIdAndPriority)) != 0)
        return ret;
    if (response.type == GetResponseType::Normal) {
        // A Normal response always reads as a single last block numbered 0, so both choices leave
        // these fields consistent.
        response.lastBlock = true;
        response.blockNumber = 0;
        return GetResult(apdu, response, false);
    }
    unsigned char last = 0;
    if ((ret = apdu.GetUInt8(&last)) != 0)
        return ret;
    // Any non-zero byte counts as the last block; only 00 means more blocks follow.
    response.lastBlock = last != 0;
    if ((ret = apdu.GetUInt32(&response.blockNumber)) != 0)
        return ret;
    return GetResult(apdu, response, true);
}

} // namespace

int BuildGetResponse(const GetResponse& response, CGXByteBuffer& apdu)
{
    const bool normal = response.type == GetResponseType::Normal;
    // Validation comes before the first append, so a rejected response leaves apdu unchanged. A
    // non-zero dataAccessResult skips the check because data is then not written.
    if (normal && response.dataAccessResult == 0 && !internal::IsOneEncodedData(response.data))
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    apdu.SetUInt8(DLMS_COMMAND_GET_RESPONSE);
    apdu.SetUInt8(static_cast<unsigned char>(response.type));
    apdu.SetUInt8(response.invokeIdAndPriority);
    if (!normal) {
        apdu.SetUInt8(response.lastBlock ? 1 : 0);
        apdu.SetUInt32(response.blockNumber);
    }
    if (response.dataAccessResult != 0) {
        apdu.SetUInt8(1);
        apdu.SetUInt8(response.dataAccessResult);
    } else {
        apdu.SetUInt8(0);
        // Normal data is appended as is, since it already carries its Data tag; a block's bytes
        // get an A-XDR length first.
        if (normal)
            apdu.Set(response.data);
        else
            internal::SetOctetString(apdu, response.data);
    }
    return DLMS_ERROR_CODE_OK;
}

int ParseGetResponse(CGXByteBuffer& apdu, GetResponse& response)
{
    return dlms::ParseOrRewind(apdu, GetResponse(), response, ParseBody);
}

} // namespace dlms::services
