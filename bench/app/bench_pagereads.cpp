// Each page's read as the program makes it: the page's task through the dispatcher, its routes and
// the device to the simulator on a line paced at 9600 baud, as the configurator (association 48) of
// the meter file named by KORVANE_BENCH_METER (single-fw512.json by default). The simulator runs
// in-process over loopback TCP (/tcp) and over a pseudo-terminal (/pty), and as meter-sim in a
// process of its own over loopback TCP (/meter_sim), where nothing of it shares the program's
// thread: the in-process figures must come out the same. Each page's time is set against its wire
// time: the bytes of its frames both ways, from the simulator's trace, at the ten bits per byte the
// simulator paces. The simulator paces only its replies, so the page may take less than its wire
// time but never less than its replies' (paced_s); what it takes above that is turnarounds and
// waits, and a line that holds back short replies shows in the pages of many small exchanges.
// A page ends when the dispatcher announces the batch over, at its state poll, as the window learns
// it.

#include "meterfixture.h"
#include "metersimprocess.h"

#include "dispatch/abstracttask.h"
#include "meter-settings/deviceparameterstask.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const int lineBaud = 9600;
const int bitsPerByte = 10;

enum class Line { Tcp, Pty, MeterSim };

struct Page
{
    std::string name;
    std::function<std::unique_ptr<AbstractTask>()> make;
};

template <class Task> Page plain(const char* name)
{
    return {name, [] { return std::unique_ptr<AbstractTask>(new Task); }};
}

// A dated page reads the given number of whole days up to the meter's time.
template <class Task> Page dated(const char* name, int days)
{
    return {std::string(name) + "_" + std::to_string(days) + "d", [days] {
                auto task = std::make_unique<Task>();
                task->start = QDateTime(MeterFixture::meterTime.date().addDays(-days), QTime(0, 0));
                task->end = MeterFixture::meterTime;
                return std::unique_ptr<AbstractTask>(std::move(task));
            }};
}

std::vector<Page> pages()
{
    return {
        plain<DateTimeTask>("clock"),
        plain<CurrentElectricTask>("instant_values"),
        dated<ProfileElectricParametersTask>("instant_values_profile", 1),
        plain<ElectricalQualityIndicatorsTask>("power_quality"),
        plain<ControlElectricParametersTask>("network_limits"),
        plain<CurrentEnergyReadingsTask>("energy_readings"),
        dated<DailyProfileTask>("daily_profile", 31),
        dated<MonthProfileTask>("monthly_profile", 366),
        dated<EnergyProfileTask>("load_profile", 1),
        dated<NetworkQualityBillingIntervalLogTask>("network_quality_profile", 1),
        dated<VoltageLogTask>("voltage_journal", 31),
        dated<CurrentLogTask>("current_journal", 31),
        dated<OnOffLogTask>("on_off_journal", 31),
        dated<DataCorrectionLogTask>("data_correction_journal", 31),
        dated<EnternalInfluencesLogTask>("external_influences_journal", 31),
        dated<AccessControlLogTask>("access_control_journal", 31),
        dated<SelfDiagnosticLogTask>("self_diagnosis_journal", 31),
        dated<ExcessReactivePowerLogTask>("tangent_journal", 31),
        dated<NetworkQualityParametersLogTask>("network_quality_journal", 31),
        dated<TimeCorrectionLogTask>("time_correction_journal", 31),
        dated<PowerControlLogTask>("power_control_journal", 31),
        dated<LoadRelayBlockerControlLogTask>("relay_journal", 31),
        plain<LoadControlTask>("load_control"),
        plain<TariffScheduleTask>("tariff_schedule"),
        plain<DeviceParametersTask>("device_parameters"),
        plain<DisplaySettingsTask>("display_lists"),
        plain<PushSetupTask>("push_setup"),
        plain<DiagnosisTask>("diagnostics"),
        plain<ServiceFunctionsTask>("service_functions"),
    };
}

// One link for all the pages of a line: the association at 9600 baud is not the page's time.
std::unique_ptr<MeterFixture> fixture;
Line connectedLine = Line::Tcp;
// meter-sim for its line, and the file its frames go to.
std::unique_ptr<QProcess> meterSim;
QString meterSimLog;
qint64 meterSimLogRead = 0;

void stopMeterSim()
{
    if (meterSim)
        stopMeterSimProcess(*meterSim);
    meterSim.reset();
}

QString meterFile()
{
    const QString named = qEnvironmentVariable("KORVANE_BENCH_METER");
    return named.isEmpty() ? QStringLiteral("single-fw512.json") : named;
}

// Starts meter-sim on a free port with its frames logged to a file; the port, or 0.
quint16 startMeterSim(const QString& workDir)
{
    meterSim = std::make_unique<QProcess>();
    meterSimLog = workDir + QStringLiteral("/meter-sim.log");
    meterSimLogRead = 0;
    return startMeterSimProcess(*meterSim, meterSimLog,
                                {QStringLiteral("--meter"), meterFile(), QStringLiteral("--baud"),
                                 QString::number(lineBaud), QStringLiteral("--start"),
                                 MeterFixture::meterTime.toString(Qt::ISODate), QStringLiteral("--log")});
}

bool connectFor(Line line)
{
    if (fixture && fixture->device && connectedLine == line && fixture->shownState() == DeviceConnected)
        return true;
    fixture.reset();
    stopMeterSim();
    fixture = std::make_unique<MeterFixture>();
    fixture->line.baudRate = lineBaud;
    fixture->overPty = line == Line::Pty;
    connectedLine = line;
    if (line != Line::MeterSim)
        return fixture->connectMeter(meterFile(), 48);
    const quint16 port = startMeterSim(QDir::currentPath());
    if (port == 0)
        return false;
    fixture->association = 48;
    writeSimulatorSettings(port, 48);
    return fixture->reconnectMeter();
}

struct Frames
{
    qint64 framesOut = 0, framesIn = 0, bytesOut = 0, bytesIn = 0;

    void add(bool fromClient, qint64 bytes)
    {
        (fromClient ? framesOut : framesIn) += 1;
        (fromClient ? bytesOut : bytesIn) += bytes;
    }
};

// The frames of the last page: from the in-process simulator's trace, or from what meter-sim logged
// since the page before ("<- " and hex bytes from the client, "-> " to it).
Frames pageFrames()
{
    Frames frames;
    if (fixture->server) {
        for (const MeterServer::Exchange& exchange : fixture->server->exchanges())
            frames.add(exchange.fromClient, exchange.frame.size());
        return frames;
    }
    QFile log(meterSimLog);
    if (!log.open(QIODevice::ReadOnly) || !log.seek(meterSimLogRead))
        return frames;
    while (!log.atEnd()) {
        const QByteArray line = log.readLine();
        if (!line.endsWith('\n'))
            break;
        meterSimLogRead = log.pos();
        if (line.startsWith("<- ") || line.startsWith("-> "))
            frames.add(line.startsWith("<- "), (line.trimmed().size() - 2) / 3);
    }
    return frames;
}

void ReadPage(benchmark::State& state, const Page& page, Line line)
{
    if (!connectFor(line)) {
        state.SkipWithError("no association with the simulator");
        return;
    }
    Frames frames;
    double pageSeconds = 0;
    for (auto _ : state) {
        const std::unique_ptr<AbstractTask> task = page.make();
        // What the line carried before is not the page's.
        pageFrames();
        if (fixture->server)
            fixture->server->clearExchanges();
        QElapsedTimer wall;
        wall.start();
        const bool read = fixture->runTask(task.get());
        pageSeconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
        state.SetIterationTime(pageSeconds);
        if (!read || !fixture->errors.isEmpty() || fixture->results.isEmpty()) {
            const QString why = fixture->errors.isEmpty() ? QStringLiteral("no result") : fixture->errors.join(' ');
            state.SkipWithError(qPrintable(why));
            break;
        }
        frames = pageFrames();
    }
    const qint64 framesOut = frames.framesOut, framesIn = frames.framesIn;
    const qint64 bytesOut = frames.bytesOut, bytesIn = frames.bytesIn;
    const double wireSeconds = static_cast<double>(bytesOut + bytesIn) * bitsPerByte / lineBaud;
    const double pacedSeconds = static_cast<double>(bytesIn) * bitsPerByte / lineBaud;
    state.counters["frames"] = static_cast<double>(framesOut + framesIn);
    state.counters["bytes_out"] = static_cast<double>(bytesOut);
    state.counters["bytes_in"] = static_cast<double>(bytesIn);
    state.counters["page_s"] = pageSeconds;
    state.counters["wire_s"] = wireSeconds;
    state.counters["page_per_wire"] = wireSeconds > 0 ? pageSeconds / wireSeconds : 0.0;
    state.counters["paced_s"] = pacedSeconds;
}

const char* lineName(Line line)
{
    switch (line) {
    case Line::Tcp:
        return "/tcp";
    case Line::Pty:
        return "/pty";
    case Line::MeterSim:
        break;
    }
    return "/meter_sim";
}

// The device stack's debug lines would bury the table.
void quietDebug(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietDebug);
    for (Line line : {Line::Tcp, Line::Pty, Line::MeterSim}) {
        for (const Page& page : pages()) {
            const std::string name = page.name + lineName(line);
            benchmark::RegisterBenchmark(name.c_str(), ReadPage, page, line)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kSecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    fixture.reset();
    stopMeterSim();
    return 0;
}
