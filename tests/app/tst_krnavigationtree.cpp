// The navigation tree: its rules as a table over meter facts and access levels (every function, in
// the order the user sees them), and the whole program against the simulator's meters: the groups
// and the buttons whose pages exist, each button opening its page in the tab area and reading it.
#include "app/kractionpanelwidget.h"
#include "app/krconnectaction.h"
#include "app/krcreatewidgetbutton.h"
#include "app/krnavigationtree.h"
#include "app/krsingletypetabwidget.h"
#include "app/krstartup.h"
#include "link/orlitdlmsdevice.h"
#include "app/krtreebuttonwidget.h"
#include "app/krwriteaction.h"
#include "app/mainwindow.h"
#include "app/xmlsettingshelper.h"
#include "dispatch/abstracttask.h"
#include "dispatch/krdlmscontainermanager.h"
#include "readingpages/krcurrentelectricparameters3phasewidget.h"
#include "readingpages/krcurrentelectricparameterswidget.h"
#include "readingpages/krelectricalqualityindicatorswidget.h"
#include "settingspages/krcontrolelectricparameterswidget.h"
#include "settingspages/krdatetimewidget.h"
#include "settingspages/krconfigureinterfacewidget.h"
#include "settingspages/krdumplineeditwidget.h"
#include "settingspages/krpushsetupwidget.h"
#include "widgets/krdoublenamedspinboxwidget.h"
#include "sim/meterdescription.h"
#include "sim/meterserver.h"

#include "meterfixture.h"
#include "testregistry.h"

#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <typeinfo>

namespace {

const char* const buttonNames[] = {
    "DateTime", "Current", "Current3", "Profile", "Profile3", "Quality", "Quality3", "Control", "Energy", "Daily",
    "Month", "EnergyProfile", "Voltage", "CurrentLog", "OnOff", "DataCorrection", "External", "Access", "SelfDiag",
    "Billing", "Excess", "NetQuality", "TimeCorrection", "PowerControl", "RelayBlocker", "Load", "Load3",
    "Tariff", "Device", "Display", "Push", "Diagnosis", "Security", "Ressets", "Ressets3", "Service"};

// "group:Name/settings" per button, groups 0 to 5 and L for the last one; settings n, a, m or t.
QString describe(const QList<KRTreeEntry>& entries)
{
    QStringList parts;
    for (const KRTreeEntry& entry : entries) {
        const QString group = entry.group == KRTreeEntry::lastGroup ? QStringLiteral("L") : QString::number(entry.group);
        parts << QStringLiteral("%1:%2/%3").arg(group, QLatin1String(buttonNames[int(entry.button)]),
                                                QChar("namt"[int(entry.settings)]));
    }
    return parts.join(' ');
}

const QString head = "0:DateTime/n";
const QString firstEight = "3:Voltage/m 3:CurrentLog/n 3:OnOff/n 3:DataCorrection/n 3:External/n 3:Access/n "
                           "3:SelfDiag/n 3:Billing/n";
const QString laterJournals = "3:Excess/n 3:NetQuality/n 3:TimeCorrection/n 3:PowerControl/n 3:RelayBlocker/n";
const QString energy = "2:Energy/t 2:Daily/t 2:Month/t 2:EnergyProfile/t";
QString singleGroup1() { return "1:Current/n 1:Profile/n 1:Quality/n 1:Control/a"; }
QString threeGroup1() { return "1:Current3/m 1:Profile3/m 1:Quality3/n 1:Control/a"; }
QString general(bool display) { return QString("L:Device/a ") + (display ? "L:Display/a " : "") + "L:Push/a L:Diagnosis/n"; }

QStringList groupTexts(KRActionPanelWidget* panel)
{
    QStringList texts;
    for (int i = 0; i < panel->topLevelItemCount(); ++i)
        texts << qobject_cast<QLabel*>(panel->tree()->itemWidget(panel->topLevelItem(i), 0))->text();
    return texts;
}

QList<KRAbstractButton*> buttonsOf(KRActionPanelWidget* panel, int group)
{
    QList<KRAbstractButton*> buttons;
    QTreeWidgetItem* item = panel->topLevelItem(group);
    for (int i = 0; i < item->childCount(); ++i)
        buttons << qobject_cast<KRAbstractButton*>(panel->tree()->itemWidget(item->child(i), 0));
    return buttons;
}

QStringList captions(const QList<KRAbstractButton*>& buttons)
{
    QStringList texts;
    for (KRAbstractButton* button : buttons)
        texts << (button ? button->buttonName() : QStringLiteral("?"));
    return texts;
}

}  // namespace

class tst_KRNavigationTree : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rules_data();
    void rules();
    void meterTree_data();
    void meterTree();
    void pagesPressedBackToBack();

private:
    MainWindow* connectWindow(const QString& meter, int level);

    std::unique_ptr<QTemporaryDir> workDir;
    QString previousDir;
    std::unique_ptr<MeterServer> server;
    std::unique_ptr<KRStartup> startup;

    // The window learns of a batch's end only at the dispatcher's next poll, and an early refresh
    // can fill a page while its batch still runs: idle also asks the device.
    bool idle(MainWindow* window) const
    {
        return window->currentMeterState() == DeviceConnected && !startup->device()->IsBatchRunning();
    }
};

void tst_KRNavigationTree::init()
{
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(workDir->isValid());
    previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(workDir->path()));
}

void tst_KRNavigationTree::cleanup()
{
    startup.reset();
    server.reset();
    QDir::setCurrent(previousDir);
    workDir.reset();
}

void tst_KRNavigationTree::rules_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("build");
    QTest::addColumn<bool>("v5");
    QTest::addColumn<bool>("modelFlag");
    QTest::addColumn<bool>("factory");
    QTest::addColumn<QString>("expected");
    const QString journals = firstEight;
    QTest::newRow("public client: clock and meter parameters only")
        << 16 << 1 << 920 << true << false << true << head + " L:Device/a";
    QTest::newRow("before any connection, configurator")
        << 48 << 0 << 0 << false << false << false
        << QStringList{head, singleGroup1(), energy, journals, "4:Load/a 5:Tariff/a", general(true),
                       "L:Security/n L:Ressets3/n"}.join(' ');
    QTest::newRow("single phase 406, reader: no later journals")
        << 32 << 0 << 406 << false << false << true
        << QStringList{head, singleGroup1(), energy, journals, "4:Load/a 5:Tariff/a", general(true)}.join(' ');
    QTest::newRow("single phase 407: excess reactive power")
        << 32 << 0 << 407 << false << false << false
        << QStringList{head, singleGroup1(), energy, journals, "3:Excess/n 4:Load/a 5:Tariff/a", general(true)}.join(' ');
    QTest::newRow("three phase 500: no later journals")
        << 32 << 1 << 500 << false << false << false
        << QStringList{head, threeGroup1(), energy, journals, "4:Load3/a 5:Tariff/a", general(true)}.join(' ');
    QTest::newRow("three phase 501, model flag: excess, no display settings")
        << 32 << 1 << 501 << false << true << false
        << QStringList{head, threeGroup1(), energy, journals, "3:Excess/n 4:Load3/a 5:Tariff/a", general(false)}.join(' ');
    QTest::newRow("single phase 901, configurator: every journal, full resets")
        << 48 << 0 << 901 << false << false << false
        << QStringList{head, singleGroup1(), energy, journals, laterJournals, "4:Load/a 5:Tariff/a", general(true),
                       "L:Security/n L:Ressets/n"}.join(' ');
    QTest::newRow("three phase 600, configurator in factory mode")
        << 48 << 1 << 600 << false << false << true
        << QStringList{head, threeGroup1(), energy, journals, "3:Excess/n 4:Load3/a 5:Tariff/a", general(true),
                       "L:Security/n L:Ressets3/n L:Service/n"}.join(' ');
    QTest::newRow("firmware 5 at a low build, reader in factory mode")
        << 32 << 1 << 100 << true << false << true
        << QStringList{head, threeGroup1(), energy, journals, laterJournals, "4:Load3/a 5:Tariff/a", general(true)}.join(' ');
    QTest::newRow("unknown kind: only firmware 5 brings excess reactive power")
        << 32 << 2 << 950 << false << false << false
        << QStringList{head, singleGroup1(), energy, journals, "3:NetQuality/n 3:TimeCorrection/n 3:PowerControl/n "
                       "3:RelayBlocker/n 4:Load/a 5:Tariff/a", general(true)}.join(' ');
}

void tst_KRNavigationTree::rules()
{
    QFETCH(int, level);
    QFETCH(int, kind);
    QFETCH(int, build);
    QFETCH(bool, v5);
    QFETCH(bool, modelFlag);
    QFETCH(bool, factory);
    QFETCH(QString, expected);
    ConnectResult meter;
    meter.meterKind = kind;
    meter.firmwareMinor = build;
    meter.firmwareV5 = v5;
    meter.modelFlag1 = modelFlag;
    meter.modelFlag2 = !modelFlag;  // the second flag plays no part
    meter.factoryMode = factory;
    QCOMPARE(describe(KRNavigationTree::buttons(KRMeterFacts::of(meter, level))), expected);
}

// Starts the meter of a file and the program against it, and connects from the tool bar.
MainWindow* tst_KRNavigationTree::connectWindow(const QString& meter, int level)
{
    QString error;
    const MeterDescription description = MeterDescription::load(MeterDescription::meterDirectory() + "/" + meter, error);
    if (!description.isValid())
        return nullptr;
    server = std::make_unique<MeterServer>(description, QDateTime(QDate(2024, 2, 15), QTime(12, 0)));
    const quint16 port = server->listenTcp();
    if (port == 0)
        return nullptr;
    writeSimulatorSettings(port, level);

    startup = std::make_unique<KRStartup>(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    MainWindow* window = startup->window();
    window->show();
    window->findChild<KRConnectAction*>()->trigger();
    const bool connected = QTest::qWaitFor([window] { return window->currentMeterState() == DeviceConnected; }, 30000);
    return connected ? window : nullptr;
}

void tst_KRNavigationTree::meterTree_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("threePhase");
    QTest::addColumn<QStringList>("general");
    // single-fw512 and three-fw920 carry the model flag, so no display page; only the firmware-5 meter
    // is in factory mode, so only it offers the service page.
    const QStringList reader{"Параметры прибора учета", "Настройка инициативного выхода", "Диагностика"};
    const QStringList configurator{"Параметры прибора учета", "Настройка дисплея", "Настройка инициативного выхода",
                                   "Диагностика", "Безопасность", "Сбросы"};
    QTest::newRow("single phase 512, public client") << "single-fw512.json" << 16 << false << QStringList();
    QTest::newRow("single phase 512, reader") << "single-fw512.json" << 32 << false << reader;
    QTest::newRow("single phase 410, configurator") << "single-fw410.json" << 48 << false << configurator;
    QTest::newRow("three phase 920, reader") << "three-fw920.json" << 32 << true << reader;
    QTest::newRow("three phase firmware 5, configurator")
        << "three-v5.json" << 48 << true << configurator + QStringList{"Сервисные функции"};
}

void tst_KRNavigationTree::meterTree()
{
    QFETCH(QString, meter);
    QFETCH(int, level);
    QFETCH(bool, threePhase);
    QFETCH(QStringList, general);
    MainWindow* window = connectWindow(meter, level);
    QVERIFY(window);
    auto* panel = window->findChild<KRActionPanelWidget*>("actionPanel");
    const QStringList allGroups{"Дата и время", "Параметры электрической сети", "Энергия", "События",
                                "Управление нагрузкой", "Тарифное расписание", "Общие параметры"};
    const QStringList groups = level == 16 ? QStringList{allGroups.first(), allGroups.last()} : allGroups;
    QCOMPARE(groupTexts(panel), groups);
    QCOMPARE(captions(buttonsOf(panel, 0)), QStringList{"Дата и время"});
    QVERIFY(dynamic_cast<KRDateTimeButton*>(buttonsOf(panel, 0).first()));
    if (level == 16)
        return;
    // Energy and journal pages have their buttons; the settings groups get theirs with their pages.
    QVERIFY(!buttonsOf(panel, 2).isEmpty());
    QVERIFY(!buttonsOf(panel, 3).isEmpty());
    QCOMPARE(captions(buttonsOf(panel, 4)), QStringList{"Управление нагрузкой"});
    QCOMPARE(captions(buttonsOf(panel, 5)), QStringList{"Тарифное расписание"});
    QCOMPARE(captions(buttonsOf(panel, 6)), general);

    QList<KRAbstractButton*> network = buttonsOf(panel, 1);
    QCOMPARE(captions(network),
             QStringList({"Текущие параметры электрической сети", "Профиль параметров электрической сети",
                          "Показатели качества электрической сети", "Контроль параметров электрической сети"}));
    // The profile page waits for the user's read; the two pages that read at once are driven below.
    network.removeAt(1);
    QCOMPARE(bool(dynamic_cast<KRCurrentElectricParameter3PhaseButton*>(network[0])), threePhase);
    QCOMPARE(bool(dynamic_cast<KRElectricalQualityIndicators3PhaseButton*>(network[1])), threePhase);

    // Each button opens its page in a tab of its caption and the page reads the meter at once.
    panel->topLevelItem(1)->setExpanded(true);
    QTRY_VERIFY(network[0]->isVisible() && network[1]->isVisible() && !network[1]->size().isEmpty());
    auto* tabs = window->findChild<KRSingleTypeTabWidget*>("windowContainer");
    QList<int> sent;
    connect(window, &MainWindow::task, this, [&sent](AbstractTask* task) { sent << task->id(); });
    for (int i = 0; i < 2; ++i) {
        QTest::mousePress(network[i], Qt::LeftButton);
        QCOMPARE(tabs->count(), i + 1);
        QCOMPARE(tabs->tabText(i), network[i]->buttonName());
        QCOMPARE(sent.size(), i + 1);
        QCOMPARE(sent.last(), i == 0 ? 20 : 22);
        QWidget* page = tabs->widget(i);
        if (i == 0)
            QCOMPARE(bool(dynamic_cast<KRCurrentElectricParameters3PhaseWidget*>(page)), threePhase);
        else
            QCOMPARE(bool(dynamic_cast<KRElectricalQualityIndicators3PhaseWidget*>(page)), threePhase);
        QAbstractItemModel* table = page->findChild<QTableView*>("parametersTable")->model();
        QTRY_VERIFY_WITH_TIMEOUT(idle(window)
                                     && !table->index(0, 1).data().toString().isEmpty(), 30000);
        QTest::mouseRelease(network[i], Qt::LeftButton);
    }
    // Pressing again only brings the open page forward.
    QTest::mousePress(network[0], Qt::LeftButton);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(sent, QList<int>({20, 22}));
    QTest::mouseRelease(network[0], Qt::LeftButton);

    // A settings page from the tree: it reads at once, and the configurator writes through Write.
    KRAbstractButton* limits = buttonsOf(panel, 1).last();
    QTest::mousePress(limits, Qt::LeftButton);
    QTest::mouseRelease(limits, Qt::LeftButton);
    auto* page = qobject_cast<KRControlElectricParametersWidget*>(tabs->currentWidget());
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(idle(window)
                                 && !page->voltageOutputBeyondWidget->lineEdit->text().isEmpty(), 30000);
    auto* write = window->findChild<KRWriteAction*>();
    QCOMPARE(write->isEnabled(), level == 48);
    if (level != 48)
        return;
    page->fixingDropVoltageWidget->checkBox->setChecked(true);
    page->fixingDropVoltageWidget->topSpinBox->setValue(201);
    write->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(idle(window)
                                 && page->fixingDropVoltageWidget->storedTopValue == 201.0, 30000);
    AxdrValue threshold;
    QCOMPARE(server->model().get(48, 3, "1.0.12.31.0.255", 2, threshold), 0);
    QCOMPARE(threshold.toDouble(), 2010.0);

    // The push page from the general group: it reads at once and writes a channel's repeats.
    panel->topLevelItem(6)->setExpanded(true);
    KRAbstractButton* pushButton = nullptr;
    for (KRAbstractButton* button : buttonsOf(panel, 6)) {
        if (button->buttonName() == "Настройка инициативного выхода")
            pushButton = button;
    }
    QVERIFY(pushButton);
    QTRY_VERIFY(pushButton->isVisible());
    QTest::mousePress(pushButton, Qt::LeftButton);
    QTest::mouseRelease(pushButton, Qt::LeftButton);
    auto* push = qobject_cast<KRPushSetupWidget*>(tabs->currentWidget());
    QVERIFY(push);
    auto* rs485 = push->findChild<KRConfigureInterfaceWidget*>("configureInterfaceRS485");
    auto* optoport = push->findChild<KRConfigureInterfaceWidget*>("configureInterfaceIr");
    QTRY_VERIFY_WITH_TIMEOUT(idle(window)
                                 && (rs485->valueODI() != 0 || optoport->valueODI() != 0), 30000);
    QVERIFY(write->isEnabled());
    optoport->spinBoxes[1]->setValue(9);
    write->trigger();
    AxdrValue repeats;
    QTRY_VERIFY_WITH_TIMEOUT(idle(window)
                                 && server->model().get(48, 40, "0.1.25.9.0.255", 6, repeats) == 0
                                 && repeats.toInteger() == 9, 30000);
}

// Two pages opened before the first one's read has ended: the second read waits for the first,
// and each brings its result; the one that arrives while the other page is current goes there.
void tst_KRNavigationTree::pagesPressedBackToBack()
{
    MainWindow* window = connectWindow("three-fw920.json", 32);
    QVERIFY(window);
    auto* panel = window->findChild<KRActionPanelWidget*>("actionPanel");
    QList<KRAbstractButton*> network = buttonsOf(panel, 1);
    QCOMPARE(network.size(), 4);
    panel->topLevelItem(1)->setExpanded(true);
    QTRY_VERIFY(network[3]->isVisible() && !network[3]->size().isEmpty());
    QSet<QByteArray> kinds;
    connect(startup->dispatcher(), &KRDLMSContainerManager::pushResult, this,
            [&kinds](AbstractResult* result) { kinds << typeid(*result).name(); });
    auto* tabs = window->findChild<KRSingleTypeTabWidget*>("windowContainer");
    // The current values, then the limits, which decode only when their batch has ended.
    for (int i : {0, 3}) {
        QTest::mousePress(network[i], Qt::LeftButton);
        QTest::mouseRelease(network[i], Qt::LeftButton);
    }
    QCOMPARE(tabs->count(), 2);
    auto* limits = qobject_cast<KRControlElectricParametersWidget*>(tabs->currentWidget());
    QVERIFY(limits);
    QTRY_VERIFY_WITH_TIMEOUT(idle(window) && !limits->voltageOutputBeyondWidget->lineEdit->text().isEmpty(), 30000);
    QCOMPARE(kinds.size(), 2);
}

KORVANE_TEST(tst_KRNavigationTree)
#include "tst_krnavigationtree.moc"
