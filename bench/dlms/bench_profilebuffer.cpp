// Decoding of a 10,000-row load profile (clock + 8 registers) as a meter sends it: GET blocks of about
// 500 bytes in 128-byte HDLC segments through CGXDLMSClient::GetData, then stored with UpdateValue.
// The other cases time GetData without the store and the A-XDR decode of the joined buffer alone.
#include "dlms/client/cgxdlmsclient.h"
#include "dlms/codec/axdr.h"
#include "dlms/hdlc/hdlclink.h"
#include "dlms/services/getresponse.h"
#include "loadprofile.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kRows = 10000;
constexpr int kRegisters = 8;
constexpr int kClient = 16;
constexpr int kServer = 144;

// Builds the joined buffer as an array of kRows structures, each a 12-byte clock octet string
// followed by kRegisters double-long-unsigned values; MeterFrames and BM_ProfileBufferDecode both
// start from it.
CGXByteBuffer EncodedBuffer()
{
    CGXByteBuffer data;
    data.SetUInt8(DLMS_DATA_TYPE_ARRAY);
    dlms::axdr::SetObjectCount(kRows, data);
    for (int row = 0; row < kRows; ++row) {
        data.SetUInt8(DLMS_DATA_TYPE_STRUCTURE);
        data.SetUInt8(1 + kRegisters);
        // Each row is 15 minutes after the one before, folded into a 28-day month. For example,
        // row 100 gives 1500 minutes: day 1 + 1 % 28 = 2, hour 25 % 24 = 1, minute 0.
        const int minutes = row * 15;
        const unsigned char stamp[] = {0x09, 0x0C, 0x07, 0xE8, 0x01, static_cast<unsigned char>(1 + minutes / 1440 % 28), 0xFF,
                                       static_cast<unsigned char>(minutes / 60 % 24), static_cast<unsigned char>(minutes % 60),
                                       0x00, 0x00, 0x80, 0x00, 0xFF};
        data.Set(stamp, sizeof(stamp));
        for (int r = 0; r < kRegisters; ++r) {
            data.SetUInt8(DLMS_DATA_TYPE_UINT32);
            // For example, row 3, register 2 holds 32, so every cell of the buffer can be told
            // apart.
            data.SetUInt32(static_cast<uint32_t>(row * 10 + r));
        }
    }
    return data;
}

// The meter's frames: GET-Response-With-Datablock APDUs of 512 bytes, each in 128-byte segments.
std::vector<CGXByteBuffer> MeterFrames(const CGXByteBuffer& encoded)
{
    dlms::hdlc::HdlcLink meter(dlms::hdlc::Role::Server);
    meter.SetOwnAddress(kServer);
    meter.SetPeerAddress(kClient);
    meter.SetReceiveSequence(1);
    std::vector<CGXByteBuffer> frames;
    // The buffer is cut into 500-byte blocks numbered from 1. Each block goes into its own APDU,
    // which BuildInformationFrames splits into 128-byte segments appended to the same list.
    const unsigned long blockSize = 500;
    std::uint32_t number = 1;
    for (unsigned long offset = 0; offset < encoded.GetSize(); offset += blockSize, ++number) {
        dlms::services::GetResponse response;
        response.type = dlms::services::GetResponseType::WithDatablock;
        response.blockNumber = number;
        // Only the block that reaches the end is marked last. With 1000 bytes, the block at offset
        // 500 gives 1000 >= 1000.
        response.lastBlock = offset + blockSize >= encoded.GetSize();
        // The min keeps the final block from running past the buffer when its size is not a
        // multiple of 500.
        encoded.SubArray(offset, std::min(blockSize, encoded.GetSize() - offset), response.data);
        CGXByteBuffer apdu;
        dlms::services::BuildGetResponse(response, apdu);
        meter.BuildInformationFrames(apdu, 128, frames);
    }
    return frames;
}

void BM_ProfileBufferGetData(benchmark::State& state)
{
    // The frames are built once, outside the loop, so each iteration times only the client's
    // decoding.
    const std::vector<CGXByteBuffer> frames = MeterFrames(EncodedBuffer());
    for (auto _ : state) {
        LoadProfile p(kRegisters);
        CGXDLMSClient client(true, kClient, kServer);
        std::vector<CGXByteBuffer> packets;
        // The request packets are not sent anywhere; the call is made before GetData, as a read
        // would be.
        client.Read(&p.profile, 2, packets);
        CGXReplyData reply;
        CGXReplyData notify;
        int ret = 0;
        for (const CGXByteBuffer& frame : frames) {
            // GetData gets a fresh copy of the segment, so the const frames stay unread for the
            // next iteration.
            CGXByteBuffer buffer = frame;
            ret = client.GetData(buffer, reply, notify);
            if (ret != 0)
                break;
            if (reply.IsMoreData()) {
                CGXByteBuffer next;
                // The RR built into next is dropped, because the next segment is already in
                // frames.
                client.ReceiverReady(reply.GetMoreData(), next);
            }
        }
        if (ret != 0 || reply.GetValue().Arr.size() != kRows) {
            state.SkipWithError("the profile did not decode");
            break;
        }
        // Argument 0 stops here, so it times GetData without the store.
        if (state.range(0) == 0)
            continue;
        if (client.UpdateValue(p.profile, 2, reply.GetValue()) != 0 || p.profile.GetBuffer().size() != kRows) {
            state.SkipWithError("the profile did not store");
            break;
        }
        benchmark::DoNotOptimize(p.profile.GetBuffer().data());
    }
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}
// Argument 1: GetData and UpdateValue; 0: GetData alone.
BENCHMARK(BM_ProfileBufferGetData)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ProfileBufferDecode(benchmark::State& state)
{
    const CGXByteBuffer encoded = EncodedBuffer();
    for (auto _ : state) {
        // Each iteration decodes a fresh copy of the buffer from its start, so the shared encoded
        // buffer is never read past.
        CGXByteBuffer data = encoded;
        CGXDLMSVariant value;
        if (dlms::axdr::Decode(data, value) != 0 || value.Arr.size() != kRows) {
            state.SkipWithError("the buffer did not decode");
            break;
        }
        benchmark::DoNotOptimize(value.Arr.data());
    }
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProfileBufferDecode)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
