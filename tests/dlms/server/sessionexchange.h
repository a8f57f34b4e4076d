#pragma once

#include "dlms/client/cgxdlmsclient.h"
#include "dlms/codec/errorcodes.h"
#include "dlms/server/session.h"

#include <vector>

// Passes each packet of a request to the in-memory server session and feeds its frames back to the
// client, answering HDLC segments and GET blocks with the client's RR, as the link does on a line.
// Returns the client's code for the last packet, or 253 when the session leaves a reply unfinished.
inline int ExchangeWithSession(dlms::server::Session& session, CGXDLMSClient& client, CGXReplyData& notify,
                               std::vector<CGXByteBuffer>& packets, CGXReplyData& reply)
{
    for (std::size_t i = 0; i < packets.size(); ++i) {
        reply.Clear();
        CGXByteBuffer packet = packets[i];
        CGXByteBuffer received;
        for (;;) {
            for (const dlms::server::Frame& frame : session.Receive(packet.GetBytes()))
                received.Set(frame.data(), static_cast<unsigned long>(frame.size()));
            int ret = DLMS_ERROR_CODE_FALSE;
            while (ret == DLMS_ERROR_CODE_FALSE && received.Available() != 0) {
                unsigned long before = received.GetPosition();
                ret = client.GetData(received, reply, notify);
                if (ret == DLMS_ERROR_CODE_FALSE && received.GetPosition() == before)
                    break;
            }
            if (ret == DLMS_ERROR_CODE_FALSE)
                return DLMS_ERROR_CODE_RECEIVE_FAILED;
            if (ret != 0)
                return ret;
            if (!reply.IsMoreData())
                break;
            packet.Clear();
            if ((ret = client.ReceiverReady(reply.GetMoreData(), packet)) != 0)
                return ret;
        }
    }
    return 0;
}
