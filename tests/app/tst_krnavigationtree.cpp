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

#include "testregistry.h"

#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

// Lets KRTreeButton be carried in QTest data columns, as pageButtons_data does with
// addColumn<KRTreeButton>.
Q_DECLARE_METATYPE(KRTreeButton)

namespace {

// Short labels for describe(), which reads them by int(entry.button). The expected strings in
// rules_data use these labels, so the array has to list them in the enumerator order of
// KRTreeButton.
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
        // The last group prints as L, so the expected strings do not depend on whatever number it
        // has.
        const QString group = entry.group == KRTreeEntry::lastGroup ? QStringLiteral("L") : QString::number(entry.group);
        // The settings value picks one letter of "namt". For example, an entry in group 1 for
        // Control with settings value 1 prints "1:Control/a".
        parts << QStringLiteral("%1:%2/%3").arg(group, QLatin1String(buttonNames[int(entry.button)]),
                                                QChar("namt"[int(entry.settings)]));
    }
    // Joined with single spaces, so rules_data can build expectations by joining fragments with '
    // '.
    return parts.join(' ');
}

// Fragments of expected describe() strings shared by the rows. For example, general(false) gives
// "L:Device/a L:Push/a L:Diagnosis/n", without the Display page.
const QString head = "0:DateTime/n";
const QString firstEight = "3:Voltage/m 3:CurrentLog/n 3:OnOff/n 3:DataCorrection/n 3:External/n 3:Access/n "
                           "3:SelfDiag/n 3:Billing/n";
const QString laterJournals = "3:Excess/n 3:NetQuality/n 3:TimeCorrection/n 3:PowerControl/n 3:RelayBlocker/n";
const QString energy = "2:Energy/t 2:Daily/t 2:Month/t 2:EnergyProfile/t";
// The single-phase and three-phase first groups differ only in the current, profile and quality
// buttons; the control button is the same in both.
QString singleGroup1() { return "1:Current/n 1:Profile/n 1:Quality/n 1:Control/a"; }
QString threeGroup1() { return "1:Current3/m 1:Profile3/m 1:Quality3/n 1:Control/a"; }
QString general(bool display) { return QString("L:Device/a ") + (display ? "L:Display/a " : "") + "L:Push/a L:Diagnosis/n"; }

// Reads each group heading from the QLabel that the panel sets as the column 0 widget of the
// group's top-level item.
QStringList groupTexts(KRActionPanelWidget* panel)
{
    QStringList texts;
    for (int i = 0; i < panel->topLevelItemCount(); ++i)
        texts << qobject_cast<QLabel*>(panel->tree()->itemWidget(panel->topLevelItem(i), 0))->text();
    return texts;
}

// Groups are counted in panel order, so 0 is the clock group and 6 the general group when all
// seven are shown; a child whose widget is not a KRAbstractButton becomes null.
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

// The settings file the window reads at start: a window of its own size, the given level, and
// whatever else the test changes.
void writeSettings(int level, const std::function<void(AppSettings&)>& change = {})
{
    AppSettings settings;
    XmlSettingsHelper store;
    store.InitDefaultSettings(settings);
    // Not maximized, so the window keeps a size of its own; the access level goes into
    // Association.
    settings.windowParams.Maximized = false;
    settings.connectionParams.dlmsParams.Association = level;
    // Applied after the defaults and the level, so a test can change anything, including those
    // two.
    if (change)
        change(settings);
    // Written through XmlSettingsHelper before any window is built, since the window reads its
    // settings at start.
    store.write(settings);
}

ConnectResult identified(int kind, int build, bool v5, bool modelFlag, bool factory)
{
    ConnectResult meter;
    meter.meterKind = kind;
    meter.firmwareMinor = build;
    meter.firmwareV5 = v5;
    meter.modelFlag1 = modelFlag;
    meter.modelFlag2 = !modelFlag;  // the second flag plays no part
    meter.factoryMode = factory;
    return meter;
}

// The captions of the tree by short names, so that a row of the window's table reads like the tree.
QString captionsOf(const QString& names)
{
    // The captions the panel shows, keyed by short names. Three-phase variants share the captions
    // of their single-phase pages, so one key covers both.
    static const QMap<QString, QString> caption{
        {"DateTime", "Дата и время"},
        {"Current", "Текущие параметры электрической сети"},
        {"Profile", "Профиль параметров электрической сети"},
        {"Quality", "Показатели качества электрической сети"},
        {"Control", "Контроль параметров электрической сети"},
        {"Energy", "Текущие показания"},
        {"Daily", "Профиль показаний на начало суток"},
        {"Month", "Профиль показаний на начало месяца"},
        {"EnergyProfile", "Профиль энергии (мощности)"},
        {"Voltage", "Журнал напряжений"},
        {"CurrentLog", "Журнал токов"},
        {"OnOff", "Журнал включений и выключений"},
        {"DataCorrection", "Журнал коррекции данных"},
        {"External", "Журнал внешних воздействий"},
        {"Access", "Журнал контроля доступа"},
        {"SelfDiag", "Журнал самодиагностики"},
        {"Billing", "Журнал качества сети на расчетный период"},
        {"Excess", "Журнал превышения реактивной мощности"},
        {"NetQuality", "Журнал параметров качества сети"},
        {"TimeCorrection", "Журнал коррекции времени"},
        {"PowerControl", "Журнал контроля мощности"},
        {"RelayBlocker", "Журнал контроля блокиратора реле нагрузки"},
        {"Load", "Управление нагрузкой"},
        {"Tariff", "Тарифное расписание"},
        {"Device", "Параметры прибора учета"},
        {"Display", "Настройка дисплея"},
        {"Push", "Настройка инициативного выхода"},
        {"Diagnosis", "Диагностика"},
        {"Security", "Безопасность"},
        {"Ressets", "Сбросы"},
        {"Service", "Сервисные функции"}};
    QStringList texts;
    // SkipEmptyParts lets callers append an empty tail, as meterTree does with an empty journals
    // string, without adding an entry; an unknown name shows as "?Name" in the diff.
    for (const QString& name : names.split(' ', Qt::SkipEmptyParts))
        texts << caption.value(name, "?" + name);
    return texts.join(" | ");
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
    void windowTree_data();
    void windowTree();
    void pageButtons_data();
    void pageButtons();
    void unitFollowsPages();
    void meterTree_data();
    void meterTree();

private:
    // Each test function gets its own working folder; the server and startup objects live through
    // the steps of meterTree and are dropped in cleanup().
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
    // The program is destroyed before the simulator it is connected to, and the working folder is
    // left before it is removed.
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
    // The public client's tree ignores the meter facts: even a three-phase firmware-5 meter in
    // factory mode gets only the clock and the meter parameters.
    QTest::newRow("public client: clock and meter parameters only")
        << 16 << 1 << 920 << true << false << true << head + " L:Device/a";
    // With every fact at zero, as before a connection, the configurator gets the single-phase
    // network group, the first eight journals and the three-phase resets page.
    QTest::newRow("before any connection, configurator")
        << 48 << 0 << 0 << false << false << false
        << QStringList{head, singleGroup1(), energy, journals, "4:Load/a 5:Tariff/a", general(true),
                       "L:Security/n L:Ressets3/n"}.join(' ');
    // The reader level has no Security, resets or service buttons, even in factory mode.
    QTest::newRow("single phase 406, reader: no later journals")
        << 32 << 0 << 406 << false << false << true
        << QStringList{head, singleGroup1(), energy, journals, "4:Load/a 5:Tariff/a", general(true)}.join(' ');
    // Builds 406 and 407 mark where a single-phase meter gains the excess reactive power journal;
    // 500 and 501 do the same for three-phase meters.
    QTest::newRow("single phase 407: excess reactive power")
        << 32 << 0 << 407 << false << false << false
        << QStringList{head, singleGroup1(), energy, journals, "3:Excess/n 4:Load/a 5:Tariff/a", general(true)}.join(' ');
    QTest::newRow("three phase 500: no later journals")
        << 32 << 1 << 500 << false << false << false
        << QStringList{head, threeGroup1(), energy, journals, "4:Load3/a 5:Tariff/a", general(true)}.join(' ');
    // The model flag removes the Display page from the general group.
    QTest::newRow("three phase 501, model flag: excess, no display settings")
        << 32 << 1 << 501 << false << true << false
        << QStringList{head, threeGroup1(), energy, journals, "3:Excess/n 4:Load3/a 5:Tariff/a", general(false)}.join(' ');
    // From build 901 a single-phase meter gains the later journals, and its resets page is the
    // single-phase one.
    QTest::newRow("single phase 901, configurator: every journal, full resets")
        << 48 << 0 << 901 << false << false << false
        << QStringList{head, singleGroup1(), energy, journals, laterJournals, "4:Load/a 5:Tariff/a", general(true),
                       "L:Security/n L:Ressets/n"}.join(' ');
    // Factory mode adds the service page only at the configurator level; build 600 on a
    // three-phase meter does not bring the later journals.
    QTest::newRow("three phase 600, configurator in factory mode")
        << 48 << 1 << 600 << false << false << true
        << QStringList{head, threeGroup1(), energy, journals, "3:Excess/n 4:Load3/a 5:Tariff/a", general(true),
                       "L:Security/n L:Ressets3/n L:Service/n"}.join(' ');
    // Firmware 5 brings every later journal, the excess one included, even at build 100.
    QTest::newRow("firmware 5 at a low build, reader in factory mode")
        << 32 << 1 << 100 << true << false << true
        << QStringList{head, threeGroup1(), energy, journals, laterJournals, "4:Load3/a 5:Tariff/a", general(true)}.join(' ');
    // For a kind that is neither 0 nor 1, a high build brings the later journals but not the
    // excess one, which the row name ties to firmware 5 alone.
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
    const ConnectResult meter = identified(kind, build, v5, modelFlag, factory);
    // KRMeterFacts::of combines the identified meter with the level. The whole ordered list is
    // compared as one string, so a reordering fails just as a missing button does.
    QCOMPARE(describe(KRNavigationTree::buttons(KRMeterFacts::of(meter, level))), expected);
}

// The tree the main window builds from a connection result and its level: the groups and, in each,
// the captions in the order the user sees them; and the tariff count the energy pages get.
void tst_KRNavigationTree::windowTree_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("build");
    QTest::addColumn<bool>("v5");
    QTest::addColumn<bool>("modelFlag");
    QTest::addColumn<bool>("factory");
    QTest::addColumn<QStringList>("tree");
    // The tariff count expected on the energy pages: 8 for single-phase meters, before a
    // connection and for the firmware-5 three-phase row, and 4 for the other three-phase rows.
    QTest::addColumn<int>("tariffs");

    const QString network = "Current Profile Quality Control";
    const QString energy = "Energy Daily Month EnergyProfile";
    const QString eight = "Voltage CurrentLog OnOff DataCorrection External Access SelfDiag Billing";
    const QString later = " NetQuality TimeCorrection PowerControl RelayBlocker";
    // Builds the seven-group tree that every non-public row expects, one "heading: caption |
    // caption" line per group; only the journals and the general group vary.
    auto tree = [&](const QString& journals, const QString& general) {
        return QStringList{"Дата и время: " + captionsOf("DateTime"),
                           "Параметры электрической сети: " + captionsOf(network),
                           "Энергия: " + captionsOf(energy),
                           "События: " + captionsOf(journals),
                           "Управление нагрузкой: " + captionsOf("Load"),
                           "Тарифное расписание: " + captionsOf("Tariff"),
                           "Общие параметры: " + captionsOf(general)};
    };
    // The public client sees only two groups.
    const QStringList publicTree{"Дата и время: " + captionsOf("DateTime"),
                                 "Общие параметры: " + captionsOf("Device")};

    QTest::newRow("before any connection, configurator")
        << 48 << false << 0 << 0 << false << false << false
        << tree(eight, "Device Display Push Diagnosis Security Ressets") << 8;
    QTest::newRow("public client, three phase firmware 5 in factory mode")
        << 16 << true << 1 << 920 << true << false << true << publicTree << 0;
    QTest::newRow("reader, single phase 406 in factory mode")
        << 32 << true << 0 << 406 << false << false << true << tree(eight, "Device Display Push Diagnosis") << 8;
    QTest::newRow("reader, single phase 407")
        << 32 << true << 0 << 407 << false << false << false
        << tree(eight + " Excess", "Device Display Push Diagnosis") << 8;
    QTest::newRow("reader, three phase 500")
        << 32 << true << 1 << 500 << false << false << false << tree(eight, "Device Display Push Diagnosis") << 4;
    QTest::newRow("reader, three phase 501 with the model flag")
        << 32 << true << 1 << 501 << false << true << false << tree(eight + " Excess", "Device Push Diagnosis")
        << 4;
    QTest::newRow("configurator, single phase 901")
        << 48 << true << 0 << 901 << false << false << false
        << tree(eight + " Excess" + later, "Device Display Push Diagnosis Security Ressets") << 8;
    QTest::newRow("configurator, three phase 600 in factory mode")
        << 48 << true << 1 << 600 << false << false << true
        << tree(eight + " Excess", "Device Display Push Diagnosis Security Ressets Service") << 4;
    QTest::newRow("configurator, three phase firmware 5")
        << 48 << true << 1 << 512 << true << false << false
        << tree(eight + " Excess" + later, "Device Display Push Diagnosis Security Ressets") << 8;
}

void tst_KRNavigationTree::windowTree()
{
    QFETCH(int, level);
    QFETCH(bool, connected);
    QFETCH(int, kind);
    QFETCH(int, build);
    QFETCH(bool, v5);
    QFETCH(bool, modelFlag);
    QFETCH(bool, factory);
    QFETCH(QStringList, tree);
    QFETCH(int, tariffs);

    writeSettings(level);
    MainWindow window;
    if (connected) {
        ConnectResult meter = identified(kind, build, v5, modelFlag, factory);
        // The result is handed over as the connection would report it; the tree is rebuilt from it
        // and from the level in the settings.
        window.pullResult(&meter);
    }

    auto* panel = window.findChild<KRActionPanelWidget*>("actionPanel");
    QStringList shown;
    // One line per group in the same form as tree(), so a failure prints both trees side by side.
    for (int group = 0; group < panel->topLevelItemCount(); ++group)
        shown << groupTexts(panel).at(group) + ": " + captions(buttonsOf(panel, group)).join(" | ");
    QCOMPARE(shown, tree);

    // The public client has no energy group to open.
    if (level == 16)
        return;
    // Each energy page shows one column per tariff beside its name and sum columns.
    std::unique_ptr<QWidget> page(buttonsOf(panel, 2).first()->createWidget());
    auto* table = page->findChild<QTableView*>("parametersTable");
    QVERIFY(table);
    auto* proxy = qobject_cast<QAbstractProxyModel*>(table->model());
    QVERIFY(proxy);
    // Counted on the proxy's source model. For example, 8 tariffs give 10 columns.
    QCOMPARE(proxy->sourceModel()->columnCount(), tariffs + 2);
}

// Every button the tree can make, in the order of the function list: its caption, that a press asks
// for its page, the page it builds without a parent (also with no settings at all), the read task it
// sends at once, and the page signals it passes on as its own.
void tst_KRNavigationTree::pageButtons_data()
{
    QTest::addColumn<KRTreeButton>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("taskAtOnce");  // 0: none
    QTest::addColumn<QStringList>("forwarded");
    using B = KRTreeButton;
    // Rows are named by the page class name, so that name must be unique among the rows.
    auto row = [](B button, const char* caption, const char* page, int task, QStringList forwarded = {}) {
        QTest::newRow(page) << button << QString::fromUtf8(caption) << page << task << forwarded;
    };
    const char* current = "Текущие параметры электрической сети";
    const char* quality = "Показатели качества электрической сети";
    const char* profile = "Профиль параметров электрической сети";
    // Signatures are looked up with indexOfSignal, so they must be written in Qt's normalized
    // form.
    const QStringList unit{"changingPhysicalQuantity(int)"};
    const QStringList relay{"turnOnReleTask(AbstractTask*)", "turnOffReleTask(AbstractTask*)"};
    const QStringList reset{"signalRessetTask(AbstractTask*)"};
    // taskAtOnce is the id of the task a page sends while it is built; profile and log pages send
    // none and wait for the user.
    row(B::DateTime, "Дата и время", "KRDateTimeWidget", 10);
    row(B::CurrentElectricParameter, current, "KRCurrentElectricParametersWidget", 20);
    row(B::CurrentElectricParameter3Phase, current, "KRCurrentElectricParameters3PhaseWidget", 20);
    row(B::ElectricalQualityIndicators, quality, "KRElectricalQualityIndicatorsWidget", 22);
    row(B::ElectricalQualityIndicators3Phase, quality, "KRElectricalQualityIndicators3PhaseWidget", 22);
    row(B::ProfileElectricParameters, profile, "KRProfileElectricParametersWidget", 0);
    row(B::ProfileElectricParameters3Phase, profile, "KRProfileElectricParameters3PhaseWidget", 0);
    row(B::ControlElectricParameters, "Контроль параметров электрической сети", "KRControlElectricParametersWidget",
        23, {"dumpTask(AbstractTask*)"});
    row(B::CurrentEnergyReadings, "Текущие показания", "KRCurrentEnergyReadingsWidget", 30, unit);
    row(B::DailyProfile, "Профиль показаний на начало суток", "KRDailyProfileWidget", 0, unit);
    row(B::MonthProfile, "Профиль показаний на начало месяца", "KRMonthProfileWidget", 0, unit);
    row(B::EnergyProfile, "Профиль энергии (мощности)", "KREnergyProfileWidget", 0, unit);
    row(B::LoadControl, "Управление нагрузкой", "KRLoadControlWidget", 52, relay);
    row(B::LoadControl3Phase, "Управление нагрузкой", "KRLoadControl3PhaseWidget", 52, relay);
    row(B::CompleteTariffSchedule, "Тарифное расписание", "KRCompleteTariffScheduleWidget", 60);
    row(B::DeviceParameters, "Параметры прибора учета", "KRDeviceParametersWidget", 70);
    row(B::DisplaySettings, "Настройка дисплея", "KRDisplaySettingsWidget", 71);
    row(B::PushSetup, "Настройка инициативного выхода", "KRPushSetupWidget", 72);
    row(B::Diagnosis, "Диагностика", "KRDiagnosisWidget", 73);
    row(B::Security, "Безопасность", "KRSecurityWidget", 0, reset);
    row(B::Ressets, "Сбросы", "KRRessetsWidget", 0, reset);
    row(B::Ressets3Phase, "Сбросы", "KRRessets3PhaseWidget", 0, reset);
    row(B::ServiceFunctions, "Сервисные функции", "KRServiceFunctionsWidget", 91, reset);
    row(B::NetworkQualityBillingIntervalLog, "Журнал качества сети на расчетный период",
        "KRNetworkQualityBillingIntervalLogWidget", 0);
    row(B::VoltageLog, "Журнал напряжений", "KRVoltageLogWidget", 0);
    row(B::CurrentLog, "Журнал токов", "KRCurrentLogWidget", 0);
    row(B::OnOffLog, "Журнал включений и выключений", "KROnOffLogWidget", 0);
    row(B::DataCorrectionLog, "Журнал коррекции данных", "KRDataCorrectionLogWidget", 0);
    row(B::ExternalInfluencesLog, "Журнал внешних воздействий", "KRExternalInfluencesLogWidget", 0);
    row(B::AccessControlLog, "Журнал контроля доступа", "KRAccessControlLogWidget", 0);
    row(B::SelfDiagnosticLog, "Журнал самодиагностики", "KRSelfDiagnosticLogWidget", 0);
    row(B::ExcessReactivePowerLog, "Журнал превышения реактивной мощности", "KRExcessReactivePowerLogWidget", 0);
    row(B::NetworkQualityParametersLog, "Журнал параметров качества сети", "KRNetworkQualityParametersLogWidget", 0);
    row(B::TimeCorrectionLog, "Журнал коррекции времени", "KRTimeCorrectionLogWidget", 0);
    row(B::PowerControlLog, "Журнал контроля мощности", "KRPowerControlLogWidget", 0);
    row(B::LoadRelayBlockerControlLog, "Журнал контроля блокиратора реле нагрузки",
        "KRLoadRelayBlockerControlLogWidget", 0);
}

void tst_KRNavigationTree::pageButtons()
{
    QFETCH(KRTreeButton, button);
    QFETCH(QString, caption);
    QFETCH(QString, page);
    QFETCH(int, taskAtOnce);
    QFETCH(QStringList, forwarded);

    // Made without a parent, so the unique_ptr owns it.
    std::unique_ptr<KRAbstractButton> made(KRNavigationTree::makeButton(button, nullptr));
    QVERIFY(made);
    QCOMPARE(made->text(), caption);
    QCOMPARE(made->buttonName(), caption);
    // The page opens as the mouse button goes down.
    QSignalSpy pressed(made.get(), &KRAbstractButton::pressedButton);
    // No release is sent, which shows that the press alone asks for the page.
    QTest::mousePress(made.get(), Qt::LeftButton);
    QCOMPARE(pressed.size(), 1);
    QList<int> tasks;
    // Connected before createWidget, so the task sent while the page is built is caught.
    connect(made.get(), &KRAbstractButton::task, this, [&tasks](AbstractTask* task) { tasks << task->id(); });
    std::unique_ptr<QWidget> widget(made->createWidget());
    // QCOMPARE on two const char* values compares the texts, not the pointers.
    QCOMPARE(widget->metaObject()->className(), qPrintable(page));
    QVERIFY(!widget->parent());
    QCOMPARE(tasks, taskAtOnce ? QList<int>{taskAtOnce} : QList<int>());
    // A page signal emitted by hand must come out of the button unchanged.
    auto* pageButton = qobject_cast<KRPageButton*>(made.get());
    QVERIFY(pageButton);
    for (const QString& signature : forwarded) {
        const int index = widget->metaObject()->indexOfSignal(qPrintable(signature));
        QVERIFY2(index >= 0, qPrintable(signature));
        const QMetaMethod signal = widget->metaObject()->method(index);
        tasks.clear();
        // A new spy for each signal, so the int check sees only this emission.
        QSignalSpy units(pageButton, &KRPageButton::changingDisplayParameters);
        // An int signal must come out as changingDisplayParameters with the same value, 2; a task
        // signal must come out as the button's task signal carrying the same task, recognized by
        // its id 99.
        if (signature.endsWith("(int)")) {
            QVERIFY(signal.invoke(widget.get(), Qt::DirectConnection, Q_ARG(int, 2)));
            QCOMPARE(units.size(), 1);
            QCOMPARE(units.first().first().toInt(), 2);
        } else {
            // Created on the stack: the emission is direct, so the id is recorded before the task
            // goes out of scope.
            PlainTask<99> handed;
            QVERIFY(signal.invoke(widget.get(), Qt::DirectConnection, Q_ARG(AbstractTask*, &handed)));
            QCOMPARE(tasks, QList<int>{99});
        }
    }
}

// A unit chosen on one energy page is the unit the next energy page starts in, and is saved.
void tst_KRNavigationTree::unitFollowsPages()
{
    // The configurator level makes the energy group present with its four buttons: readings,
    // daily, monthly and energy profile.
    writeSettings(48);
    MainWindow window;
    auto* panel = window.findChild<KRActionPanelWidget*>("actionPanel");
    const QList<KRAbstractButton*> energy = buttonsOf(panel, 2);
    QCOMPARE(energy.size(), 4);
    // The unit box is recognized as a combo box with three items; the first such box found is
    // taken.
    auto unitBox = [](QWidget* page) -> QComboBox* {
        for (QComboBox* box : page->findChildren<QComboBox*>()) {
            if (box->count() == 3)
                return box;
        }
        return nullptr;
    };
    std::unique_ptr<QWidget> daily(energy.at(1)->createWidget());
    QVERIFY(unitBox(daily.get()));
    QCOMPARE(unitBox(daily.get())->currentIndex(), 0);
    // The unit is chosen on the daily page; the monthly page, built afterwards, must open with it.
    unitBox(daily.get())->setCurrentIndex(2);
    std::unique_ptr<QWidget> monthly(energy.at(2)->createWidget());
    QCOMPARE(unitBox(monthly.get())->currentIndex(), 2);
    // Saving may happen later than the change, so the settings are read again until they hold 2,
    // for up to five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(
        [] {
            AppSettings saved;
            XmlSettingsHelper().read(saved);
            return saved.windowParams.PhysicalQuantity;
        }(),
        2, 5000);
}

void tst_KRNavigationTree::meterTree_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("threePhase");
    QTest::addColumn<QString>("journals");  // after the first eight
    QTest::addColumn<QStringList>("general");
    // The meters of models 14 and 34 (single-fw512, three-fw920) carry the model flag, so no display
    // page; single-fw512 and the firmware-5 meter are in factory mode.
    const QString excess = "Excess";
    const QString all = "Excess NetQuality TimeCorrection PowerControl RelayBlocker";
    const QStringList reader{"Параметры прибора учета", "Настройка дисплея", "Настройка инициативного выхода",
                             "Диагностика"};
    const QStringList readerNoDisplay{"Параметры прибора учета", "Настройка инициативного выхода", "Диагностика"};
    const QStringList configurator = reader + QStringList{"Безопасность", "Сбросы"};
    const QStringList configuratorNoDisplay = readerNoDisplay + QStringList{"Безопасность", "Сбросы"};
    // The journals and general columns are unused in this row, because meterTree stops after the
    // clock group for the public client.
    QTest::newRow("single phase 512, public client") << "single-fw512.json" << 16 << false << "" << QStringList();
    QTest::newRow("single phase 512, reader") << "single-fw512.json" << 32 << false << excess << readerNoDisplay;
    QTest::newRow("single phase 512, configurator in factory mode")
        << "single-fw512.json" << 48 << false << excess << configuratorNoDisplay + QStringList{"Сервисные функции"};
    QTest::newRow("single phase 410, configurator") << "single-fw410.json" << 48 << false << excess << configurator;
    QTest::newRow("single phase 417, reader") << "single-fw417.json" << 32 << false << excess << reader;
    QTest::newRow("single phase 916, configurator") << "single-fw916.json" << 48 << false << all << configurator;
    // Three-phase builds 407 and 450 add no journal after the first eight.
    QTest::newRow("three phase 407, configurator") << "three-fw407.json" << 48 << true << "" << configurator;
    QTest::newRow("three phase 450, reader") << "three-fw450.json" << 32 << true << "" << reader;
    QTest::newRow("three phase 920, reader") << "three-fw920.json" << 32 << true << all << readerNoDisplay;
    QTest::newRow("three phase firmware 5, configurator")
        << "three-v5.json" << 48 << true << all << configurator + QStringList{"Сервисные функции"};
}

void tst_KRNavigationTree::meterTree()
{
    QFETCH(QString, meter);
    QFETCH(int, level);
    QFETCH(bool, threePhase);
    QFETCH(QString, journals);
    QFETCH(QStringList, general);
    QString error;
    // Loads a meter description from the simulator's directory; on failure, its error text is
    // printed.
    const MeterDescription description = MeterDescription::load(MeterDescription::meterDirectory() + "/" + meter, error);
    QVERIFY2(description.isValid(), qPrintable(error));
    // A fixed clock for the simulator, so its answers do not depend on when the test runs.
    server = std::make_unique<MeterServer>(description, QDateTime(QDate(2024, 2, 15), QTime(12, 0)));
    // The server picks the port; 0 means it could not listen.
    const quint16 port = server->listenTcp();
    QVERIFY(port != 0);
    // The settings point the connection at the simulator's local port with a short wait; the level
    // still comes from writeSettings.
    writeSettings(level, [port](AppSettings& settings) {
        settings.connectionParams.MediaType = 1;
        settings.connectionParams.netParams.HostName = QStringLiteral("127.0.0.1");
        settings.connectionParams.netParams.Port = port;
        settings.connectionParams.dlmsParams.Password = QStringLiteral("12345678");
        settings.connectionParams.dlmsParams.MaxWaitTime = 2;
        settings.connectionParams.dlmsParams.PhysicalId = 16;
        settings.connectionParams.dlmsParams.LogicalId = 1;
    });

    // KRStartup builds the program around the running QApplication, as at a normal start, and
    // gives access to its window and device.
    startup = std::make_unique<KRStartup>(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    MainWindow* window = startup->window();
    window->show();
    // The connection runs asynchronously, so the state is polled for up to 30 seconds.
    window->findChild<KRConnectAction*>()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(window->currentMeterState(), DeviceConnected, 30000);

    auto* panel = window->findChild<KRActionPanelWidget*>("actionPanel");
    const QStringList allGroups{"Дата и время", "Параметры электрической сети", "Энергия", "События",
                                "Управление нагрузкой", "Тарифное расписание", "Общие параметры"};
    // The public client sees only the first and last groups.
    const QStringList groups = level == 16 ? QStringList{allGroups.first(), allGroups.last()} : allGroups;
    QCOMPARE(groupTexts(panel), groups);
    QCOMPARE(captions(buttonsOf(panel, 0)), QStringList{"Дата и время"});
    // dynamic_cast checks the concrete class the tree chose, not just the caption.
    QVERIFY(dynamic_cast<KRDateTimeButton*>(buttonsOf(panel, 0).first()));
    if (level == 16)
        return;
    // The identified meter's kind, build, firmware 5, model flag and factory mode decide the rest.
    QCOMPARE(captions(buttonsOf(panel, 2)).join(" | "), captionsOf("Energy Daily Month EnergyProfile"));
    const QString eightJournals = "Voltage CurrentLog OnOff DataCorrection External Access SelfDiag Billing";
    // The first eight journals are always present; the row's journals follow them.
    QCOMPARE(captions(buttonsOf(panel, 3)).join(" | "), captionsOf(eightJournals + " " + journals));
    QCOMPARE(captions(buttonsOf(panel, 4)), QStringList{"Управление нагрузкой"});
    QCOMPARE(captions(buttonsOf(panel, 5)), QStringList{"Тарифное расписание"});
    QCOMPARE(captions(buttonsOf(panel, 6)), general);

    QList<KRAbstractButton*> network = buttonsOf(panel, 1);
    QCOMPARE(captions(network),
             QStringList({"Текущие параметры электрической сети", "Профиль параметров электрической сети",
                          "Показатели качества электрической сети", "Контроль параметров электрической сети"}));
    // The profile page waits for the user's read; the two pages that read at once are driven below.
    network.removeAt(1);
    // The three-phase button classes are chosen exactly when the meter is three-phase.
    QCOMPARE(bool(dynamic_cast<KRCurrentElectricParameter3PhaseButton*>(network[0])), threePhase);
    QCOMPARE(bool(dynamic_cast<KRElectricalQualityIndicators3PhaseButton*>(network[1])), threePhase);

    // Each button opens its page in a tab of its caption and the page reads the meter at once.
    panel->topLevelItem(1)->setExpanded(true);
    QTRY_VERIFY(network[0]->isVisible() && network[1]->isVisible() && !network[1]->size().isEmpty());
    auto* tabs = window->findChild<KRSingleTypeTabWidget*>("windowContainer");
    QList<int> sent;
    // Records the ids of the tasks the window passes on, expected to be 20 and 22 as in
    // pageButtons.
    connect(window, &MainWindow::task, this, [&sent](AbstractTask* task) { sent << task->id(); });
    for (int i = 0; i < 2; ++i) {
        QTest::mousePress(network[i], Qt::LeftButton);
        // Each first press opens one new tab titled with the button's caption and sends one read
        // task.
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
        // The read is complete when the connection is idle and the value cell of the first row has
        // text.
        QTRY_VERIFY_WITH_TIMEOUT(idle(window)
                                     && !table->index(0, 1).data().toString().isEmpty(), 30000);
        // Released only after the read, which shows that the press alone opened the page and
        // started the read.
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
    // Write is enabled only at the configurator level; for the reader the test ends here.
    QCOMPARE(write->isEnabled(), level == 48);
    if (level != 48)
        return;
    page->fixingDropVoltageWidget->checkBox->setChecked(true);
    page->fixingDropVoltageWidget->topSpinBox->setValue(201);
    write->trigger();
    // storedTopValue changes once the write has gone through, so it is polled together with the
    // idle check.
    QTRY_VERIFY_WITH_TIMEOUT(idle(window)
                                 && page->fixingDropVoltageWidget->storedTopValue == 201.0, 30000);
    AxdrValue threshold;
    // get() returns 0 on success; the meter holds 2010 for the 201 entered, ten times the value
    // shown on the page.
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
    // The push page has read the meter once either interface's value is nonzero.
    QTRY_VERIFY_WITH_TIMEOUT(idle(window)
                                 && (rs485->valueODI() != 0 || optoport->valueODI() != 0), 30000);
    QVERIFY(write->isEnabled());
    // One of the optical port's spin boxes is set to 9; after the write, the simulator's model is
    // polled until it returns 9 for the queried object.
    optoport->spinBoxes[1]->setValue(9);
    write->trigger();
    AxdrValue repeats;
    QTRY_VERIFY_WITH_TIMEOUT(idle(window)
                                 && server->model().get(48, 40, "0.1.25.9.0.255", 6, repeats) == 0
                                 && repeats.toInteger() == 9, 30000);
}

KORVANE_TEST(tst_KRNavigationTree)
#include "tst_krnavigationtree.moc"
