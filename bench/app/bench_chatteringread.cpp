// Профиль энергии (мощности) for the last 7 days read as the program reads it (the page's task
// through the dispatcher, its routes and the device), its frame texts shown in the exchange log as
// the main window shows them, from meter-sim in a process of its own over loopback TCP paced at
// 9600 baud (a meter behind a TCP converter), with a damaged copy of the meter's last frame on the
// line every `noise_ms` (0: a clean line): more than the line carries, so the answers come behind
// the noise and tries wait out their time, gathering it. Reported:
// the program's CPU time over the read (the whole process's, and the GUI thread's), the longest
// spell the GUI thread did not get to its events (a 10 ms timer's longest gap), the rows and the
// characters the log holds at the end, and whether the read came through. The meter file is KORVANE_BENCH_METER (three-v5.json by
// default).

#include "meterfixture.h"
#include "metersimprocess.h"

#include "app/krlogwidget.h"
#include "dispatch/abstracttask.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <time.h>

namespace {

const int lineBaud = 9600;

double cpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

QString meterFile()
{
    const QString named = qEnvironmentVariable("KORVANE_BENCH_METER");
    return named.isEmpty() ? QStringLiteral("three-v5.json") : named;
}

// meter-sim on a free port with the noise; the port, or 0.
quint16 startMeterSim(QProcess& meterSim, int noiseMs)
{
    return startMeterSimProcess(meterSim, QDir::current().filePath(QStringLiteral("meter-sim.out")),
                                {QStringLiteral("--meter"), meterFile(), QStringLiteral("--start"),
                                 MeterFixture::meterTime.toString(Qt::ISODate), QStringLiteral("--baud"),
                                 QString::number(lineBaud), QStringLiteral("--noise"), QString::number(noiseMs)});
}

void BM_ProfileWeekOnChatteringLine(benchmark::State& state)
{
    const int noiseMs = int(state.range(0));
    MeterFixture fixture;
    QProcess meterSim;
    const quint16 port = startMeterSim(meterSim, noiseMs);
    if (port == 0) {
        state.SkipWithError("meter-sim did not start");
        return;
    }
    // The program's own wait for an answer.
    writeSimulatorSettings(port, 32, SimulatorLink{15, 0});
    fixture.association = 32;
    if (!fixture.reconnectMeter()) {
        state.SkipWithError("no association with the simulator");
        stopMeterSimProcess(meterSim);
        return;
    }
    KRLogWidget log;
    log.setMaximumBlockCount(1000);
    log.resize(1400, 250);
    log.show();
    QObject::connect(fixture.manager.get(), &KRDLMSContainerManager::signalOnTrace, &log,
                     [&log](QString text) { log.addRow(text, KRLogWidget::NoDirection); });
    QElapsedTimer sinceTick;
    qint64 longestGapMs = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGapMs = std::max(longestGapMs, sinceTick.elapsed());
        sinceTick.restart();
    });

    for (auto _ : state) {
        EnergyProfileTask task;
        task.start = QDateTime(MeterFixture::meterTime.date().addDays(-7), QTime(0, 0));
        task.end = MeterFixture::meterTime;
        longestGapMs = 0;
        sinceTick.start();
        ticker.start(10);
        const double processBefore = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double guiBefore = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        QElapsedTimer wall;
        wall.start();
        // As MeterFixture::waitTaskEnd, with room for a read that takes minutes.
        fixture.startTask(&task);
        const auto settled = [&fixture] {
            DeviceState current = DeviceNone;
            DeviceState previous = DeviceNone;
            return fixture.shownState() == DeviceDisconnected
                   || (fixture.shownState() == DeviceConnected && !fixture.device->IsBatchRunning()
                       && (fixture.device->GetStatus(current, previous), current == previous));
        };
        const bool read = QTest::qWaitFor(settled, 900000) && fixture.shownState() == DeviceConnected;
        // What the log still has waiting is the read's too; it goes in as the window takes it.
        const bool drained = QTest::qWaitFor([&log] { return log.waitingRows() == 0; }, 600000);
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        state.counters["cpu_s"] = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processBefore;
        state.counters["gui_cpu_s"] = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - guiBefore;
        ticker.stop();
        state.counters["gui_gap_ms"] = double(longestGapMs);
        state.counters["read_s"] = seconds;
        state.counters["log_drained"] = drained;
        // A line the noise fills holds the answers back past their tries: the read fails, having
        // gathered the noise all the same.
        state.counters["read_ok"] = read && fixture.errors.isEmpty() && !fixture.results.isEmpty();
    }
    state.counters["log_rows"] = log.document()->blockCount();
    state.counters["log_chars"] = log.document()->characterCount();
    fixture.disconnectMeter();
    stopMeterSimProcess(meterSim);
}
BENCHMARK(BM_ProfileWeekOnChatteringLine)
    ->ArgName("noise_ms")
    ->Arg(0)
    ->Arg(100)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The device stack's debug lines would bury the table.
void quietDebug(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler(quietDebug);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
