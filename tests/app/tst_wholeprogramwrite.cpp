// One write through every settings page, as a user makes it: start-up against a simulator meter at
// the configurator level, the page opened from the tree and left to read, one value changed through
// its widgets, the write (the Write action or the page's own button) with its boxes answered, and
// then the meter's own state: what the user changed holds the new value and no other setting moved.
#include "programfixture.h"

#include "meterfixture.h"

#include "app/krsingletypetabwidget.h"
#include "app/krwriteaction.h"
#include "app/mainwindow.h"
#include "settingspages/krauthorizationwidget.h"
#include "settingspages/krcontrolelectricparameterswidget.h"
#include "settingspages/krdatetimewidget.h"
#include "settingspages/krdeviceparameterswidget.h"
#include "settingspages/krlimiterwidget.h"
#include "settingspages/krloadcontrolwidget.h"
#include "settingspages/krsecuritywidget.h"
#include "sim/meterserver.h"
#include "widgets/krdoublenamedspinboxwidget.h"
#include "testregistry.h"

#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <cmath>

namespace {

constexpr int configurator = 48;

// The configurator's clock page of a three-phase meter whose clock is ten minutes behind, read: the
// page proposes the smooth correction.
void openClockBehind(ProgramFixture& program)
{
    QVERIFY2(program.start(QStringLiteral("three-v5.json"), configurator), qPrintable(program.error));
    program.meter()->model().clock().set(QDateTime::currentDateTime().addSecs(-600));
    auto* clock = qobject_cast<KRDateTimeWidget*>(program.open(QStringLiteral("Дата и время")));
    QVERIFY(clock);
    QTRY_VERIFY_WITH_TIMEOUT(program.idle(), 60000);
    QVERIFY(clock->smoothTimeCorrection->isChecked());
}

// Writes the page once it has shown what it read, and waits until the batch has ended.
void writeWhenShown(ProgramFixture& program)
{
    QAction* write = program.window()->findChild<KRWriteAction*>();
    QVERIFY(write);
    QTRY_VERIFY_WITH_TIMEOUT(write->isEnabled(), 30000);
    write->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(program.idle(), 60000);
}

// The meter's settings as the configurator's client reads them, "ln/attribute" -> encoded value.
// Running values (clock, energy, instant values, capture times) move by themselves and are left out; of a profile
// only whether it holds entries counts, since the meter adds rows as time passes; passwords are
// taken from the meter itself, which never lets them be read.
QMap<QString, QByteArray> settingsOf(MeterModel& model)
{
    QMap<QString, QByteArray> state;
    for (const ObjectDescription& object : model.description().objects()) {
        const QString& name = object.logicalName;
        if (object.classId == 15) {
            state.insert(name + "/7", model.secret(name));
            continue;
        }
        if (object.classId == 8 || (object.classId != 7 && !object.behaviour.isEmpty()))
            continue;
        QList<int> attributes = object.attributes.keys();
        if (object.classId == 7 && !attributes.contains(7))
            attributes << 7;
        for (int attribute : attributes) {
            if ((object.classId == 7 && attribute == 2) || (object.classId == 4 && attribute == 5))
                continue;
            AxdrValue value;
            if (model.get(configurator, object.classId, name, attribute, value) != 0)
                continue;
            const QString key = name + "/" + QString::number(attribute);
            if (object.classId == 7 && attribute == 7)
                state.insert(key, value.toInteger() > 0 ? "rows" : "empty");
            else
                state.insert(key, value.encode());
        }
    }
    return state;
}

QStringList changedBetween(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after)
{
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.value(it.key()) != it.value())
            changed << it.key();
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            changed << it.key();
    }
    changed.sort();
    return changed;
}

void click(QWidget* widget)
{
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Selects what the box shows and types the new value over it, as a user does.
void type(QAbstractSpinBox* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Enter);
}

// Ticks a limit on where it is off, then types its new value.
void switchOnAndType(QCheckBox* on, QAbstractSpinBox* box, int value)
{
    if (!on->isChecked())
        click(on);
    type(box, QString::number(value));
}

void type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// The user picks an entry of the list: the box opens, the arrow keys move to it, Enter takes it.
void choose(QComboBox* box, const QString& text)
{
    const int target = box->findText(text);
    QVERIFY2(target >= 0, qPrintable(text));
    box->setFocus();
    while (box->currentIndex() != target) {
        const int before = box->currentIndex();
        QTest::keyClick(box, target > before ? Qt::Key_Down : Qt::Key_Up);
        QVERIFY(box->currentIndex() != before);
    }
}

// Ticks the check of a cell in a page's check table.
void tickCell(QWidget* page, int row, int column)
{
    auto* table = page->findChild<QTableView*>();
    QVERIFY(table);
    const QModelIndex cell = table->model()->index(row, column);
    const QVariant before = cell.data(Qt::CheckStateRole);
    QVERIFY(before.isValid());
    table->scrollTo(cell);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    QVERIFY(cell.data(Qt::CheckStateRole) != before);
}

// The first row of a check table with no tick in the given column.
int untickedRow(QWidget* page, int column)
{
    QAbstractItemModel* model = page->findChild<QTableView*>()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex cell = model->index(row, column);
        if (cell.data(Qt::CheckStateRole).isValid() && cell.data(Qt::CheckStateRole) != Qt::Checked)
            return row;
    }
    return -1;
}

}  // namespace

class tst_WholeProgramWrite : public QObject
{
    Q_OBJECT

private slots:
    void everySettingsPage_data();
    void everySettingsPage();
    void clockShiftAnswerTroubled_data();
    void clockShiftAnswerTroubled();
    void clockShiftAnswerBrokenOff();
    void lineClosedBeforeAnswer();

private:
    // Changes one value on the page through its widgets and starts the write (the Write action or
    // the page's own button); on a read-only page it checks that there is no write to start.
    void edit(const QString& what, QWidget* page, ProgramFixture& program);

    QString pushChannel;  // the push setup object of the column the edit ticked
};

void tst_WholeProgramWrite::everySettingsPage_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("changed");
    QTest::addColumn<QStringList>("boxes");

    const QString three = QStringLiteral("three-v5.json");
    const QString single = QStringLiteral("single-fw512.json");
    const QStringList none;
    for (const QString& meter : {three, single}) {
        const QString tag = meter.section('.', 0, 0) + ": ";
        QTest::newRow(qPrintable(tag + "date and time"))
            << meter << "Дата и время" << "clock" << none << none;
        QTest::newRow(qPrintable(tag + "network limits"))
            << meter << "Контроль параметров электрической сети" << "voltage drop"
            << QStringList{"1.0.12.31.0.255/2"} << none;
        QTest::newRow(qPrintable(tag + "load control"))
            << meter << "Управление нагрузкой" << "power threshold"
            << QStringList{"0.0.17.0.0.255/3", "0.0.17.0.0.255/4"} << none;
        QTest::newRow(qPrintable(tag + "device parameters"))
            << meter << "Параметры прибора учета" << "load profile period"
            << QStringList{"0.0.96.1.0.255/2", "1.0.0.8.4.255/2"}
            << QStringList{"Рекомендуется выполнить сброс профиля мощности!"};
        QTest::newRow(qPrintable(tag + "diagnosis")) << meter << "Диагностика" << "nothing" << none << none;
        QTest::newRow(qPrintable(tag + "security"))
            << meter << "Безопасность" << "reader password" << QStringList{"0.0.40.0.2.255/7"} << none;
        QTest::newRow(qPrintable(tag + "push setup"))
            << meter << "Настройка инициативного выхода" << "push event" << QStringList{"channel/2"} << none;
    }
    QTest::newRow("single-fw512: service functions")
        << single << "Сервисные функции" << "factory mode" << QStringList{"1.2.3.4.5.255/2"}
        << QStringList{"Вы уверены,что хотите выполнить переход в \"нормальный\" режим?"};
    QTest::newRow("three-v5: display")
        << three << "Настройка дисплея" << "display element" << QStringList{"0.0.21.0.1.255/3"} << none;
    // A cleared profile holds no row; every other profile keeps its rows.
    QTest::newRow("three-v5: resets, voltage journal")
        << three << "Сбросы" << "voltage journal" << QStringList{"0.0.99.98.0.255/7"}
        << QStringList{"Вы уверены, что хотите выполнить очистку журнала напряжений?"};
    QTest::newRow("single-fw512: resets, energy profile")
        << single << "Сбросы" << "energy profile" << QStringList{"1.0.99.1.0.255/7"}
        << QStringList{"Вы уверены, что хотите выполнить очистку профиля энергии(мощности)?"};
}

void tst_WholeProgramWrite::everySettingsPage()
{
    QFETCH(QString, meter);
    QFETCH(QString, page);
    QFETCH(QString, edit);
    QFETCH(QStringList, changed);
    QFETCH(QStringList, boxes);

    pushChannel.clear();
    ProgramFixture program;
    QVERIFY2(program.start(meter, configurator), qPrintable(program.error));
    MeterModel& model = program.meter()->model();
    if (edit == QLatin1String("clock"))
        model.clock().set(QDateTime::currentDateTime().addSecs(-600));

    const int before = program.results();
    QWidget* shown = program.open(page);
    QVERIFY2(shown, qPrintable(page));
    QTRY_VERIFY_WITH_TIMEOUT(program.idle(), 60000);
    QVERIFY2(program.boxes.texts.isEmpty(), qPrintable(program.boxes.texts.join("; ")));
    const bool readsAtOnce = dynamic_cast<TaskProducer*>(shown)->enableTask(0);
    if (readsAtOnce)
        QTRY_VERIFY_WITH_TIMEOUT(program.results() > before, 30000);

    const QMap<QString, QByteArray> meterBefore = settingsOf(model);
    const int written = program.results();
    program.boxes.answer = QMessageBox::Yes;
    this->edit(edit, shown, program);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(program.idle(), 60000);
    QVERIFY2(program.boxes.texts == boxes, qPrintable(program.boxes.texts.join(" | ")));
    if (edit != QLatin1String("nothing") && readsAtOnce)
        QTRY_VERIFY_WITH_TIMEOUT(program.results() > written, 30000);

    const QStringList moved = changedBetween(meterBefore, settingsOf(model));
    if (!pushChannel.isEmpty())
        changed.replaceInStrings("channel", pushChannel);
    if (edit == QLatin1String("clock"))
        QVERIFY(std::abs(model.clock().now().secsTo(QDateTime::currentDateTime())) <= 3);
    QCOMPARE(moved.join(", "), changed.join(", "));
}

void tst_WholeProgramWrite::clockShiftAnswerTroubled_data()
{
    QTest::addColumn<int>("lost");
    QTest::addColumn<int>("late"); // answers a wait and a second late; -1 none, 0 every one
    QTest::newRow("the first answer lost") << 1 << -1;
    QTest::newRow("every answer late") << 0 << 0;
}

// The smooth correction of a clock ten minutes behind, on a line that loses or delays the meter's
// answers to the shift: the meter shifts its clock once, the write is confirmed and the link stays.
void tst_WholeProgramWrite::clockShiftAnswerTroubled()
{
    QFETCH(int, lost);
    QFETCH(int, late);
    ProgramFixture program;
    openClockBehind(program);
    if (QTest::currentTestFailed())
        return;
    MeterModel& model = program.meter()->model();
    // Two seconds, the wait the fixture's settings give each answer, and one more.
    troubleAnswers(*program.meter(), 0xC7, lost, late >= 0 ? 3000 : 0, qMax(late, 0));
    model.clearRequests();
    writeWhenShown(program);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(program.boxes.texts.isEmpty(), qPrintable(program.boxes.texts.join(" | ")));
    QCOMPARE(servedRequests(model).filter(QStringLiteral("action")), QStringList{"action 0.0.1.0.0.255/6"});
    QVERIFY2(std::abs(model.clock().now().secsTo(QDateTime::currentDateTime())) <= 3,
             qPrintable(model.clock().now().toString()));
}

// The smooth correction answered in two segments, the second lost on every try: the meter has
// shifted its clock, once, and the one box names the answer that broke off, not a meter that did
// not answer.
void tst_WholeProgramWrite::clockShiftAnswerBrokenOff()
{
    ProgramFixture program;
    openClockBehind(program);
    if (QTest::currentTestFailed())
        return;
    MeterModel& model = program.meter()->model();
    ObjectFault longAnswer;
    longAnswer.operation = MeterModel::Invoke;
    longAnswer.returned = AxdrValue::bytes(AxdrValue::OctetString, QByteArray(200, 'x'));
    model.setFault(QStringLiteral("0.0.1.0.0.255"), 6, 0, longAnswer);
    // The write reads the clock first: the meter's third frame is the shift's second segment.
    LineFaultPlan plan;
    plan.replyFrame = 3;
    plan.replyFrameTimes = 10;
    program.meter()->setLineFaults(plan);
    model.clearRequests();
    writeWhenShown(program);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(servedRequests(model).filter(QStringLiteral("action")), QStringList{"action 0.0.1.0.0.255/6"});
    QCOMPARE(program.boxes.texts.size(), 1);
    const QString message = program.boxes.texts.first();
    QVERIFY2(message.contains(QStringLiteral(" — ответ прибора учета прервался")), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("не ответил")), qPrintable(message));
}

// The meter serves the voltage drop's SET and its TCP connection closes instead of the answer: the
// program sees the close at once, and its one box says what is known, that the link went before the
// meter's answer, not that the meter did not answer.
void tst_WholeProgramWrite::lineClosedBeforeAnswer()
{
    ProgramFixture program;
    QVERIFY2(program.start(QStringLiteral("single-fw512.json"), configurator), qPrintable(program.error));
    QWidget* page = program.open(QStringLiteral("Контроль параметров электрической сети"));
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(program.idle(), 60000);
    LineFaultPlan cut;
    cut.dropAtResponse = 1;
    program.meter()->setLineFaults(cut);
    program.meter()->model().clearRequests();
    edit(QStringLiteral("voltage drop"), page, program);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(program.window()->currentMeterState(), DeviceDisconnected, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!program.boxes.texts.isEmpty(), 10000);
    QCOMPARE(servedRequests(program.meter()->model()), QStringList{"set 1.0.12.31.0.255/2"});
    QCOMPARE(program.boxes.texts.size(), 1);
    const QString message = program.boxes.texts.first();
    QVERIFY2(message.contains(QStringLiteral("• Фиксация понижения напряжения: значение — связь прервана до ответа "
                                             "прибора учета")),
             qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("не ответил")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Запись прервана: связь с прибором учета потеряна.")), qPrintable(message));
}

void tst_WholeProgramWrite::edit(const QString& what, QWidget* page, ProgramFixture& program)
{
    QAction* write = program.window()->findChild<KRWriteAction*>();
    QVERIFY(write);
    if (what == QLatin1String("nothing")) {
        QVERIFY(!write->isEnabled());
        return;
    }
    if (what == QLatin1String("clock")) {
        auto* clock = qobject_cast<KRDateTimeWidget*>(page);
        QVERIFY(clock);
        // A set, not a shift: the meter is ten minutes behind.
        if (clock->smoothTimeCorrection->isChecked())
            click(clock->smoothTimeCorrection);
    } else if (what == QLatin1String("voltage drop")) {
        auto* limits = qobject_cast<KRControlElectricParametersWidget*>(page);
        QVERIFY(limits);
        KRDoubleNamedSpinBoxWidget* drop = limits->fixingDropVoltageWidget;
        switchOnAndType(drop->checkBox, drop->topSpinBox, int(drop->valueTop()) + 5);
    } else if (what == QLatin1String("power threshold")) {
        auto* load = qobject_cast<KRLoadControlWidget*>(page);
        QVERIFY(load);
        KRLimiterWidget* limiter = load->powerLimiter;
        switchOnAndType(limiter->onCheckBox, limiter->activeThresholdSpinBox,
                        int(limiter->valueActiveThreshold()) + 1000);
    } else if (what == QLatin1String("load profile period")) {
        auto* device = qobject_cast<KRDeviceParametersWidget*>(page);
        QVERIFY(device);
        choose(device->cbLoadProfile, device->cbLoadProfile->currentText() == "15" ? "30" : "15");
        // In factory mode the serial number goes out with every write and must be whole.
        if (!device->leSerialNumber->isReadOnly())
            type(device->leSerialNumber, device->leSerialNumber->text().leftJustified(13, '7', true));
    } else if (what == QLatin1String("reader password")) {
        auto* security = qobject_cast<KRSecurityWidget*>(page);
        QVERIFY(security);
        type(security->llsAuthorizationWidget->passwordEdit, "reader-2");
        type(security->llsAuthorizationWidget->confirmEdit, "reader-2");
    } else if (what == QLatin1String("push event")) {
        const int row = untickedRow(page, 1);
        QVERIFY(row >= 0);
        tickCell(page, row, 1);
        // The push setup object of the channel whose column that is.
        const QStringList headers{"RS-485", "Оптопорт", "И1", "И2"};
        const int channel = headers.indexOf(
            page->findChild<QTableView*>()->model()->headerData(1, Qt::Horizontal).toString());
        QVERIFY(channel >= 0);
        pushChannel = QStringLiteral("0.%1.25.9.0.255").arg(channel);
    } else if (what == QLatin1String("display element")) {
        const int row = untickedRow(page, 0);
        QVERIFY(row >= 0);
        tickCell(page, row, 0);
    } else if (what == QLatin1String("factory mode")) {
        click(page->findChild<QPushButton*>("pbRessetFactoryMode"));
        return;
    } else if (what == QLatin1String("voltage journal") || what == QLatin1String("energy profile")) {
        auto* group = page->findChild<QButtonGroup*>();
        QVERIFY(group);
        click(group->button(what == QLatin1String("energy profile") ? 1 : 4));
        return;
    } else {
        QFAIL(qPrintable("no such edit: " + what));
    }
    QVERIFY(write->isEnabled());
    write->trigger();
}

KORVANE_TEST(tst_WholeProgramWrite)
#include "tst_wholeprogramwrite.moc"
