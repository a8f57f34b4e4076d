// Drives every settings page that waits for a reading before it writes through a first read that
// the user stops half way on a slow line, a write forced after it, then a whole read and a write,
// against the simulator: Write stays withheld, nothing reaches the meter, and no field shows a value
// the meter did not give.
#include "dispatch/abstracttask.h"
#include "dispatch/resulthandler.h"
#include "dispatch/taskproducer.h"
#include "meterfixture.h"
#include "settingspages/krconfigureinterfacewidget.h"
#include "settingspages/krcontrolelectricparameterswidget.h"
#include "settingspages/krdatetimewidget.h"
#include "settingspages/krdeviceparameterswidget.h"
#include "settingspages/krdisplaysettingswidget.h"
#include "settingspages/krloadcontrolwidget.h"
#include "settingspages/krpushsetupwidget.h"
#include "settingspages/krsettingspage.h"
#include "widgets/krnamedspinboxwidget.h"

#include "answerquestion.h"
#include "pageshot.h"
#include "testregistry.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using Fields = QMap<QString, QString>;

// What a page shows, field by field, keyed by where the field sits; an empty value is a field that
// shows nothing, as an unread one does.
Fields fieldsOf(QWidget* page, const QStringList& ignored)
{
    Fields fields;
    std::function<void(QWidget*, const QString&)> walk = [&](QWidget* widget, const QString& key) {
        if (ignored.contains(widget->objectName()) || qobject_cast<QDialog*>(widget))
            return;
        if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            fields[key]
                = box->checkState() == Qt::PartiallyChecked ? QString() : QString(box->isChecked() ? "on" : "off");
        } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
            fields[key] = list->currentIndex() < 0 ? QString() : list->currentText();
            return;
        } else if (auto* number = qobject_cast<QAbstractSpinBox*>(widget)) {
            fields[key] = number->text();
            return;
        } else if (auto* text = qobject_cast<QLineEdit*>(widget)) {
            fields[key] = text->text();
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->objectName() == "stateRele")
                fields[key] = label->text() == KRSettingsPage::unreadText() ? QString() : label->text();
        } else if (auto* table = qobject_cast<QTableView*>(widget)) {
            const QAbstractItemModel* model = table->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                QString name;
                for (int column = 0; column < model->columnCount() && name.isEmpty(); ++column)
                    name = model->index(row, column).data().toString();
                for (int column = 0; column < model->columnCount(); ++column) {
                    const QVariant state = model->index(row, column).data(Qt::CheckStateRole);
                    fields[key + "/" + name + "/" + model->headerData(column, Qt::Horizontal).toString()]
                        = state.isValid() ? QString::number(state.toInt()) : QString();
                }
            }
            return;
        }
        QHash<QString, int> seen;
        for (QObject* child : widget->children()) {
            auto* inner = qobject_cast<QWidget*>(child);
            if (!inner)
                continue;
            const QString kind = inner->objectName().isEmpty() ? QString::fromLatin1(inner->metaObject()->className())
                                                               : inner->objectName();
            walk(inner, key + "/" + kind + "#" + QString::number(seen[kind]++));
        }
    };
    walk(page, page->objectName());
    return fields;
}

// Every field the first fields show is empty or shows what the second show.
QStringList shownWrongly(const Fields& shown, const Fields& meter)
{
    QStringList wrong;
    for (auto it = shown.constBegin(); it != shown.constEnd(); ++it) {
        if (!it.value().isEmpty() && meter.value(it.key()) != it.value())
            wrong << it.key() + ": " + it.value() + " (the meter: " + meter.value(it.key()) + ")";
    }
    return wrong;
}

template <class Widget> Widget* child(QWidget* page, const QString& name)
{
    return page->findChild<Widget*>(name);
}

// One page: how it is made, how long its first read is let run, and the change its writes carry.
struct GatedPage
{
    const char* name;
    const char* meter;
    std::function<QWidget*()> make;
    int stopAfter; // requests the meter has taken when Stop is pressed
    std::function<void(QWidget*)> edit;
    QStringList ignored; // fields that show no meter value (the computer's clock)
};

const QList<GatedPage>& pages()
{
    static const QList<GatedPage> table{
        {"date and time",
         "single-fw512.json",
         [] { return new KRDateTimeWidget(); },
         1,
         [](QWidget*) {},
         {"localTime"}},
        {"network limits",
         "single-fw512.json",
         [] { return new KRControlElectricParametersWidget(48); },
         4,
         [](QWidget* page) { child<KRNamedSpinBoxWidget>(page, "voltageWidget")->spinBox->setValue(220); },
         {}},
        {"device parameters",
         "three-fw920.json",
         [] { return new KRDeviceParametersWidget(48); },
         5,
         [](QWidget* page) { child<QComboBox>(page, "cbLoadProfile")->setCurrentText("15"); },
         {}},
        {"display lists",
         "single-fw512.json",
         [] { return new KRDisplaySettingsWidget(48); },
         1,
         [](QWidget* page) {
             QAbstractItemModel* model = child<QTableView>(page, "tableDisplaySettings")->model();
             for (int row = 0; row < model->rowCount(); ++row) {
                 const QModelIndex cell = model->index(row, 0);
                 if (cell.data(Qt::CheckStateRole) == QVariant(Qt::Unchecked)) {
                     model->setData(cell, Qt::Checked, Qt::CheckStateRole);
                     return;
                 }
             }
         },
         {}},
        {"push setup",
         "single-fw417.json",
         [] { return new KRPushSetupWidget(48); },
         2,
         [](QWidget* page) {
             QSpinBox* repeats = child<KRConfigureInterfaceWidget>(page, "configureInterfaceRS485")->spinBoxes[1];
             repeats->setValue(repeats->value() + 1);
         },
         {}},
        {"load control",
         "single-fw512.json",
         [] { return new KRLoadControlWidget(48); },
         4,
         [](QWidget* page) {
             auto* cover = child<QCheckBox>(page, "openCaseCover");
             cover->setChecked(!cover->isChecked());
         },
         {}},
    };
    return table;
}

} // namespace

class tst_KRSettingsPage : public QObject
{
    Q_OBJECT

private slots:
    void unreadLook();
    void stoppedFirstRead_data();
    void stoppedFirstRead();
    void stoppedRereadKeepsLists_data();
    void stoppedRereadKeepsLists();

private:
    // Waits until no batch runs and the dispatcher has taken in the last one's end.
    static void settle(MeterFixture& fixture);
    // Reads through the page on a line that holds back the reply to the request stopAfter, and
    // presses Stop while it waits; returns how many requests the meter took.
    static int stoppedRead(MeterFixture& fixture, TaskProducer* producer, int stopAfter);
};

void tst_KRSettingsPage::settle(MeterFixture& fixture)
{
    DeviceState current = DeviceNone;
    DeviceState previous = DeviceNone;
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.device->IsBatchRunning()
                                 && (fixture.device->GetStatus(current, previous), current == previous)
                                 && current == DeviceConnected,
                             20000);
}

int tst_KRSettingsPage::stoppedRead(MeterFixture& fixture, TaskProducer* producer, int stopAfter)
{
    // Every request brings at least one frame, so the reply to the last request let through is held
    // back, well within the link's answer time, while Stop is pressed.
    LineFaultPlan slow;
    slow.delayMs = 1500;
    slow.delayFromFrame = stopAfter;
    fixture.server->setLineFaults(slow);
    fixture.server->model().clearRequests();
    fixture.manager->pullTask(producer->task(0));
    // The user's Stop comes once the window shows the reading.
    if (!QTest::qWaitFor(
            [&fixture, stopAfter] {
                return fixture.shownState() == DeviceReading && fixture.requests().size() >= stopAfter;
            },
            20000))
        return -1;
    StopReadWriteTask stop;
    fixture.manager->pullTask(&stop);
    settle(fixture);
    fixture.server->setLineFaults(LineFaultPlan());
    return fixture.requests().size();
}

// One look for a field the meter did not give, whatever its kind; a flag read again is a plain box.
void tst_KRSettingsPage::unreadLook()
{
    QLineEdit text("7");
    QSpinBox number;
    number.setValue(5);
    QComboBox list;
    list.addItems({"1200", "9600"});
    QCheckBox flag;
    QLabel state("Включено");
    state.setStyleSheet("background-color: #32CD32;");
    for (QWidget* field : std::initializer_list<QWidget*>{&text, &number, &list, &flag, &state})
        KRSettingsPage::showUnread(field);
    QCOMPARE(text.text(), QString());
    QCOMPARE(number.text(), QString());
    QCOMPARE(number.value(), 5);
    QCOMPARE(list.currentIndex(), -1);
    QCOMPARE(flag.checkState(), Qt::PartiallyChecked);
    QCOMPARE(state.text(), QString("не прочитано"));
    QCOMPARE(state.styleSheet(), QString());
    // Still partly ticked, the flag goes out as it was read.
    QVERIFY(KRSettingsPage::flagOf(&flag, true));
    QVERIFY(!KRSettingsPage::flagOf(&flag, false));
    KRSettingsPage::showFlag(&flag, true);
    QVERIFY(!flag.isTristate());
    QVERIFY(KRSettingsPage::flagOf(&flag, false));
}

void tst_KRSettingsPage::stoppedFirstRead_data()
{
    QTest::addColumn<int>("row");
    for (int row = 0; row < pages().size(); ++row)
        QTest::newRow(pages().at(row).name) << row;
}

void tst_KRSettingsPage::stoppedFirstRead()
{
    QFETCH(int, row);
    const GatedPage& gated = pages().at(row);
    MeterFixture fixture;
    QVERIFY(fixture.connectMeter(gated.meter, 48));
    std::unique_ptr<QWidget> page(gated.make());
    auto* producer = dynamic_cast<TaskProducer*>(page.get());
    auto* handler = dynamic_cast<ResultHandler*>(page.get());
    QVERIFY(producer && handler);
    // As the main window hands the current page every result, also those of a read still running.
    QObject::connect(fixture.manager.get(), &KRDLMSContainerManager::pushResult, page.get(),
                     [handler](AbstractResult* result) { handler->setResult(result); });
    const Fields opened = fieldsOf(page.get(), gated.ignored);

    const int served = stoppedRead(fixture, producer, gated.stopAfter);
    QVERIFY(served > 0);
    QVERIFY(producer->enableTask(0));
    QVERIFY2(!producer->enableTask(1), "Write offered after a stopped first read");
    const Fields stopped = fieldsOf(page.get(), gated.ignored);
    savePageShot(page.get(), QString("stopped %1").arg(gated.name));

    // A write made anyway, as by a Write the window had left enabled: the meter is not touched.
    gated.edit(page.get());
    fixture.errors.clear();
    fixture.server->model().clearRequests();
    {
        AnswerQuestion advice(QMessageBox::Ok);
        if (AbstractTask* write = producer->task(1)) {
            fixture.manager->pullTask(write);
            settle(fixture);
        }
    }
    QCOMPARE(fixture.writes(), QStringList());

    // The whole reading: Write is offered, and what the page showed before it was the meter's or nothing.
    QVERIFY(fixture.runTask(producer->task(0)));
    settle(fixture);
    QVERIFY2(served < fixture.requests().size(), "the first read was not cut short");
    QVERIFY(producer->enableTask(1));
    const Fields meter = fieldsOf(page.get(), gated.ignored);
    savePageShot(page.get(), QString("read %1").arg(gated.name));
    QVERIFY2(shownWrongly(opened, meter).isEmpty(), qPrintable(shownWrongly(opened, meter).join("\n")));
    QVERIFY2(shownWrongly(stopped, meter).isEmpty(), qPrintable(shownWrongly(stopped, meter).join("\n")));

    // The change goes out alone, and the page then shows what a new reading shows.
    gated.edit(page.get());
    {
        AnswerQuestion advice(QMessageBox::Ok);
        QVERIFY(fixture.runTask(producer->task(1)));
        settle(fixture);
    }
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join('\n')));
    QCOMPARE(fixture.writes().size(), 1);
    const Fields written = fieldsOf(page.get(), gated.ignored);
    QVERIFY(fixture.runTask(producer->task(0)));
    settle(fixture);
    QCOMPARE(written, fieldsOf(page.get(), gated.ignored));
}

void tst_KRSettingsPage::stoppedRereadKeepsLists_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("display lists") << "display lists"
                                   << "tableDisplaySettings" << 0 << "Списки дисплея не прочитаны: списки не изменены";
    QTest::newRow("push setup") << "push setup"
                                << "tablePushSetup" << 1 << "список событий не прочитан";
}

// A second read stopped half way has put its marker into lists it never brought back: what the page
// still shows is the first reading, but a list written now would lose the entries the page cannot
// show. The tick is refused until a reading brings the lists again.
void tst_KRSettingsPage::stoppedRereadKeepsLists()
{
    QFETCH(QString, page);
    QFETCH(QString, table);
    QFETCH(int, column);
    QFETCH(QString, refusal);
    const auto found
        = std::find_if(pages().begin(), pages().end(), [&page](const GatedPage& gated) { return page == gated.name; });
    QVERIFY(found != pages().end());
    MeterFixture fixture;
    QVERIFY(fixture.connectMeter(found->meter, 48));
    std::unique_ptr<QWidget> widget(found->make());
    auto* producer = dynamic_cast<TaskProducer*>(widget.get());
    auto* handler = dynamic_cast<ResultHandler*>(widget.get());
    QObject::connect(fixture.manager.get(), &KRDLMSContainerManager::pushResult, widget.get(),
                     [handler](AbstractResult* result) { handler->setResult(result); });
    QVERIFY(fixture.runTask(producer->task(0)));
    settle(fixture);
    QVERIFY(stoppedRead(fixture, producer, 1) > 0);
    QVERIFY(producer->enableTask(1));

    const auto tick = [&widget, &table, column] {
        QAbstractItemModel* model = child<QTableView>(widget.get(), table)->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex cell = model->index(row, column);
            if (cell.data(Qt::CheckStateRole) == QVariant(Qt::Unchecked))
                return model->setData(cell, Qt::Checked, Qt::CheckStateRole);
        }
        return false;
    };
    QVERIFY(tick());
    fixture.server->model().clearRequests();
    fixture.errors.clear();
    fixture.manager->pullTask(producer->task(1));
    settle(fixture);
    QCOMPARE(fixture.writes(), QStringList());
    QCOMPARE(fixture.errors.size(), 1);
    QVERIFY2(fixture.errors.first().contains(refusal), qPrintable(fixture.errors.first()));

    QVERIFY(fixture.runTask(producer->task(0)));
    settle(fixture);
    QVERIFY(tick());
    QVERIFY(fixture.runTask(producer->task(1)));
    QCOMPARE(fixture.errors, QStringList());
    QCOMPARE(fixture.writes().size(), 1);
}

KORVANE_TEST(tst_KRSettingsPage)
#include "tst_krsettingspage.moc"
