// Decoding one large GET reply into typed, scaled profile rows: 10,000 rows of a date-time (a 12-byte
// octet string) and eight double-long-unsigned registers, 560,008 bytes as GET-Response-Normal.
// Unframed: the APDU through the GET-response parser and UpdateValue. Framed: the same APDU in
// 128-byte HDLC segments through CGXDLMSClient::GetData (with the RR the client builds between them)
// and UpdateValue, as the link reads it. Reported: rows a second and the peak heap the decode takes
// above what was allocated before it (every operator new counted).
#include "dlms/client/cgxdlmsclient.h"
#include "dlms/codec/axdr.h"
#include "dlms/hdlc/hdlclink.h"
#include "dlms/services/getresponse.h"
#include "loadprofile.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <malloc.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

void* Allocate(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
        throw std::bad_alloc();
    const long long live = liveBytes += static_cast<long long>(malloc_usable_size(p));
    long long peak = peakBytes.load(std::memory_order_relaxed);
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    return p;
}

void Release(void* p)
{
    if (p == nullptr)
        return;
    liveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void operator delete(void* p) noexcept
{
    Release(p);
}
void operator delete[](void* p) noexcept
{
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    Release(p);
}

namespace {

constexpr int kRows = 10000;
constexpr int kRegisters = 8;
constexpr int kClient = 16;
constexpr int kServer = 144;
const char* const kReplySha256 = "d83de70ddeb218773d9c3126a1a74365e8bf9497e9d06f7040d2159f58717bf0";

uint32_t RegisterValue(int row, int k)
{
    return static_cast<uint32_t>(1000000 * k + 125 * row + 3 * ((row + k - 1) % 7));
}

// The whole APDU: C4 01 C1 00, then an array of the rows.
CGXByteBuffer Reply()
{
    CGXByteBuffer apdu;
    const unsigned char header[] = {0xC4, 0x01, 0xC1, 0x00};
    apdu.Set(header, sizeof header);
    apdu.SetUInt8(DLMS_DATA_TYPE_ARRAY);
    dlms::axdr::SetObjectCount(kRows, apdu);
    struct tm start {};
    start.tm_year = 2024 - 1900;
    start.tm_mon = 0;
    start.tm_mday = 1;
    const time_t first = timegm(&start);
    for (int row = 0; row < kRows; ++row) {
        apdu.SetUInt8(DLMS_DATA_TYPE_STRUCTURE);
        apdu.SetUInt8(1 + kRegisters);
        const time_t at = first + static_cast<time_t>(row) * 15 * 60;
        struct tm t {};
        gmtime_r(&at, &t);
        const int year = t.tm_year + 1900;
        const unsigned char stamp[] = {DLMS_DATA_TYPE_OCTET_STRING, 12,
                                       static_cast<unsigned char>(year >> 8), static_cast<unsigned char>(year),
                                       static_cast<unsigned char>(t.tm_mon + 1), static_cast<unsigned char>(t.tm_mday),
                                       static_cast<unsigned char>(t.tm_wday == 0 ? 7 : t.tm_wday),
                                       static_cast<unsigned char>(t.tm_hour), static_cast<unsigned char>(t.tm_min),
                                       0, 0, 0, 0, 0};
        apdu.Set(stamp, sizeof stamp);
        for (int k = 1; k <= kRegisters; ++k) {
            apdu.SetUInt8(DLMS_DATA_TYPE_UINT32);
            apdu.SetUInt32(RegisterValue(row, k));
        }
    }
    return apdu;
}

std::string Sha256(const CGXByteBuffer& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(data.GetData(), data.GetSize(), digest, &size, EVP_sha256(), nullptr);
    std::string text;
    char pair[3];
    for (unsigned int i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        text += pair;
    }
    return text;
}

// The meter's frames of the reply, I-frames of at most 128 information bytes, one after the other as
// they come down the line.
CGXByteBuffer Frames(const CGXByteBuffer& apdu, int& count)
{
    dlms::hdlc::HdlcLink meter(dlms::hdlc::Role::Server);
    meter.SetOwnAddress(kServer);
    meter.SetPeerAddress(kClient);
    meter.SetReceiveSequence(1);
    std::vector<CGXByteBuffer> frames;
    meter.BuildInformationFrames(apdu, 128, frames);
    unsigned long total = 0;
    for (const CGXByteBuffer& frame : frames)
        total += frame.GetSize();
    CGXByteBuffer stream;
    stream.Reserve(total);
    for (const CGXByteBuffer& frame : frames)
        stream.Set(frame);
    count = static_cast<int>(frames.size());
    return stream;
}

struct Profile : LoadProfile {
    Profile() : LoadProfile(kRegisters) {}

    // Every row typed and scaled: the last one checked cell by cell.
    bool Complete()
    {
        auto& rows = profile.GetBuffer();
        if (rows.size() != kRows)
            return false;
        const auto& last = rows.back();
        if (last[0].vt != DLMS_DATA_TYPE_DATETIME || last[0].dateTime.ToString() != "2024-04-14 03:45:00")
            return false;
        for (int k = 1; k <= kRegisters; ++k) {
            if (last[k].vt != DLMS_DATA_TYPE_FLOAT64
                || std::fabs(last[k].dblVal - RegisterValue(kRows - 1, k) / 10.0) > 1e-6)
                return false;
        }
        return true;
    }
};

int DecodeUnframed(CGXByteBuffer& apdu, Profile& p)
{
    apdu.SetPosition(0);
    dlms::services::GetResponse response;
    int ret = dlms::services::ParseGetResponse(apdu, response);
    if (ret == 0)
        ret = response.dataAccessResult;
    if (ret == 0) {
        CGXDLMSClient client(true, kClient, kServer);
        ret = client.UpdateValue(p.profile, 2, std::move(response.value));
    }
    return ret;
}

// One frame per GetData call, with the RR the client answers each segment with.
int DecodeFramed(CGXByteBuffer& stream, Profile& p)
{
    stream.SetPosition(0);
    CGXDLMSClient client(true, kClient, kServer);
    std::vector<CGXByteBuffer> packets;
    client.Read(&p.profile, 2, packets);
    CGXReplyData reply;
    CGXReplyData notify;
    while (stream.Available() != 0) {
        const int ret = client.GetData(stream, reply, notify);
        if (ret != 0)
            return ret;
        if (reply.IsMoreData()) {
            CGXByteBuffer next;
            client.ReceiverReady(reply.GetMoreData(), next);
        }
    }
    if (!reply.IsComplete())
        return -1;
    return client.UpdateValue(p.profile, 2, std::move(reply.GetValue()));
}

// Argument 0: unframed; 1: in 128-byte HDLC frames.
void BM_GetReplyToRows(benchmark::State& state)
{
    const bool framed = state.range(0) != 0;
    CGXByteBuffer reply = Reply();
    if (reply.GetSize() != 560008 || Sha256(reply) != kReplySha256) {
        state.SkipWithError("the reply is not the one of the issue");
        return;
    }
    int frames = 0;
    CGXByteBuffer stream;
    if (framed) {
        stream = Frames(reply, frames);
        reply = CGXByteBuffer();
    }
    Profile p;
    long long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.profile.ClearBuffer();
        const long long before = liveBytes.load();
        peakBytes = before;
        state.ResumeTiming();
        const int ret = framed ? DecodeFramed(stream, p) : DecodeUnframed(reply, p);
        state.PauseTiming();
        peak = std::max(peak, peakBytes.load() - before);
        if (ret != 0 || !p.Complete()) {
            state.SkipWithError("the rows did not decode");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_heap_MB"] = double(peak) / (1024.0 * 1024.0);
    state.counters["frames"] = double(frames);
}
BENCHMARK(BM_GetReplyToRows)->ArgName("framed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
