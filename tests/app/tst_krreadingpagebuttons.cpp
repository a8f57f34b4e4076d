// The buttons of the energy and journal pages beyond what every button does: the unit the energy
// pages start in and hand back to the main window, and the voltage journal's columns by meter.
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

// Registers KRTreeButton with Qt's meta-type system so the data tables below can carry it. Each
// row builds a button through KRNavigationTree::makeButton with the settings it is given, takes
// ownership of the button and of the page from createWidget, and inspects that page. In units the
// page's combo box is moved and the button's changingDisplayParameters signal is checked. In
// voltageColumns the journal model's column count is checked for each mix of settings kind,
// firmware flag and build number.
Q_DECLARE_METATYPE(KRTreeButton)

class tst_KRReadingPageButtons : public QObject
{
    Q_OBJECT

private slots:
    void units_data();
    void units();
    void voltageColumns_data();
    void voltageColumns();
};

void tst_KRReadingPageButtons::units_data()
{
    // Needs the meta-type declaration above to store the enum in a row.
    QTest::addColumn<KRTreeButton>("button");
    using B = KRTreeButton;
    // All four energy pages share the unit selection checked below.
    QTest::newRow("energy readings") << B::CurrentEnergyReadings;
    QTest::newRow("daily") << B::DailyProfile;
    QTest::newRow("monthly") << B::MonthProfile;
    QTest::newRow("energy profile") << B::EnergyProfile;
}

// The page starts in the unit the tariff settings carry; a change goes out through the button.
void tst_KRReadingPageButtons::units()
{
    QFETCH(KRTreeButton, button);
    KRCountTariffSettings tariffs;
    // Index 1 rather than 0, so the check below can tell the value carried by the settings from a
    // combo box's default first entry.
    tariffs.displayParameter = 1;
    std::unique_ptr<KRAbstractButton> made(KRNavigationTree::makeButton(button, &tariffs));
    // The signal lives on KRPageButton, so a made button of another class stops the row here.
    auto* pageButton = qobject_cast<KRPageButton*>(made.get());
    QVERIFY(pageButton);
    std::unique_ptr<QWidget> widget(made->createWidget());
    // Attached after the page is built, so the spy counts only the change made below and nothing
    // emitted while the page sets itself up.
    QSignalSpy units(pageButton, &KRPageButton::changingDisplayParameters);
    // A page may hold several combo boxes. The unit box is taken to be one with three entries that
    // starts at index 1, and the last combo box is kept when none matches.
    QComboBox* box = widget->findChildren<QComboBox*>().last();
    for (QComboBox* candidate : widget->findChildren<QComboBox*>()) {
        if (candidate->currentIndex() == 1 && candidate->count() == 3)
            box = candidate;
    }
    QCOMPARE(box->currentIndex(), 1);
    // A change made from code still emits the box's index change, and the page must forward it
    // through the button carrying the new index, here 2.
    box->setCurrentIndex(2);
    QCOMPARE(units.size(), 1);
    // The first emission, then its first argument.
    QCOMPARE(units.first().first().toInt(), 2);
}

void tst_KRReadingPageButtons::voltageColumns_data()
{
    // Indexes the array of settings built in the test body.
    QTest::addColumn<int>("settings");  // 0 none, 1 meter, 2 another kind
    QTest::addColumn<bool>("firmwareV5");
    QTest::addColumn<int>("build");
    QTest::addColumn<int>("columns");
    // 417 is where the larger layout starts: meter settings, no firmware-5 flag and build 417 give
    // 26 columns, while build 416 still gives 6.
    QTest::newRow("build 417") << 1 << false << 417 << 26;
    QTest::newRow("build 416") << 1 << false << 416 << 6;
    // The firmware-5 flag keeps 6 columns even with a higher build number.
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
    // Slot 0 passes null and slot 2 passes settings of another kind, so both must fall back to 6
    // columns, not just the null case.
    KRAbstractAdditionalSettings* given[] = {nullptr, &meter, &other};
    std::unique_ptr<KRAbstractButton> button(KRNavigationTree::makeButton(KRTreeButton::VoltageLog, given[settings]));
    std::unique_ptr<QWidget> page(button->createWidget());
    // The page itself is the journal widget, with no container around it.
    auto* journal = qobject_cast<KRVoltageLogWidget*>(page.get());
    QVERIFY(journal);
    QCOMPARE(journal->tableModel()->columnCount(), columns);
}

KORVANE_TEST(tst_KRReadingPageButtons)
#include "tst_krreadingpagebuttons.moc"
