// The buttons of the profile, energy and journal pages: caption, page class, the task sent at once
// or not at all, the unit forwarded to the main window, and the voltage journal's columns by meter.
#include "app/krabstractadditionalsettings.h"
#include "app/krcreatewidgetbutton.h"
#include "app/krnavigationtree.h"
#include "dispatch/abstracttask.h"
#include "readingpages/kreventlogmodel.h"
#include "readingpages/krjournalwidgets.h"

#include "testregistry.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(KRTreeButton)

class tst_KRReadingPageButtons : public QObject
{
    Q_OBJECT

private slots:
    void buttons_data();
    void buttons();
    void voltageColumns_data();
    void voltageColumns();
};

void tst_KRReadingPageButtons::buttons_data()
{
    QTest::addColumn<KRTreeButton>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("taskAtOnce");  // 0: none
    QTest::addColumn<bool>("unit");
    using B = KRTreeButton;
    auto row = [](const char* name, B button, const char* caption, const char* page, int task, bool unit) {
        QTest::newRow(name) << button << QString::fromUtf8(caption) << page << task << unit;
    };
    const char* profile = "Профиль параметров электрической сети";
    row("profile", B::ProfileElectricParameters, profile, "KRProfileElectricParametersWidget", 0, false);
    row("profile 3 phase", B::ProfileElectricParameters3Phase, profile, "KRProfileElectricParameters3PhaseWidget", 0,
        false);
    row("energy readings", B::CurrentEnergyReadings, "Текущие показания", "KRCurrentEnergyReadingsWidget", 30, true);
    row("daily", B::DailyProfile, "Профиль показаний на начало суток", "KRDailyProfileWidget", 0, true);
    row("monthly", B::MonthProfile, "Профиль показаний на начало месяца", "KRMonthProfileWidget", 0, true);
    row("energy profile", B::EnergyProfile, "Профиль энергии (мощности)", "KREnergyProfileWidget", 0, true);
    row("39", B::NetworkQualityBillingIntervalLog, "Журнал качества сети на расчетный период",
        "KRNetworkQualityBillingIntervalLogWidget", 0, false);
    row("40", B::VoltageLog, "Журнал напряжений", "KRVoltageLogWidget", 0, false);
    row("41", B::CurrentLog, "Журнал токов", "KRCurrentLogWidget", 0, false);
    row("42", B::OnOffLog, "Журнал включений и выключений", "KROnOffLogWidget", 0, false);
    row("43", B::DataCorrectionLog, "Журнал коррекции данных", "KRDataCorrectionLogWidget", 0, false);
    row("44", B::ExternalInfluencesLog, "Журнал внешних воздействий", "KRExternalInfluencesLogWidget", 0, false);
    row("45", B::AccessControlLog, "Журнал контроля доступа", "KRAccessControlLogWidget", 0, false);
    row("46", B::SelfDiagnosticLog, "Журнал самодиагностики", "KRSelfDiagnosticLogWidget", 0, false);
    row("47", B::ExcessReactivePowerLog, "Журнал превышения реактивной мощности", "KRExcessReactivePowerLogWidget", 0,
        false);
    row("48", B::NetworkQualityParametersLog, "Журнал параметров качества сети", "KRNetworkQualityParametersLogWidget",
        0, false);
    row("49", B::TimeCorrectionLog, "Журнал коррекции времени", "KRTimeCorrectionLogWidget", 0, false);
    row("50", B::PowerControlLog, "Журнал контроля мощности", "KRPowerControlLogWidget", 0, false);
    row("51", B::LoadRelayBlockerControlLog, "Журнал контроля блокиратора реле нагрузки",
        "KRLoadRelayBlockerControlLogWidget", 0, false);
    row("tariff schedule", B::CompleteTariffSchedule, "Тарифное расписание", "KRCompleteTariffScheduleWidget", 60, false);
}

void tst_KRReadingPageButtons::buttons()
{
    QFETCH(KRTreeButton, button);
    QFETCH(QString, caption);
    QFETCH(QString, page);
    QFETCH(int, taskAtOnce);
    QFETCH(bool, unit);

    KRCountTariffSettings tariffs;
    tariffs.displayParameter = 1;
    std::unique_ptr<KRAbstractButton> made(KRNavigationTree::makeButton(button, &tariffs));
    QVERIFY(made);
    QCOMPARE(made->text(), caption);
    QCOMPARE(made->buttonName(), caption);
    QList<int> tasks;
    connect(made.get(), &KRAbstractButton::task, this, [&tasks](AbstractTask* task) { tasks << task->id(); });
    QSignalSpy pressed(made.get(), &KRAbstractButton::pressedButton);
    QTest::mousePress(made.get(), Qt::LeftButton);
    QCOMPARE(pressed.size(), 1);

    std::unique_ptr<QWidget> widget(made->createWidget());
    QCOMPARE(widget->metaObject()->className(), qPrintable(page));
    QVERIFY(!widget->parent());
    QCOMPARE(tasks, taskAtOnce ? QList<int>{taskAtOnce} : QList<int>());

    auto* pageButton = qobject_cast<KRPageButton*>(made.get());
    QVERIFY(pageButton);
    QSignalSpy units(pageButton, &KRPageButton::changingDisplayParameters);
    if (unit) {
        // The page starts in the stored unit; a change goes out through the button.
        QComboBox* box = widget->findChildren<QComboBox*>().last();
        for (QComboBox* candidate : widget->findChildren<QComboBox*>()) {
            if (candidate->currentIndex() == 1 && candidate->count() == 3)
                box = candidate;
        }
        QCOMPARE(box->currentIndex(), 1);
        box->setCurrentIndex(2);
        QCOMPARE(units.size(), 1);
        QCOMPARE(units.first().first().toInt(), 2);
    }
}

void tst_KRReadingPageButtons::voltageColumns_data()
{
    QTest::addColumn<int>("settings");  // 0 none, 1 meter, 2 another kind
    QTest::addColumn<bool>("firmwareV5");
    QTest::addColumn<int>("build");
    QTest::addColumn<int>("columns");
    QTest::newRow("build 417") << 1 << false << 417 << 26;
    QTest::newRow("build 416") << 1 << false << 416 << 6;
    QTest::newRow("firmware 5, build 512") << 1 << true << 512 << 6;
    QTest::newRow("no settings") << 0 << false << 0 << 6;
    QTest::newRow("settings of another kind") << 2 << false << 0 << 6;
}

void tst_KRReadingPageButtons::voltageColumns()
{
    QFETCH(int, settings);
    QFETCH(bool, firmwareV5);
    QFETCH(int, build);
    QFETCH(int, columns);
    KRMeterSettings meter;
    meter.firmwareV5 = firmwareV5;
    meter.buildNumber = build;
    KRAccessLevelSettings other;
    KRAbstractAdditionalSettings* given[] = {nullptr, &meter, &other};
    std::unique_ptr<KRAbstractButton> button(KRNavigationTree::makeButton(KRTreeButton::VoltageLog, given[settings]));
    std::unique_ptr<QWidget> page(button->createWidget());
    auto* journal = qobject_cast<KRVoltageLogWidget*>(page.get());
    QVERIFY(journal);
    QCOMPARE(journal->tableModel()->columnCount(), columns);
}

KORVANE_TEST(tst_KRReadingPageButtons)
#include "tst_krreadingpagebuttons.moc"
