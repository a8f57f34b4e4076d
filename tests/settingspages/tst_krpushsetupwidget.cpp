// Drives the push-setup page and its channel panels offscreen: results to the panels and check
// columns shown, the user's edits to the write task (channel presence from the result, not from the
// panels' visibility), the panels' change marks, and events and timings written through the
// dispatcher against the simulator and read back.
#include "settingspages/krpushsetupwidget.h"

#include "meter-settings/pushsetupresult.h"
#include "meter-settings/pushsetupwritetask.h"
#include "meterfixture.h"
#include "pageshot.h"
#include "pagethroughmeter.h"
#include "settingspages/krconfigureinterfacewidget.h"

#include "testregistry.h"

#include <QtTest>
#include <QLabel>
#include <QSpinBox>
#include <QTableView>

namespace {

// Object names of the four channel panels, indexed by channel 0 to 3 in the same order as
// PushSetupResult::ports. panel() looks a panel up by this index, so every per-channel check
// depends on this order.
const char* const panelNames[4] = {"configureInterfaceRS485", "configureInterfaceIr", "configureInterface1",
                                   "configureInterface2"};

// Channel c (0 to 3) gets present[c] and timings derived from c: output delay 10*(c+1), repeat
// count c+1 and repeat delay 100*(c+1). For example, channel 3 gives 40, 4 and 400, which later
// checks read back from the panels and the write task. present needs at least four entries.
PushSetupResult resultWith(QList<bool> present)
{
    PushSetupResult result;
    for (int channel = 0; channel < 4; ++channel) {
        result.ports[channel].present = present[channel];
        result.ports[channel].outputDelayInterval = 10 * (channel + 1);
        result.ports[channel].repeatCount = channel + 1;
        result.ports[channel].repeatDelay = 100 * (channel + 1);
    }
    // Every event from PushFirst to PushLast gets a default entry, so the result carries the full
    // catalogue. Then exactly two events are switched on: power-off start for channel 0 and
    // overload start for channel 3.
    for (int number = PushFirst; number <= PushLast; ++number)
        result.events.insert(static_cast<pushSetupElements>(number), portActiveForTransmit());
    result.events[PushPowerOffStart].active[0] = true;
    result.events[PushOverloadStart].active[3] = true;
    return result;
}

// Returns the horizontal header text of each column in column order, so a check can compare the
// whole set of shown channel columns at once.
QStringList headers(QAbstractItemModel* model)
{
    QStringList texts;
    for (int column = 0; column < model->columnCount(); ++column)
        texts << model->headerData(column, Qt::Horizontal).toString();
    return texts;
}

// A panel marks a changed value with a bold caption; only the exact QFont::Bold weight counts.
bool isBold(QLabel* label)
{
    return label->font().weight() == QFont::Bold;
}

}  // namespace

class tst_KRPushSetupWidget : public QObject
{
    Q_OBJECT

private slots:
    void opened();
    void resultShown_data();
    void resultShown();
    void writeTaskTakesPresenceFromResult();
    void toggleChannelColumn();
    void panelMarks();
    void readOnlyBelowConfigurator();
    void eventsAndTimingsWrittenAndReadBack();

private:
    KRConfigureInterfaceWidget* panel(KRPushSetupWidget& page, int channel)
    {
        return page.findChild<KRConfigureInterfaceWidget*>(panelNames[channel]);
    }
    QTableView* tableOf(KRPushSetupWidget& page)
    {
        return page.findChild<QTableView*>("tablePushSetup");
    }
};

// Before any result the page lists all 41 events but shows only the RS-485 and optoport columns
// and panels. The interface 1 panel stays hidden. task(0) is the read with id 72, and there is no
// task 2.
void tst_KRPushSetupWidget::opened()
{
    KRPushSetupWidget page(48);
    page.show();
    QAbstractItemModel* model = tableOf(page)->model();
    QCOMPARE(model->rowCount(), 41);
    QCOMPARE(headers(model), (QStringList{"Событие", "RS-485", "Оптопорт"}));
    // Row 40 is the last event of the catalogue.
    QCOMPARE(model->index(40, 0).data().toString(), QString("Наличие тока при отсутствии напряжения, фаза C"));
    QVERIFY(panel(page, 0)->isVisible());
    QVERIFY(panel(page, 1)->isVisible());
    QVERIFY(!panel(page, 2)->isVisible());
    QCOMPARE(panel(page, 3)->title(), QString("Настройки интерфейса 2"));
    QCOMPARE(page.task(0)->id(), 72);
    QVERIFY(!page.task(2));
}

void tst_KRPushSetupWidget::resultShown_data()
{
    QTest::addColumn<QList<bool>>("present");
    QTest::addColumn<QStringList>("columns");

    // Each row gives the presence of channels 0 to 3 and the header list expected from it. An
    // absent channel loses both its column and its panel, while column 0 is always the event name.
    QTest::newRow("no RS-485") << QList<bool>{false, true, true, true}
                               << QStringList{"Событие", "Оптопорт", "И1", "И2"};
    QTest::newRow("RS-485, optoport, interface 2") << QList<bool>{true, true, false, true}
                                                   << QStringList{"Событие", "RS-485", "Оптопорт", "И2"};
    QTest::newRow("RS-485 and optoport") << QList<bool>{true, true, false, false}
                                         << QStringList{"Событие", "RS-485", "Оптопорт"};
}

void tst_KRPushSetupWidget::resultShown()
{
    QFETCH(QList<bool>, present);
    QFETCH(QStringList, columns);
    KRPushSetupWidget page(48);
    page.show();
    PushSetupResult result = resultWith(present);
    // setResult alone chooses the columns, shows or hides each panel by presence, and fills the
    // panels' timings even for hidden panels.
    page.setResult(&result);
    QAbstractItemModel* model = tableOf(page)->model();
    QCOMPARE(headers(model), columns);
    for (int channel = 0; channel < 4; ++channel) {
        QCOMPARE(panel(page, channel)->isVisible(), present[channel]);
        QCOMPARE(panel(page, channel)->valueODI(), 10 * (channel + 1));
        QCOMPARE(panel(page, channel)->valueRD(), 100 * (channel + 1));
    }
    // indexOf gives -1 when interface 2 is absent, so the check runs only where it is shown. Row 4
    // is ticked in that column because resultWith switched on overload start for channel 3 and no
    // other event for that channel.
    const int interface2 = columns.indexOf("И2");
    if (interface2 > 0)
        QCOMPARE(model->index(4, interface2).data(Qt::CheckStateRole), QVariant(Qt::Checked));
    // The event-name column carries no check state at all.
    QVERIFY(!model->index(0, 0).data(Qt::CheckStateRole).isValid());

    // A result with no events empties the rows but keeps the columns chosen by presence. For
    // example, "no RS-485" still gives 4 columns and 0 rows.
    PushSetupResult empty = resultWith(present);
    empty.events.clear();
    page.setResult(&empty);
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(model->columnCount(), columns.size());
}

void tst_KRPushSetupWidget::writeTaskTakesPresenceFromResult()
{
    // The main window may ask a page for its write task while the page is not on screen.
    KRPushSetupWidget page(48);
    PushSetupResult result = resultWith({false, true, true, true});
    page.setResult(&result);
    // The page was never shown, so every panel reports isVisible() false. Presence in the write
    // task must therefore come from the result.
    QVERIFY(!page.isVisible());
    auto* write = dynamic_cast<PushSetupWriteTask*>(page.task(1));
    QVERIFY(write);
    // task(1) is the write, with id 172. Its per-channel presence and repeat counts mirror
    // resultWith.
    QCOMPARE(write->id(), 172);
    const bool expected[4] = {false, true, true, true};
    for (int channel = 0; channel < 4; ++channel) {
        QCOMPARE(write->ports[channel].present, expected[channel]);
        QCOMPARE(write->ports[channel].repeatCount, channel + 1);
    }
    // All 41 events of the result reach the write task.
    QCOMPARE(write->events.size(), 41);
}

void tst_KRPushSetupWidget::toggleChannelColumn()
{
    KRPushSetupWidget page(48);
    // A real size and an exposed window give visualRect on-screen cells that the mouse clicks can
    // hit.
    page.resize(1100, 900);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Without RS-485 the columns are Event, Optoport, И1 and И2. Column 1 is therefore channel 1
    // and column 3 is channel 3.
    PushSetupResult result = resultWith({false, true, true, true});
    page.setResult(&result);
    QTableView* table = tableOf(page);
    // Column 3 is interface 2; a click in its box toggles that channel of the event only.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(1, 3)).center());
    // The event name toggles nothing; Space on a check cell does.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(2, 0)).center());
    table->setCurrentIndex(table->model()->index(2, 1));
    QTest::keyClick(table->viewport(), Qt::Key_Space);
    // The write task shows only the intended edits. Row 1 (power-off end) gained channel 3 from
    // the click, and row 2 (reverse connection start) gained channel 1 from Space. The click on
    // row 2's name added nothing.
    auto* write = static_cast<PushSetupWriteTask*>(page.task(1));
    const portActiveForTransmit second = write->events.value(PushPowerOffEnd);
    QCOMPARE(QList<bool>({second.active[0], second.active[1], second.active[2], second.active[3]}),
             (QList<bool>{false, false, false, true}));
    const portActiveForTransmit third = write->events.value(PushReverseConnectionStart);
    QCOMPARE(QList<bool>({third.active[0], third.active[1], third.active[2], third.active[3]}),
             (QList<bool>{false, true, false, false}));
}

void tst_KRPushSetupWidget::panelMarks()
{
    KRConfigureInterfaceWidget panel;
    // The maxima are set first so that later values are clamped against known ranges.
    panel.setMaximumOutputDelayInterval(65535);
    panel.setMaximumRepetitionNumber(255);
    QLabel* caption = panel.captions[0];
    // A value set this way is the meter's reference. The caption shows it at medium weight with no
    // mark.
    panel.setValueOutputDelayInterval(10);
    QVERIFY(!isBold(caption));
    QCOMPARE(caption->font().weight(), int(QFont::Medium));
    // A user edit away from the reference marks the caption, and returning to 10 clears the mark.
    panel.spinBoxes[0]->setValue(30);
    QVERIFY(isBold(caption));
    panel.spinBoxes[0]->setValue(10);
    QVERIFY(!isBold(caption));
    // The meter's value that the box already shows (a write that went through) clears the mark,
    // though the box sends no change.
    panel.spinBoxes[0]->setValue(30);
    panel.setValueOutputDelayInterval(30);
    QVERIFY(!isBold(caption));
    // Leaving 30 and coming back shows no mark, which proves the reference itself moved to 30.
    panel.spinBoxes[0]->setValue(31);
    panel.spinBoxes[0]->setValue(30);
    QVERIFY(!isBold(caption));
    // A value past the range is kept as the reference while the box shows its maximum.
    panel.setValueRepetitionNumber(300);
    QCOMPARE(panel.valueRN(), 255);
    QVERIFY(isBold(panel.captions[1]));
    // Read-only reaches every box of the panel; box 2 is sampled here.
    panel.setReadOnly(true);
    QVERIFY(panel.spinBoxes[2]->isReadOnly());
}

// At access level 32 the table is disabled and each panel's first box is read-only. A result still
// fills the panels: channel 3 shows 10*(3+1) = 40.
void tst_KRPushSetupWidget::readOnlyBelowConfigurator()
{
    KRPushSetupWidget page(32);
    QVERIFY(!tableOf(page)->isEnabled());
    for (int channel = 0; channel < 4; ++channel)
        QVERIFY(panel(page, channel)->spinBoxes[0]->isReadOnly());
    PushSetupResult result = resultWith({true, true, false, true});
    page.setResult(&result);
    QCOMPARE(panel(page, 3)->valueODI(), 40);
}

void tst_KRPushSetupWidget::eventsAndTimingsWrittenAndReadBack()
{
    MeterFixture fixture;
    // The simulator is started from the single-phase configuration at access level 48.
    QVERIFY(fixture.connectMeter("single-fw410.json", 48));
    KRPushSetupWidget page(48);
    QVERIFY(runPageTask(fixture, &page, page.task(0)));
    QVERIFY(fixture.errors.isEmpty());
    savePageShot(&page, "push");
    // After the read, the meter's presence gives the RS-485, optoport and interface 2 columns.
    QCOMPARE(headers(tableOf(page)->model()), (QStringList{"Событие", "RS-485", "Оптопорт", "И2"}));

    // Reverse connection start on RS-485 (row 2, column 1); interface 2 repeats 7 times.
    QAbstractItemModel* model = tableOf(page)->model();
    // In this layout column 1 is RS-485 and row 2 is reverse connection start. Box 1 of panel 3 is
    // the repeat count.
    QVERIFY(model->setData(model->index(2, 1), Qt::Checked, Qt::CheckStateRole));
    panel(page, 3)->spinBoxes[1]->setValue(7);
    QVERIFY(runPageTask(fixture, &page, page.task(1)));
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join('\n')));
    // The rewritten RS-485 list keeps its entry that is no event of the catalogue (0.1.96.11.57.255).
    QByteArray list;
    // The loop overwrites list on each match, so it ends up holding the raw bytes of the last Set
    // of attribute 2 of the RS-485 event list.
    for (const RequestRecord& request : fixture.server->model().requests()) {
        if (request.service == RequestRecord::Set && request.logicalName == "0.0.25.9.0.255" && request.index == 2)
            list = request.raw;
    }
    QVERIFY(list.contains(QByteArray::fromHex("0001600b39ff")));

    // A fresh page reads the simulator again, so these checks see what the meter stored rather
    // than the first page's state.
    KRPushSetupWidget reread(48);
    QVERIFY(runPageTask(fixture, &reread, reread.task(0)));
    auto* after = static_cast<PushSetupWriteTask*>(reread.task(1));
    // The new RS-485 entry is stored, and power-off start on RS-485 is still in the rewritten
    // list.
    QVERIFY(after->events.value(PushReverseConnectionStart).active[0]);
    QVERIFY(after->events.value(PushPowerOffStart).active[0]);
    // The repeat count of 7 reached channel 3. Channel 0 reads a repeat delay of 30, and interface
    // 1 is reported absent.
    QCOMPARE(after->ports[3].repeatCount, 7);
    QCOMPARE(after->ports[0].repeatDelay, 30);
    QVERIFY(!after->ports[2].present);
}

KORVANE_TEST(tst_KRPushSetupWidget)
#include "tst_krpushsetupwidget.moc"
