// The message of a read or write that ended short comes over a window that already shows how it
// ended: the whole program against the simulator, the network-limits page read or written with a
// fault, and the status text, the progress bar and Stop looked at while the box is open. A meter
// that falls silent keeps the box waiting no longer than its tries (after a stop, the request under
// way) take, measured against the configured wait for an answer.
#include "programfixture.h"

#include "../settingspages/pagefields.h"
#include "app/krreadaction.h"
#include "app/krstopaction.h"
#include "app/krwriteaction.h"
#include "app/mainwindow.h"
#include "link/orlitdlmsdevice.h"
#include "settingspages/krcontrolelectricparameterswidget.h"
#include "sim/hdlcscanner.h"
#include "sim/metermodel.h"
#include "sim/meterserver.h"
#include "testregistry.h"
#include "widgets/krdoublenamedspinboxwidget.h"
#include "widgets/krnamedspinboxwidget.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QProgressBar>
#include <QtTest>

#include <chrono>

namespace {

using namespace pagefields;

constexpr int configurator = 48;
const QString limitsPage = QStringLiteral("Контроль параметров электрической сети");

enum Fault {
    LineCut,      // the line drops as the second request arrives
    WriteRefused, // the meter refuses the voltage excess
    StopAnswered, // Stop while the first request's answer is awaited, which then comes
    StopSilent,   // Stop while the first request's answer is awaited, which never comes
    MeterSilent   // the meter answers the first request and none after it
};

// The xDLMS requests the client put on the line, tries of one request each counted: every one
// opens with the LLC bytes E6 E6 00.
// The frames of the tries of the last request the client sent: the request, and the poll and the
// new link's frames that follow it, up to the link's end (DISC).
int triesOfLastRequest(const MeterServer& meter)
{
    int tries = 0;
    for (const MeterServer::Exchange& exchange : meter.exchanges()) {
        if (!exchange.fromClient)
            continue;
        if (exchange.frame.contains(QByteArray::fromHex("E6E600C0")))
            tries = 0;
        if (HdlcScanner::parse(exchange.frame).control != 0x53)
            ++tries;
    }
    return tries;
}

// The window as the user saw it while a box was open.
struct Behind
{
    QString status;
    bool progressShown = false;
    bool stopEnabled = false;
};

} // namespace

class tst_WholeProgramEndedState : public QObject
{
    Q_OBJECT

private slots:
    void endedStateBeforeBox_data();
    void endedStateBeforeBox();
};

void tst_WholeProgramEndedState::endedStateBeforeBox_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("lead");   // the box's first line; none for a read that ends as asked
    QTest::addColumn<QString>("status"); // how the status text begins behind it (or at the end)
    const QString connected = QStringLiteral("Подключен прибор учета ");
    const QString disconnected = QStringLiteral("Нет подключенного прибора учета ");
    QTest::newRow("write, line lost") << true << int(LineCut) << "Ошибка записи данных" << disconnected;
    QTest::newRow("read, line lost") << false << int(LineCut) << "Ошибка чтения данных" << disconnected;
    QTest::newRow("write refused") << true << int(WriteRefused) << "Ошибка записи данных" << connected;
    QTest::newRow("write stopped") << true << int(StopAnswered) << "Запись остановлена" << connected;
    QTest::newRow("write stopped, meter silent") << true << int(StopSilent) << "Запись остановлена" << disconnected;
    QTest::newRow("read, meter silent") << false << int(MeterSilent) << "Ошибка чтения данных" << disconnected;
    QTest::newRow("read stopped") << false << int(StopAnswered) << QString() << connected;
    QTest::newRow("read stopped, meter silent") << false << int(StopSilent) << "Ошибка чтения данных" << disconnected;
}

void tst_WholeProgramEndedState::endedStateBeforeBox()
{
    QFETCH(bool, write);
    QFETCH(int, fault);
    QFETCH(QString, lead);
    QFETCH(QString, status);
    ProgramFixture program;
    QVERIFY2(program.start(QStringLiteral("single-fw512.json"), configurator), qPrintable(program.error));
    MainWindow* window = program.window();
    auto* label = window->findChild<QLabel*>(QStringLiteral("stateLabel"));
    auto* bar = window->findChild<QProgressBar*>(QStringLiteral("progressBar"));
    QAction* stop = window->findChild<KRStopAction*>();
    QList<Behind> behind;
    using Clock = std::chrono::steady_clock;
    Clock::time_point boxAt;
    program.boxes.seen = [&](QMessageBox*) {
        if (behind.isEmpty())
            boxAt = Clock::now();
        behind.append({label->text(), bar->isVisible(), stop->isEnabled()});
    };
    const auto seconds
        = [](Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); };

    const int results = program.results();
    QWidget* page = program.open(limitsPage);
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(program.results() > results && program.idle(), 60000);
    as<KRControlElectricParametersWidget>(page)->voltageWidget->spinBox->setValue(220);
    limitBox(page, 0)->topSpinBox->setValue(260);
    limitBox(page, 0)->bottomSpinBox->setValue(30);
    limitBox(page, 1)->topSpinBox->setValue(195);

    LineFaultPlan line;
    switch (Fault(fault)) {
    case LineCut:
        line.dropAtRequest = 2;
        break;
    case WriteRefused: {
        ObjectFault denied;
        denied.result = MeterModel::ReadWriteDenied;
        denied.operation = MeterModel::Write;
        program.meter()->model().setFault(QStringLiteral("1.0.12.35.0.255"), 2, 0, denied);
        break;
    }
    case StopAnswered:
    case StopSilent:
        line.holdFromResponse = 1;
        break;
    case MeterSilent:
        line.holdFromResponse = 2;
        break;
    }
    program.meter()->setLineFaults(line);
    program.meter()->model().clearRequests();
    program.meter()->clearExchanges();
    if (write)
        window->findChild<KRWriteAction*>()->trigger();
    else
        window->findChild<KRReadAction*>()->trigger();
    Clock::time_point stoppedAt;
    if (fault == StopAnswered || fault == StopSilent) {
        // The first request has reached the meter; its answer is held back.
        QTRY_VERIFY_WITH_TIMEOUT(stop->isEnabled() && !program.meter()->model().requests().isEmpty(), 20000);
        stoppedAt = Clock::now();
        stop->trigger();
        if (fault == StopAnswered)
            program.meter()->releaseHeldReplies();
    }
    if (lead.isEmpty()) {
        // Stopped and still connected, with no box and nothing new on the page.
        QTRY_VERIFY_WITH_TIMEOUT(program.idle() && label->text().startsWith(status), 60000);
        QVERIFY(program.boxes.texts.isEmpty());
        QCOMPARE(program.results(), results + 1);
        return;
    }
    const double waitTime = program.program()->device()->connectionParams.dlmsParams.MaxWaitTime;
    QTRY_VERIFY_WITH_TIMEOUT(!program.boxes.texts.isEmpty(), 60000);

    QCOMPARE(program.boxes.texts.size(), 1);
    QVERIFY2(program.boxes.texts.first().startsWith(lead), qPrintable(program.boxes.texts.first()));
    QCOMPARE(behind.size(), 1);
    QVERIFY2(behind.first().status.startsWith(status), qPrintable(behind.first().status));
    QVERIFY(!behind.first().progressShown);
    QVERIFY(!behind.first().stopEnabled);
    // No connect failed: the status bar does not take the message up as its reason.
    QVERIFY2(!label->text().contains(lead), qPrintable(label->text()));
    if (fault == StopSilent) {
        // The request under way waits out its time; no try follows.
        QVERIFY2(seconds(stoppedAt, boxAt) < 1.5 * waitTime, qPrintable(QString::number(seconds(stoppedAt, boxAt))));
    } else if (fault == MeterSilent) {
        // From the silence: every try of the unanswered request waited its time, the link's end did not.
        const QVector<RequestRecord> taken = program.meter()->model().requests();
        QCOMPARE(taken.size(), 2);
        const int tries = triesOfLastRequest(*program.meter());
        QCOMPARE(tries, 3);
        const double silentFor = seconds(taken[1].at, boxAt);
        QVERIFY2(silentFor > tries * waitTime, qPrintable(QString::number(silentFor)));
        QVERIFY2(silentFor < (tries + 1) * waitTime, qPrintable(QString::number(silentFor)));
    }
}

KORVANE_TEST(tst_WholeProgramEndedState)
#include "tst_wholeprogramendedstate.moc"
