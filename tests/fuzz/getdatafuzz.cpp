#include "getdatafuzz.h"

#include "dlms/client/cgxdlmssecureclient.h"
#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"

#include <algorithm>
#include <vector>

namespace fuzz {

namespace {

// The client's situation before the meter's bytes arrive.
void Prepare(unsigned char scenario, CGXDLMSSecureClient& client, CGXDLMSProfileGeneric& profile, CGXDLMSData& data)
{
    std::vector<CGXByteBuffer> packets;
    switch (scenario % 7) {
    case 0:
        client.SNRMRequest(packets);
        break;
    case 1:
        client.AARQRequest(packets);
        break;
    case 2:
        client.Read(&data, 2, packets);
        break;
    case 3: {
        CGXDateTime from(2024, 1, 15, 0, 0, 0);
        CGXDateTime to(2024, 1, 16, 0, 0, 0);
        client.ReadRowsByRange(&profile, from, to, packets);
        break;
    }
    case 4: {
        // A request long enough to travel in segments, so that RR answers are expected.
        client.GetHdlcSettings().SetMaxInfoTX(32);
        CGXDLMSVariant parameter(std::string(80, 'p'));
        client.Method(&data, 1, parameter, packets);
        break;
    }
    case 5:
        client.GetApplicationAssociationRequest(packets);
        break;
    default: {
        // A write in data blocks: an AARE granting block transfer with set and a 64-byte PDU first.
        CGXByteBuffer aare = CGXByteBuffer::FromHexString(
            "6129A109060760857405080101A203020100A305A103020100BE10040E0800065F1F040000181D00400007");
        client.ParseAAREResponse(aare);
        data.SetValue(CGXDLMSVariant(std::string(150, 'w')));
        client.Write(&data, 2, packets);
        break;
    }
    }
}

} // namespace

int FuzzGetData(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    CGXDLMSSecureClient client(true, 48, 145, DLMS_AUTHENTICATION_HIGH, "12345678", DLMS_INTERFACE_TYPE_HDLC);
    client.SetFixedChallenge(CGXByteBuffer::FromHexString("000102030405060708090A0B0C0D0E0F"));
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    CGXDLMSClock clock("0.0.1.0.0.255");
    CGXDLMSData value("0.0.96.1.0.255");
    profile.AddCaptureObject(&clock, 2, 0);
    profile.AddCaptureObject(&value, 2, 0);
    Prepare(data[0], client, profile, value);
    // The second byte sets how many bytes each transport read delivers.
    const std::size_t chunk = 1 + data[1] % 64;
    CGXByteBuffer buffer;
    CGXReplyData reply;
    CGXReplyData notify;
    std::size_t offset = 2;
    while (offset < size || buffer.Available() > 0) {
        const std::size_t take = std::min(chunk, size - offset);
        buffer.Set(data + offset, static_cast<unsigned long>(take));
        offset += take;
        const unsigned long before = buffer.GetPosition();
        const int ret = client.GetData(buffer, reply, notify);
        if (buffer.GetPosition() > buffer.GetSize())
            __builtin_trap();
        if (notify.IsComplete())
            notify.Clear();
        if (ret == -1) {
            if (buffer.GetPosition() == before && take == 0)
                break;
            continue;
        }
        if (ret == 0 && reply.IsMoreData()) {
            CGXByteBuffer next;
            client.ReceiverReady(reply.GetMoreData(), next);
        } else if (ret == 0) {
            switch (reply.GetCommand()) {
            case DLMS_COMMAND_UA:
                client.ParseUAResponse(reply.GetData());
                break;
            case DLMS_COMMAND_AARE:
                client.ParseAAREResponse(reply.GetData());
                break;
            case DLMS_COMMAND_METHOD_RESPONSE:
                client.ParseApplicationAssociationResponse(reply.GetData());
                break;
            case DLMS_COMMAND_GET_RESPONSE:
                client.UpdateValue(profile, 2, reply.GetValue());
                client.UpdateValue(profile, 3, reply.GetValue());
                client.UpdateValue(clock, 2, reply.GetValue());
                break;
            default:
                break;
            }
            reply.Clear();
        } else {
            reply.Clear();
            // The link drops what is left after a failed exchange.
            if (buffer.GetPosition() == before)
                buffer.SetPosition(before + 1);
        }
    }
    return 0;
}

} // namespace fuzz
