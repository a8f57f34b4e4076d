// krNet reading one meter reply from a loopback peer, with the wait for a further burst as the
// parameter: 100 ms and 5 ms (earlier waits, which every exchange paid in full) against none (the
// bytes that have arrived are handed over at once).

#include "link/krnet.h"
#include "loopbackserver.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

namespace {

const QByteArray request = QByteArray::fromHex("7ea0190221324c6fe6e600c001c100070100010800ff0200a0b87e");

QByteArray replyOf(int size)
{
    QByteArray reply(size, '\x55');
    reply[0] = '\x7e';
    reply[size - 1] = '\x7e';
    return reply;
}

// Every request gets one reply in a single write, as a meter or a TCP gateway sends it.
LoopbackServer::Script answering(const QByteArray& reply)
{
    return [reply](QTcpSocket& peer, LoopbackServer& server) {
        while (!server.stopping() && peer.state() == QAbstractSocket::ConnectedState) {
            if (LoopbackServer::receive(peer, request.size(), 10).size() == request.size())
                LoopbackServer::send(peer, reply);
        }
    };
}

// Reads until the whole reply is in, as the DLMS link does.
bool readReply(krNet& net, int size)
{
    char buffer[2000];
    int got = 0;
    while (got < size) {
        const qint64 n = net.ReadData(buffer, int(sizeof buffer));
        if (n <= 0)
            return false;
        got += int(n);
    }
    return true;
}

void runExchanges(benchmark::State& state, bool timeSend)
{
    const int gapMs = int(state.range(0));
    const int replySize = int(state.range(1));
    LoopbackServer server(answering(replyOf(replySize)));
    krNet net;
    net.setBurstGapMs(gapMs);
    if (!net.Connect(QStringLiteral("127.0.0.1"), server.port())) {
        state.SkipWithError("no loopback connection");
        return;
    }
    for (auto _ : state) {
        if (!timeSend)
            state.PauseTiming();
        net.SendData(request.constData(), request.size());
        if (!timeSend)
            state.ResumeTiming();
        if (!readReply(net, replySize)) {
            state.SkipWithError("reply incomplete");
            break;
        }
    }
    net.Disconnect();
}

void BM_ReadReply(benchmark::State& state)
{
    runExchanges(state, false);
}

void BM_Exchange(benchmark::State& state)
{
    runExchanges(state, true);
}

} // namespace

BENCHMARK(BM_ReadReply)
    ->ArgNames({"gap_ms", "reply_bytes"})
    ->ArgsProduct({{100, 5, 0}, {64, 1500}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);
BENCHMARK(BM_Exchange)
    ->ArgNames({"gap_ms", "reply_bytes"})
    ->ArgsProduct({{100, 5, 0}, {64, 1500}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
