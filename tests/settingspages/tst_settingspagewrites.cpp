// Every settings page that writes several settings, with the line lost as its second write leaves,
// a Stop while its first write's answer is awaited: the first setting shows the value the meter took
// and is no longer marked changed, every later one keeps the value the user typed, marked changed,
// and the page's own write made again once the line is back stores them all. With the line lost,
// the page holds those edits until the same meter is back; its reading then keeps them.
#include "dispatch/abstracttask.h"
#include "dispatch/resulthandler.h"
#include "dispatch/taskproducer.h"
#include "dispatch/unwrittenedits.h"
#include "meterfixture.h"
#include "pagethroughmeter.h"
#include "settingspages/krconfigureinterfacewidget.h"
#include "settingspages/krcontrolelectricparameterswidget.h"
#include "settingspages/krdeviceparameterswidget.h"
#include "settingspages/krdisplaysettingswidget.h"
#include "settingspages/krlimiterwidget.h"
#include "settingspages/krloadcontrolwidget.h"
#include "settingspages/krpushsetupwidget.h"
#include "widgets/krdoublenamedspinboxwidget.h"
#include "widgets/krnamedspinboxwidget.h"

#include "pagefields.h"
#include "testregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using namespace pagefields;

constexpr int configurator = 48;

// One setting of a page: what it shows, and whether it is marked as the user's change.
struct Shown
{
    const char* name;
    std::function<QString(QWidget*)> value;
    std::function<bool(QWidget*)> marked;
};

// A page, how the user changes its settings, and the settings in the order they are written.
struct PageWrite
{
    const char* name;
    const char* meter;
    std::function<QWidget*()> make;
    std::function<void(QWidget*)> edit;
    QList<Shown> settings;
};

Shown limitValue(const char* name, int index)
{
    return {name, [index](QWidget* page) { return QString::number(limitBox(page, index)->valueTop()); },
            [index](QWidget* page) { return bold(limitBox(page, index)->topLabel); }};
}

Shown limitTime(const char* name, int index)
{
    return {name, [index](QWidget* page) { return QString::number(limitBox(page, index)->valueBottom()); },
            [index](QWidget* page) { return bold(limitBox(page, index)->bottomLabel); }};
}

QAbstractItemModel* tableOf(QWidget* page, const char* name)
{
    return page->findChild<QTableView*>(QLatin1String(name))->model();
}

// The rows a check column holds ticked, and whether the row the edit unticked is marked.
Shown displayList(const char* name, int column)
{
    return {name,
            [column](QWidget* page) {
                QAbstractItemModel* model = tableOf(page, "tableDisplaySettings");
                QStringList ticked;
                for (int row = 0; row < model->rowCount(); ++row) {
                    if (model->index(row, column).data(Qt::CheckStateRole).toInt() == Qt::Checked)
                        ticked << QString::number(row);
                }
                return ticked.join(QLatin1Char(','));
            },
            [column](QWidget* page) {
                const int row = page->property(column == 0 ? "untickedCyclic" : "untickedUser").toInt();
                return tableOf(page, "tableDisplaySettings")->index(row, 2).data(Qt::FontRole).value<QFont>().bold();
            }};
}

Shown channelValue(const char* name, const char* panel, int row)
{
    return {name, [panel, row](QWidget* page) { return QString::number(channel(page, panel)->spinBoxes[row]->value()); },
            [panel, row](QWidget* page) { return bold(channel(page, panel)->captions[row]); }};
}

const QList<PageWrite>& pages()
{
    static const QList<PageWrite> table{
        {"network limits", "single-fw512.json",
         [] { return new KRControlElectricParametersWidget(configurator); },
         [](QWidget* page) {
             as<KRControlElectricParametersWidget>(page)->voltageWidget->spinBox->setValue(220);
             limitBox(page, 0)->topSpinBox->setValue(260);
             limitBox(page, 0)->bottomSpinBox->setValue(30);
             limitBox(page, 1)->topSpinBox->setValue(195);
             limitBox(page, 1)->bottomSpinBox->setValue(45);
         },
         {{"nominal voltage",
           [](QWidget* page) { return QString::number(as<KRControlElectricParametersWidget>(page)->voltageWidget->value()); },
           [](QWidget* page) { return bold(as<KRControlElectricParametersWidget>(page)->voltageWidget->label); }},
          limitValue("voltage excess", 0), limitTime("voltage excess time", 0), limitValue("voltage drop", 1),
          limitTime("voltage drop time", 1)}},
        {"display lists", "single-fw512.json", [] { return new KRDisplaySettingsWidget(configurator); },
         [](QWidget* page) {
             QAbstractItemModel* model = tableOf(page, "tableDisplaySettings");
             for (int column : {0, 1}) {
                 for (int row = 0; row < model->rowCount(); ++row) {
                     if (model->index(row, column).data(Qt::CheckStateRole).toInt() == Qt::Checked) {
                         model->setData(model->index(row, column), Qt::Unchecked, Qt::CheckStateRole);
                         page->setProperty(column == 0 ? "untickedCyclic" : "untickedUser", row);
                         break;
                     }
                 }
             }
         },
         {displayList("cyclic list", 0), displayList("user list", 1)}},
        {"push setup", "single-fw417.json", [] { return new KRPushSetupWidget(configurator); },
         [](QWidget* page) {
             channel(page, "configureInterfaceRS485")->spinBoxes[1]->setValue(9);
             channel(page, "configureInterfaceIr")->spinBoxes[0]->setValue(75);
             channel(page, "configureInterface2")->spinBoxes[0]->setValue(5);
         },
         {channelValue("RS-485 repeats", "configureInterfaceRS485", 1),
          channelValue("optical port delay", "configureInterfaceIr", 0),
          channelValue("interface 2 delay", "configureInterface2", 0)}},
        {"load control", "single-fw512.json", [] { return new KRLoadControlWidget(configurator); },
         [](QWidget* page) {
             auto* relay = as<KRLoadControlWidget>(page);
             relay->alwaysOn->setChecked(!relay->alwaysOn->isChecked());
             relay->temperatureLimiter->activeThresholdSpinBox->setValue(90);
             relay->openCaseCover->setChecked(!relay->openCaseCover->isChecked());
         },
         {{"always on", [](QWidget* page) { return QString::number(as<KRLoadControlWidget>(page)->alwaysOn->isChecked()); },
           [](QWidget* page) { return bold(as<KRLoadControlWidget>(page)->alwaysOn); }},
          {"temperature threshold",
           [](QWidget* page) {
               return QString::number(as<KRLoadControlWidget>(page)->temperatureLimiter->activeThresholdSpinBox->value());
           },
           [](QWidget* page) { return bold(as<KRLoadControlWidget>(page)->temperatureLimiter->activeThresholdLabel); }},
          {"case cover",
           [](QWidget* page) { return QString::number(as<KRLoadControlWidget>(page)->openCaseCover->isChecked()); },
           [](QWidget* page) { return bold(as<KRLoadControlWidget>(page)->openCaseCover); }}}},
        {"device parameters", "single-fw417.json", [] { return new KRDeviceParametersWidget(configurator); },
         [](QWidget* page) {
             auto* device = as<KRDeviceParametersWidget>(page);
             device->cbRS485ExchangeRate->setCurrentIndex((device->cbRS485ExchangeRate->currentIndex() + 1) % 4);
             device->sbAddres->setValue(device->sbAddres->value() + 1);
         },
         {{"RS-485 speed",
           [](QWidget* page) { return as<KRDeviceParametersWidget>(page)->cbRS485ExchangeRate->currentText(); },
           [](QWidget* page) { return bold(as<KRDeviceParametersWidget>(page)->labelRS485Rate); }},
          {"address", [](QWidget* page) { return QString::number(as<KRDeviceParametersWidget>(page)->sbAddres->value()); },
           [](QWidget* page) { return bold(as<KRDeviceParametersWidget>(page)->labelAddres); }}}},
    };
    return table;
}

}  // namespace

class tst_SettingsPageWrites : public QObject
{
    Q_OBJECT

private slots:
    void cutShort_data();
    void cutShort();
    void resumedAfterReconnect_data();
    void resumedAfterReconnect();

private:
    // Reads the page, edits every setting and writes, cut short: with the line lost as the second
    // write leaves, or with a Stop while the first write's answer is awaited. The page has had
    // every result of the write; the user's values, in the table's order, are in `typed`.
    static void editAndCutWrite(MeterFixture& fixture, const PageWrite& w, QWidget* widget, bool stop,
                                QStringList& typed);
};

void tst_SettingsPageWrites::editAndCutWrite(MeterFixture& fixture, const PageWrite& w, QWidget* widget, bool stop,
                                             QStringList& typed)
{
    auto* producer = dynamic_cast<TaskProducer*>(widget);
    auto* handler = dynamic_cast<ResultHandler*>(widget);
    QVERIFY(runPageTask(fixture, handler, producer->task(0)));

    QStringList before;
    for (const Shown& setting : w.settings)
        before << setting.value(widget);
    w.edit(widget);
    for (const Shown& setting : w.settings) {
        typed << setting.value(widget);
        QVERIFY2(setting.marked(widget), setting.name);
    }
    QVERIFY(typed != before);

    // The window hands every result to the page as it comes; with the link lost, the containers and
    // their results go right after.
    const QMetaObject::Connection toPage =
        QObject::connect(fixture.manager.get(), &KRDLMSContainerManager::pushResult, widget,
                         [handler](AbstractResult* result) { handler->setResult(result); });
    if (stop)
        fixture.holdRepliesFrom(1);
    else
        fixture.cutLineAtRequest(2);
    fixture.startTask(producer->task(1));
    if (stop) {
        QTRY_VERIFY_WITH_TIMEOUT(fixture.writes().size() == 1 && fixture.shownState() == DeviceWriting, 20000);
        fixture.stop();
        fixture.releaseHeldReplies();
    }
    const bool stopped = fixture.waitTaskEnd();
    QObject::disconnect(toPage);
    QCOMPARE(stopped, stop);
}

void tst_SettingsPageWrites::cutShort_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("stop");
    for (int page = 0; page < pages().size(); ++page) {
        QTest::newRow(qPrintable(QStringLiteral("%1: line lost").arg(pages().at(page).name))) << page << false;
        QTest::newRow(qPrintable(QStringLiteral("%1: Stop").arg(pages().at(page).name))) << page << true;
    }
}

void tst_SettingsPageWrites::cutShort()
{
    QFETCH(int, page);
    QFETCH(bool, stop);
    const PageWrite& w = pages().at(page);
    MeterFixture fixture;
    QVERIFY(fixture.connectMeter(QLatin1String(w.meter), configurator));
    const std::unique_ptr<QWidget> widget(w.make());
    auto* producer = dynamic_cast<TaskProducer*>(widget.get());
    auto* handler = dynamic_cast<ResultHandler*>(widget.get());
    QStringList typed;
    editAndCutWrite(fixture, w, widget.get(), stop, typed);
    if (QTest::currentTestFailed())
        return;
    // One message tells of the write (a port's speed or address has a note of its own).
    const QStringList leads = fixture.errorLeads();
    QCOMPARE(leads.count(stop ? QStringLiteral("Запись остановлена") : QStringLiteral("Ошибка записи данных")), 1);

    for (int i = 0; i < w.settings.size(); ++i) {
        const Shown& setting = w.settings.at(i);
        QCOMPARE(setting.value(widget.get()), typed.at(i));
        // Only the first write went through: the meter holds it; the rest stays the user's.
        QCOMPARE(setting.marked(widget.get()), i > 0);
    }

    // The page's write, made again with the line back, stores what was left. The container reads
    // first, as a new one must; that reading is not the page's to show.
    fixture.clearFaults();
    if (!stop)
        QVERIFY(fixture.reconnectMeter());
    QVERIFY(fixture.runTask(producer->task(0)));
    QVERIFY(runPageTask(fixture, handler, producer->task(1)));
    for (int i = 0; i < w.settings.size(); ++i) {
        const Shown& setting = w.settings.at(i);
        QCOMPARE(setting.value(widget.get()), typed.at(i));
        QVERIFY2(!setting.marked(widget.get()), setting.name);
    }
}

void tst_SettingsPageWrites::resumedAfterReconnect_data()
{
    QTest::addColumn<int>("page");
    for (int page = 0; page < pages().size(); ++page)
        QTest::newRow(pages().at(page).name) << page;
}

// The line lost as the second write leaves, and the same meter connected again: the page holds
// edits left unwritten until then. Resumed, it offers Write only once its reading has arrived; that
// reading keeps the edits, marked, over the meter's values, and the page's write stores them.
void tst_SettingsPageWrites::resumedAfterReconnect()
{
    QFETCH(int, page);
    const PageWrite& w = pages().at(page);
    MeterFixture fixture;
    QVERIFY(fixture.connectMeter(QLatin1String(w.meter), configurator));
    const std::unique_ptr<QWidget> widget(w.make());
    auto* producer = dynamic_cast<TaskProducer*>(widget.get());
    auto* handler = dynamic_cast<ResultHandler*>(widget.get());
    auto* edits = dynamic_cast<UnwrittenEdits*>(widget.get());
    QVERIFY(edits);
    QVERIFY(!edits->holdsUnwrittenEdits());
    QStringList typed;
    editAndCutWrite(fixture, w, widget.get(), false, typed);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(edits->holdsUnwrittenEdits());

    fixture.clearFaults();
    QVERIFY(fixture.reconnectMeter());
    edits->resumeAfterReconnect();
    QVERIFY(!producer->enableTask(1));
    // Live, as the window hands them on: a reading may come in parts (device parameters).
    const QMetaObject::Connection toPage =
        QObject::connect(fixture.manager.get(), &KRDLMSContainerManager::pushResult, widget.get(),
                         [handler](AbstractResult* result) { handler->setResult(result); });
    QVERIFY(fixture.runTask(producer->task(0)));
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.results.isEmpty(), 20000);
    QObject::disconnect(toPage);
    QVERIFY(producer->enableTask(1));
    QVERIFY(edits->holdsUnwrittenEdits());
    for (int i = 0; i < w.settings.size(); ++i) {
        const Shown& setting = w.settings.at(i);
        QCOMPARE(setting.value(widget.get()), typed.at(i));
        QCOMPARE(setting.marked(widget.get()), i > 0);
    }

    QVERIFY(runPageTask(fixture, handler, producer->task(1)));
    QVERIFY(!edits->holdsUnwrittenEdits());
    for (int i = 0; i < w.settings.size(); ++i) {
        const Shown& setting = w.settings.at(i);
        QCOMPARE(setting.value(widget.get()), typed.at(i));
        QVERIFY2(!setting.marked(widget.get()), setting.name);
    }
}

KORVANE_TEST(tst_SettingsPageWrites)
#include "tst_settingspagewrites.moc"
