// A month of 30-minute load profile (1440 rows: clock, status and four registers) read by range
// through GXCommunicator from the in-process meter simulator, over loopback TCP and over a
// pseudo-terminal paced at 9600 baud; maximum information length 128, PDU size 65535.

#include "link/gxcommunicator.h"

#include "dlms/client/cgxdlmssecureclient.h"
#include "dlms/codec/cgxdatetime.h"
#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "sim/meterdescription.h"
#include "sim/meterserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const int lineBaud = 9600;

std::unique_ptr<CGXDLMSSecureClient> makeClient()
{
    auto client = std::make_unique<CGXDLMSSecureClient>(true, 32, CGXDLMSClient::GetServerAddress(1, 16),
                                                        DLMS_AUTHENTICATION_LOW, "12345678",
                                                        DLMS_INTERFACE_TYPE_HDLC);
    client->GetCiphering()->SetSecurity(DLMS_SECURITY_NONE);
    client->GetHdlcSettings().SetMaxInfoRX(128);
    client->GetHdlcSettings().SetMaxInfoTX(128);
    client->SetMaxReceivePDUSize(65535);
    client->SetDateTimeSkips(static_cast<DATETIME_SKIPS>(0x300));
    return client;
}

// Argument: 0 for loopback TCP, otherwise the baud rate of the paced pseudo-terminal.
void ReadMonthOfLoadProfile(benchmark::State& state)
{
    const int baud = static_cast<int>(state.range(0));
    QString error;
    const MeterDescription meter =
        MeterDescription::load(MeterDescription::meterDirectory() + QStringLiteral("/single-fw417.json"), error);
    if (!meter.isValid()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    MeterServer server(meter, QDateTime(QDate(2024, 2, 15), QTime(12, 0)));
    ConnectionParams params;
    auto client = makeClient();
    GXCommunicator link(client.get(), &params, GX_TRACE_LEVEL_INFO);
    int ret = 0;
    if (baud == 0) {
        const quint16 port = server.listenTcp();
        ret = link.Connect(QStringLiteral("127.0.0.1"), port);
    } else {
        LineSettings line;
        line.baudRate = baud;
        server.setLineSettings(line);
        SerialParams serial;
        serial.PortName = server.openPty();
        serial.BaudRate = static_cast<quint32>(baud);
        ret = link.Open(serial);
    }
    if (ret == 0)
        ret = link.InitializeConnection();
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    if (ret != 0 || !link.ReadValue(&profile, 3, 1)) {
        state.SkipWithError("no association with the simulator");
        return;
    }

    qint64 framesOut = 0, framesIn = 0, bytesOut = 0, bytesIn = 0, rows = 0;
    double wallSeconds = 0;
    for (auto _ : state) {
        server.clearExchanges();
        QElapsedTimer wall;
        wall.start();
        CGXDLMSVariant reply;
        ret = link.ReadRowsByRange(&profile, CGXDateTime(2024, 1, 1, 0, 0, 0), CGXDateTime(2024, 1, 30, 23, 30, 0),
                                   reply, 1);
        if (ret != 0) {
            state.SkipWithError("range read failed");
            break;
        }
        wallSeconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        rows = static_cast<qint64>(profile.GetBuffer().size());
        framesOut = framesIn = bytesOut = bytesIn = 0;
        for (const MeterServer::Exchange& exchange : server.exchanges()) {
            (exchange.fromClient ? framesOut : framesIn) += 1;
            (exchange.fromClient ? bytesOut : bytesIn) += exchange.frame.size();
        }
    }
    link.Disconnect(false);
    link.Close();

    state.counters["rows"] = static_cast<double>(rows);
    state.counters["frames_out"] = static_cast<double>(framesOut);
    state.counters["frames_in"] = static_cast<double>(framesIn);
    state.counters["bytes_out"] = static_cast<double>(bytesOut);
    state.counters["bytes_in"] = static_cast<double>(bytesIn);
    // Ten bit times per byte on the line; the ratio of the measured time to it shows the overhead
    // of the exchange (turnarounds and polling) over the bare transfer.
    const double wireSeconds = static_cast<double>(bytesOut + bytesIn) * 10.0 / lineBaud;
    state.counters["wire_s_at_9600"] = wireSeconds;
    state.counters["wall_per_wire"] = wireSeconds > 0 ? wallSeconds / wireSeconds : 0.0;
}

BENCHMARK(ReadMonthOfLoadProfile)
    ->ArgName("baud")
    ->Arg(0)
    ->Arg(lineBaud)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The trace file goes to a scratch folder, not to wherever the benchmark was started.
    QTemporaryDir workDir;
    QDir::setCurrent(workDir.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
