// The exchange log as a long read feeds it: a worker thread emits the frame texts of a profile
// read (a receive-ready request and a 128-byte segment, in turn), which reach the shown log through
// a queued connection as the main window's do. Arguments: the frames, and the frames a second the
// worker sends (0: as fast as it can, the GUI thread falling behind). Reported: frames a second
// from the first sent to the last shown, the GUI thread's CPU time per frame, and the resident
// memory after the last frame is shown and at its peak, above what it was before.

#include "app/krlogwidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextBlock>
#include <QThread>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <time.h>

namespace {

// "VmRSS" or "VmHWM" of the process, in MiB.
double statusMb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    }
    return 0;
}

// Starts the peak ("VmHWM") afresh at the current size.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

QString frameText(int index)
{
    QString text = index % 2 == 0 ? QStringLiteral(" Tx: 7E_A0_07_03_41_B1_E2_4C_7E_")
                                  : QStringLiteral(" Rx: 7E_A8_89_41_03_52_");
    if (index % 2 == 1) {
        for (int i = 0; i < 128; ++i)
            text += QString::asprintf("%02X_", (index + i) & 0xFF);
        text += QStringLiteral("5D_13_7E_");
    }
    return text + QString::number(index);
}

class FrameSource : public QObject
{
    Q_OBJECT

public:
    void send(int frames, int perSecond)
    {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < frames; ++i) {
            // Paced as a line would bring them, in bursts of what arrived since the last one.
            if (perSecond > 0) {
                const qint64 due = qint64(i) * 1000000 / perSecond;
                while (clock.nsecsElapsed() / 1000 < due)
                    QThread::usleep(200);
            }
            emit frame(frameText(i));
        }
    }

signals:
    void frame(QString text);
};

// 100,000 frames as fast as the worker can, and at 5000 and 1000 a second.
void frameRates(benchmark::internal::Benchmark* run)
{
    for (int perSecond : {0, 5000, 1000})
        run->Args({100000, perSecond});
    run->ArgNames({"frames", "per_s"})->Iterations(1)->Unit(benchmark::kSecond);
}

void BM_LogTakesFrames(benchmark::State& state)
{
    const int frames = int(state.range(0));
    const int perSecond = int(state.range(1));
    for (auto _ : state) {
        KRLogWidget log;
        // The main window's limit with the default settings.
        log.setMaximumBlockCount(1000);
        log.resize(1400, 200);
        log.show();
        QCoreApplication::processEvents();
        FrameSource source;
        QThread worker;
        source.moveToThread(&worker);
        QObject::connect(&source, &FrameSource::frame, &log,
                         [&log](const QString& text) { log.addRow(text, KRLogWidget::NoDirection); });
        worker.start();
        const double rssBefore = statusMb("VmRSS");
        resetPeak();
        const double cpuBefore = threadCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        QMetaObject::invokeMethod(&source, [&source, frames, perSecond] { source.send(frames, perSecond); });
        const QString lastRow = QLatin1Char(' ') + frameText(frames - 1);
        QEventLoop shown;
        QObject::connect(log.document(), &QTextDocument::contentsChanged, &shown, [&log, &lastRow, &shown] {
            if (log.document()->lastBlock().text().endsWith(lastRow))
                shown.quit();
        });
        shown.exec();
        const double seconds = clock.nsecsElapsed() / 1e9;
        const double cpu = threadCpuSeconds() - cpuBefore;
        state.counters["frames_per_s"] = frames / seconds;
        state.counters["gui_us_per_frame"] = cpu * 1e6 / frames;
        state.counters["rss_after_MB"] = statusMb("VmRSS") - rssBefore;
        state.counters["rss_peak_MB"] = statusMb("VmHWM") - rssBefore;
        state.counters["rows_kept"] = log.document()->blockCount();
        worker.quit();
        worker.wait();
    }
}
BENCHMARK(BM_LogTakesFrames)->Apply(frameRates);

// What a queued frame text costs the GUI thread before any log sees it: the same frames to a
// receiver that only counts them.
void BM_QueuedFramesAlone(benchmark::State& state)
{
    const int frames = int(state.range(0));
    const int perSecond = int(state.range(1));
    for (auto _ : state) {
        QObject receiver;
        FrameSource source;
        QThread worker;
        source.moveToThread(&worker);
        QEventLoop received;
        int count = 0;
        QObject::connect(&source, &FrameSource::frame, &receiver, [&count, &received, frames](const QString&) {
            if (++count == frames)
                received.quit();
        });
        worker.start();
        const double cpuBefore = threadCpuSeconds();
        QMetaObject::invokeMethod(&source, [&source, frames, perSecond] { source.send(frames, perSecond); });
        received.exec();
        state.counters["gui_us_per_frame"] = (threadCpuSeconds() - cpuBefore) * 1e6 / frames;
        worker.quit();
        worker.wait();
    }
}
BENCHMARK(BM_QueuedFramesAlone)->Apply(frameRates);

} // namespace

#include "bench_krlogwidget.moc"
