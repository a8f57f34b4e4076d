// A page's own command, confirmed in the page's question, in the whole program against the
// simulator at the configurator level. Confirmed while the meter is connected, it reaches the meter.
// Confirmed only after the line went while the question was open, nothing reaches the meter and the
// user is told that it was not sent, naming it, not that the meter did not answer. Confirmed while a
// keep-alive waits on a meter that has fallen silent, it waits too, shown under way with Стоп: Стоп
// ends the wait at once, and a keep-alive that ends the link leaves it unsent, told as above.
#include "programfixture.h"

#include "app/krstopaction.h"
#include "app/mainwindow.h"
#include "dispatch/krdlmscontainermanager.h"
#include "dispatch/taskproducer.h"
#include "link/orlitdlmsdevice.h"
#include "sim/metermodel.h"
#include "sim/meterserver.h"
#include "testregistry.h"

#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <chrono>

namespace {

constexpr int configurator = 48;

// The writes and method calls the meter took, as "set ln/attribute" or "action ln/method".
QStringList commandsOf(MeterServer* meter)
{
    QStringList commands;
    for (const RequestRecord& request : meter->model().requests()) {
        if (request.service == RequestRecord::Set)
            commands << QStringLiteral("set %1/%2").arg(request.logicalName).arg(request.index);
        else if (request.service == RequestRecord::Action)
            commands << QStringLiteral("action %1/%2").arg(request.logicalName).arg(request.index);
    }
    return commands;
}

// Opens the page, lets it read, and waits until its button can be pressed; the button, or null.
QPushButton* readyButton(ProgramFixture& program, const QString& page, const QString& button, QPointer<QWidget>& shown)
{
    const int results = program.results();
    shown = program.open(page);
    if (!shown)
        return nullptr;
    auto* pressed = shown->findChild<QPushButton*>(button);
    if (!pressed)
        return nullptr;
    if (dynamic_cast<TaskProducer*>(shown.data())->enableTask(0)
        && !QTest::qWaitFor([&] { return program.results() > results; }, 60000))
        return nullptr;
    return QTest::qWaitFor([&] { return program.idle() && pressed->isEnabled(); }, 60000) ? pressed : nullptr;
}

} // namespace

class tst_WholeProgramNoLink : public QObject
{
    Q_OBJECT

private slots:
    void pageCommand_data();
    void pageCommand();
    void commandDuringSilentKeepAlive_data();
    void commandDuringSilentKeepAlive();
};

void tst_WholeProgramNoLink::pageCommand_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("named");
    QTest::addColumn<bool>("lost");
    struct Command
    {
        const char* tag;
        const char* page;
        const char* button;
        const char* command;
        const char* named;
    };
    const Command commands[] = {
        {"resets, energy profile", "Сбросы", "energyProfileClear", "action 1.0.99.1.0.255/1",
         "Очистка профиля энергии (мощности)"},
        {"service functions, normal mode", "Сервисные функции", "pbRessetFactoryMode", "set 1.2.3.4.5.255/2",
         "Переход в \"нормальный\" режим"},
        {"load control, switch on", "Управление нагрузкой", "turnOnRele", "action 0.0.96.3.10.255/2",
         "Включение нагрузки"},
    };
    for (const Command& c : commands) {
        for (const bool lost : {false, true})
            QTest::newRow(
                qPrintable(QStringLiteral("%1, %2").arg(QString::fromUtf8(c.tag), lost ? "line lost" : "connected")))
                << QString::fromUtf8(c.page) << QString::fromLatin1(c.button) << QString::fromLatin1(c.command)
                << QString::fromUtf8(c.named) << lost;
    }
}

void tst_WholeProgramNoLink::pageCommand()
{
    QFETCH(QString, page);
    QFETCH(QString, button);
    QFETCH(QString, command);
    QFETCH(QString, named);
    QFETCH(bool, lost);
    ProgramFixture program;
    QVERIFY2(program.start(QStringLiteral("single-fw512.json"), configurator), qPrintable(program.error));
    QPointer<QWidget> shown;
    QPushButton* pressed = readyButton(program, page, button, shown);
    QVERIFY(pressed);
    program.meter()->model().clearRequests();
    program.boxes.answer = QMessageBox::Yes;
    const int before = program.boxes.texts.size();

    // The line goes at the next request, the keep-alive's, while the page's question is open; the
    // user answers it once the window shows no meter.
    bool answeredWithoutMeter = false;
    if (lost) {
        LineFaultPlan cut;
        cut.dropAtRequest = 1;
        program.meter()->setLineFaults(cut);
        program.program()->dispatcher()->setKeepAliveInterval(200);
        program.boxes.hold = [&program, &answeredWithoutMeter](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box || !box->text().startsWith(QStringLiteral("Вы уверены")))
                return false;
            if (program.window()->currentMeterState() != DeviceDisconnected)
                return true;
            answeredWithoutMeter = true;
            return false;
        };
    }
    // Returns once the question is answered.
    QTest::mouseClick(pressed, Qt::LeftButton);
    program.boxes.hold = nullptr;

    const QString notSent = QStringLiteral("Не отправлено: нет подключения к прибору учета.\n• ") + named;
    if (!lost) {
        QTRY_VERIFY_WITH_TIMEOUT(commandsOf(program.meter()) == QStringList{command} && program.idle(), 30000);
        QVERIFY2(!program.boxes.texts.mid(before).contains(notSent), qPrintable(program.boxes.texts.join(" | ")));
        return;
    }
    QVERIFY(answeredWithoutMeter);
    QTRY_VERIFY_WITH_TIMEOUT(program.boxes.texts.mid(before).contains(notSent), 10000);
    // The question, then the one word on the command; the lost link's own word may come between.
    QStringList told = program.boxes.texts.mid(before);
    told.erase(
        std::remove_if(told.begin(), told.end(),
                       [](const QString& text) { return text.startsWith(QStringLiteral("Ошибка чтения данных")); }),
        told.end());
    QCOMPARE(told.size(), 2);
    QVERIFY2(told.first().startsWith(QStringLiteral("Вы уверены")), qPrintable(told.first()));
    QCOMPARE(told.last(), notSent);
    QVERIFY(program.meter()->model().requests().isEmpty());
    QTRY_VERIFY(!shown);
    QCOMPARE(program.window()->currentMeterState(), DeviceDisconnected);
}

void tst_WholeProgramNoLink::commandDuringSilentKeepAlive_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("named");
    QTest::addColumn<bool>("stop");
    struct Command
    {
        const char* tag;
        const char* page;
        const char* button;
        const char* named;
    };
    const Command commands[] = {
        {"service functions, normal mode", "Сервисные функции", "pbRessetFactoryMode",
         "Переход в \"нормальный\" режим"},
        {"load control, switch on", "Управление нагрузкой", "turnOnRele", "Включение нагрузки"},
    };
    for (const Command& c : commands) {
        for (const bool stop : {false, true})
            QTest::newRow(
                qPrintable(QStringLiteral("%1, %2").arg(QString::fromUtf8(c.tag), stop ? "stopped" : "link ends")))
                << QString::fromUtf8(c.page) << QString::fromLatin1(c.button) << QString::fromUtf8(c.named) << stop;
    }
}

void tst_WholeProgramNoLink::commandDuringSilentKeepAlive()
{
    QFETCH(QString, page);
    QFETCH(QString, button);
    QFETCH(QString, named);
    QFETCH(bool, stop);
    using Clock = std::chrono::steady_clock;
    ProgramFixture program;
    QVERIFY2(program.start(QStringLiteral("single-fw512.json"), configurator), qPrintable(program.error));
    MainWindow* window = program.window();
    QAction* stopAction = window->findChild<KRStopAction*>();
    OrlitDLMSDevice* device = program.program()->device();
    QPointer<QWidget> shown;
    QPushButton* pressed = readyButton(program, page, button, shown);
    QVERIFY(pressed);

    QVERIFY(program.keepAliveOnSilentMeter());
    const int before = program.boxes.texts.size();
    program.boxes.answer = QMessageBox::Yes;
    // Returns once the question is answered.
    QTest::mouseClick(pressed, Qt::LeftButton);
    QTRY_VERIFY(stopAction->isEnabled());
    QVERIFY(device->IsKeepAliveRunning());

    const double waitTime = device->connectionParams.dlmsParams.MaxWaitTime;
    if (stop) {
        const Clock::time_point stoppedAt = Clock::now();
        stopAction->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(window->currentMeterState() == DeviceConnected, 5000);
        const double stoppedIn = std::chrono::duration<double>(Clock::now() - stoppedAt).count();
        // The keep-alive still waits out its tries: the stop did not wait for it.
        QVERIFY(device->IsKeepAliveRunning());
        QVERIFY2(stoppedIn < 0.5 * waitTime, qPrintable(QString::number(stoppedIn)));
        QVERIFY(!stopAction->isEnabled());
    }
    const QString lostLink = QStringLiteral("Ошибка чтения данных");
    const QString notSent = QStringLiteral("Не отправлено: нет подключения к прибору учета.\n• ") + named;
    const auto told = [&program, before] { return program.boxes.texts.mid(before); };
    QTRY_VERIFY_WITH_TIMEOUT(window->currentMeterState() == DeviceDisconnected && !told().filter(lostLink).isEmpty()
                                 && (stop || told().contains(notSent)),
                             20000);
    QTest::qWait(300);
    // The question, the lost link's own word and, unless stopped, the one word on the command.
    QStringList words = told();
    QVERIFY2(words.size() == (stop ? 2 : 3), qPrintable(words.join(" | ")));
    QVERIFY2(words.takeFirst().startsWith(QStringLiteral("Вы уверены")), qPrintable(told().join(" | ")));
    QCOMPARE(words.removeAll(notSent), stop ? 0 : 1);
    QVERIFY2(words.first().startsWith(lostLink), qPrintable(words.first()));
    QVERIFY(commandsOf(program.meter()).isEmpty());
}

KORVANE_TEST(tst_WholeProgramNoLink)
#include "tst_wholeprogramnolink.moc"
