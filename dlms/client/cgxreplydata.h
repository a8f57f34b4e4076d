#pragma once

#include "dlms/codec/cgxbytebuffer.h"
#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/codec/enums.h"

// One reply (or one pushed notification) as CGXDLMSClient::GetData gathers it across HDLC segments and
// GET blocks. The caller clears it before each new request; GetData only adds to it.
class CGXReplyData {
public:
    // The xDLMS tag of the reply APDU, or the HDLC control byte of a U-frame answer (73 UA, 1F DM).
    DLMS_COMMAND GetCommand() const { return command; }
    void SetCommand(DLMS_COMMAND value) { command = value; }
    // FRAME while an HDLC segment is pending, BLOCK while a GET block is pending.
    DLMS_DATA_REQUEST_TYPES GetMoreData() const { return moreData; }
    void SetMoreData(DLMS_DATA_REQUEST_TYPES value) { moreData = value; }
    bool IsMoreData() const { return moreData != DLMS_DATA_REQUEST_TYPES_NONE; }
    // General block transfer streaming is never used.
    bool IsStreaming() const { return false; }
    bool IsComplete() const { return complete; }
    void SetComplete(bool value) { complete = value; }
    // Payload: the UA information field, the AARE APDU, or the encoded Data of a GET (blocks joined),
    // of ACTION return parameters or of a notification body.
    CGXByteBuffer& GetData() { return data; }
    // The decoded Data of a GET or ACTION reply or of a notification.
    CGXDLMSVariant& GetValue() { return value; }
    // APDU bytes gathered from the HDLC segments received so far (LLC header removed).
    CGXByteBuffer& GetFrameData() { return frameData; }
    void Clear();

private:
    DLMS_COMMAND command = DLMS_COMMAND_NONE;
    DLMS_DATA_REQUEST_TYPES moreData = DLMS_DATA_REQUEST_TYPES_NONE;
    bool complete = false;
    CGXByteBuffer data;
    CGXDLMSVariant value;
    CGXByteBuffer frameData;
};
