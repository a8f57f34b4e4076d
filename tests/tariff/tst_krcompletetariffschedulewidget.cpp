// The tariff page: the write dialog's choices and what it says they do, the checks before a write
// with their warnings and what the dialog offers after them, what the box after a write says of a
// written calendar the meter has not made active, reader level, and the page against
// the simulated meter through the dispatcher: read, edit, write with and without activation, read
// back, and special days written alone to a meter whose passive calendar is empty.
#include "tariff/krcompletetariffschedulewidget.h"

#include "dispatch/abstracttask.h"
#include "tariff/krcolortablewidget.h"
#include "tariff/krschedulewidget.h"
#include "tariff/krspecialdayswidget.h"
#include "tariff/krtariffscheduletabwidget.h"
#include "tariff/krtariffschedulewidget.h"
#include "tariff/krweeklyscheduletablewidget.h"
#include "tariff/krwritetariffscheduledialog.h"
#include "tariff/tariffscheduleresult.h"
#include "tariff/tariffscheduletask.h"
#include "editortables.h"
#include "meterfixture.h"
#include "tariffsamples.h"

#include "tariffmessages.h"
#include "testregistry.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace tariffsamples;

namespace {

// Answers the next write dialog: `choose` sets its controls; `accept` false cancels it. The text
// that the dialog showed last goes to `effect`.
void answerWriteDialog(std::function<void(KRWriteTariffScheduleDialog*)> choose, bool accept, QString* effect)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, choose, accept, effect] {
        auto* dialog = qobject_cast<KRWriteTariffScheduleDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        choose(dialog);
        if (effect)
            *effect = dialog->effectText();
        accept ? dialog->accept() : dialog->reject();
        timer->deleteLater();
    });
    timer->start(10);
}

// passive: "off", "write", "activate" or "both".
std::function<void(KRWriteTariffScheduleDialog*)> choice(const QString& passive, bool specialDays)
{
    return [passive, specialDays](KRWriteTariffScheduleDialog* dialog) {
        dialog->writePassiveSchedule->setChecked(passive != QLatin1String("off"));
        if (passive == QLatin1String("write"))
            dialog->write->setChecked(true);
        else if (passive == QLatin1String("activate"))
            dialog->activation->setChecked(true);
        else if (passive == QLatin1String("both"))
            dialog->activationWrite->setChecked(true);
        dialog->writeSpecialDays->setChecked(specialDays);
    };
}

// What the dialog showed as it opened, before any choice.
struct DialogOffer
{
    bool passive = false;
    bool passiveOffered = false; // the check box can be ticked at all
    bool passiveWritable = false;
    bool activatable = false;
    bool writtenActivatable = false; // "Запись и Активация" is offered
    bool specialDays = false;
    bool specialDaysWritable = false;
    QString effect;
    QString refusal;
};

std::function<void(KRWriteTariffScheduleDialog*)> keepOffer(DialogOffer* offer)
{
    return [offer](KRWriteTariffScheduleDialog* dialog) {
        offer->passive = dialog->writePassiveSchedule->isChecked();
        offer->passiveOffered = dialog->writePassiveSchedule->isEnabled();
        offer->passiveWritable = dialog->write->isEnabled();
        offer->activatable = dialog->activation->isEnabledTo(dialog->groupBox);
        offer->writtenActivatable = dialog->activationWrite->isEnabledTo(dialog->groupBox);
        offer->specialDays = dialog->writeSpecialDays->isChecked();
        offer->specialDaysWritable = dialog->writeSpecialDays->isEnabled();
        offer->effect = dialog->effectText();
        offer->refusal = dialog->refusalText();
    };
}

// Answers every message box while it lives and keeps their texts.
struct BoxWatch
{
    BoxWatch()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->objectName() == QLatin1String("writtenBox"))
                return;
            texts << box->text();
            box->defaultButton()->click();
        });
        timer.start(10);
    }
    QTimer timer;
    QStringList texts;
};

TariffSchedule sound()
{
    TariffSchedule schedule;
    schedule.passive = passiveCalendar();
    schedule.specialDays = specialDays();
    return schedule;
}

// The sound schedule with faults joined by "+": "tariff", "week", "season", "special", "special every
// year", "same time", "empty" (passive calendar), "no seasons", "no switches" (day profiles without
// switching points).
TariffSchedule withFaults(const QString& faults)
{
    TariffSchedule schedule = sound();
    for (const QString& fault : faults.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        if (fault == QLatin1String("tariff"))
            schedule.passive.days[2].rows[0].tariff = 0;
        else if (fault == QLatin1String("week"))
            schedule.passive.weeks[QStringLiteral("Будни")].sunday = 0;
        else if (fault == QLatin1String("season"))
            schedule.passive.seasons[QStringLiteral("Лето")].weekName.clear();
        else if (fault == QLatin1String("special"))
            schedule.specialDays[0].dayId = 0;
        else if (fault == QLatin1String("special every year"))
            schedule.specialDays[1].dayId = 0;
        else if (fault == QLatin1String("same time"))
            schedule.passive.days[2].rows.append({QTime(0, 0), 1});
        else if (fault == QLatin1String("empty"))
            schedule.passive = PassiveSchedule();
        else if (fault == QLatin1String("no seasons"))
            schedule.passive.seasons.clear();
        else if (fault == QLatin1String("no switches")) {
            for (DailySchedule& day : schedule.passive.days)
                day.rows.clear();
        } else
            qFatal("unknown fault %s", qPrintable(fault));
    }
    return schedule;
}

TariffScheduleResult resultOf(const TariffSchedule& schedule)
{
    TariffScheduleResult result;
    result.schedule = schedule;
    return result;
}

// The page at the configurator level with the simulated meter behind the dispatcher.
struct PageOnMeter
{
    // Connects and shows the meter's schedule, as opening the page does.
    bool start()
    {
        return fixture.connectMeter(QStringLiteral("single-fw512.json"), 48) && run(page.task(0));
    }
    // Runs the page's task and shows the result that came back; false when none came.
    bool run(AbstractTask* task)
    {
        if (!task || !fixture.runTask(task) || !QTest::qWaitFor([this] { return !fixture.results.isEmpty(); }, 60000))
            return false;
        page.setResult(fixture.results.last());
        return true;
    }
    MeterFixture fixture;
    KRCompleteTariffScheduleWidget page{48};
};

// A calendar as the meter keeps it: switching points in time order, no colours.
Schedule asMeterKeepsIt(Schedule calendar)
{
    for (DailySchedule& day : calendar.days) {
        day.colorName.clear();
        std::sort(day.rows.begin(), day.rows.end(),
                  [](const RowDailySchedule& a, const RowDailySchedule& b) { return a.start < b.start; });
    }
    return calendar;
}

// How many fields a write's message names under each heading ("Не отправлено:", say).
QMap<QString, int> listedUnder(const QString& message)
{
    QMap<QString, int> counts;
    QString heading;
    for (const QString& line : message.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("• ")))
            ++counts[heading];
        else if (line.endsWith(QLatin1Char(':')))
            heading = line;
    }
    return counts;
}

} // namespace

class tst_KRCompleteTariffScheduleWidget : public QObject
{
    Q_OBJECT

private slots:
    void writeChoices_data();
    void writeChoices();
    void dialogSaysWhatHappens_data();
    void dialogSaysWhatHappens();
    void refusals_data();
    void refusals();
    void dialogOffersWhatCanBeWritten_data();
    void dialogOffersWhatCanBeWritten();
    void dialogRefusals_data();
    void dialogRefusals();
    void otherResultsIgnored();
    void writtenNotActive_data();
    void writtenNotActive();
    void readerLevel();
    void againstTheMeter();
    void refusedByTheMeter();
    void specialDaysAloneOnAnEmptyCalendar();
    void cutShort_data();
    void cutShort();
};

void tst_KRCompleteTariffScheduleWidget::writeChoices_data()
{
    QTest::addColumn<QString>("passive");
    QTest::addColumn<bool>("specialDays");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("task");  // 0: none

    QTest::newRow("only special days") << "off" << true << true << 61;
    QTest::newRow("nothing chosen") << "off" << false << true << 0;
    QTest::newRow("write") << "write" << false << true << 62;
    QTest::newRow("write with special days") << "write" << true << true << 63;
    QTest::newRow("activate") << "activate" << false << true << 64;
    QTest::newRow("activate with special days") << "activate" << true << true << 65;
    QTest::newRow("write and activate") << "both" << false << true << 66;
    QTest::newRow("everything") << "both" << true << true << 67;
    QTest::newRow("cancelled") << "both" << true << false << 0;
}

void tst_KRCompleteTariffScheduleWidget::writeChoices()
{
    QFETCH(QString, passive);
    QFETCH(bool, specialDays);
    QFETCH(bool, accept);
    QFETCH(int, task);
    KRCompleteTariffScheduleWidget page(48);
    QVERIFY(page.enableTask(0) && page.enableTask(1) && !page.enableTask(2));
    TariffScheduleResult result = resultOf(sound());
    page.setResult(&result);

    answerWriteDialog(choice(passive, specialDays), accept, nullptr);
    AbstractTask* made = page.task(1);
    QCOMPARE(made ? made->id() : 0, task);
    if (!made)
        return;
    auto* write = dynamic_cast<TariffScheduleWriteTask*>(made);
    QVERIFY(write);
    QCOMPARE(write->passive.calendarName, passiveCalendar().calendarName);
    QCOMPARE(write->passive.activationDate, QDate(2025, 7, 1));
    QCOMPARE(write->specialDays.size(), 3);
    QVERIFY(write->active.days.isEmpty());
}

void tst_KRCompleteTariffScheduleWidget::dialogSaysWhatHappens_data()
{
    QTest::addColumn<QString>("passive");
    QTest::addColumn<bool>("specialDays");
    QTest::addColumn<QDate>("activation");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("effect");

    const QDate today(2026, 12, 14);
    QTest::newRow("write, later activation")
        << "write" << true << today.addDays(20) << "Дата активации: 03.01.2027"
        << "Пассивное расписание будет записано; счетчик сделает его активным 03.01.2027 в 00:00:00.\n"
           "Особые дни будут записаны.";
    QTest::newRow("write, activation today")
        << "write" << false << today << "Дата активации: 14.12.2026 (не позже сегодняшней)"
        << "Пассивное расписание будет записано с датой активации 14.12.2026: эта дата уже наступила, "
           "счетчик сделает его активным сразу.\nОсобые дни не изменятся.";
    QTest::newRow("write without a date") << "write" << false << QDate() << "Дата активации: не задана"
                                          << "Пассивное расписание будет записано без даты активации: счетчик не "
                                             "сделает его активным сам.\nОсобые дни не изменятся.";
    QTest::newRow("activate") << "activate" << true << today << "Дата активации: 14.12.2026 (не позже сегодняшней)"
                              << "Пассивное расписание, уже записанное в счетчик, сразу станет активным.\n"
                                 "Особые дни будут записаны.";
    QTest::newRow("both") << "both" << false << today.addDays(1) << "Дата активации: 15.12.2026"
                          << "Пассивное расписание будет записано и сразу станет активным.\nОсобые дни не изменятся.";
    QTest::newRow("nothing") << "off" << false << today << "Дата активации: 14.12.2026 (не позже сегодняшней)"
                             << "Ничего не будет записано.";
}

void tst_KRCompleteTariffScheduleWidget::dialogSaysWhatHappens()
{
    QFETCH(QString, passive);
    QFETCH(bool, specialDays);
    QFETCH(QDate, activation);
    QFETCH(QString, label);
    QFETCH(QString, effect);
    KRWriteTariffScheduleDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Конфигуратор КОРВЕЙН"));
    dialog.setActivationDate(activation, QDate(2026, 12, 14));
    choice(passive, specialDays)(&dialog);
    QCOMPARE(dialog.effectText(), effect);
    bool labelShown = false;
    for (QLabel* shown : dialog.findChildren<QLabel*>())
        labelShown = labelShown || shown->text() == label;
    QVERIFY2(labelShown, qPrintable(label));
    // However many lines the explanation takes, nothing is squeezed.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (QWidget* part : dialog.findChildren<QWidget*>()) {
        auto* text = qobject_cast<QLabel*>(part);
        const int needed = text && text->wordWrap() ? text->heightForWidth(text->width())
                                                    : part->minimumSizeHint().height();
        QVERIFY2(!part->isVisible() || part->height() >= needed, part->metaObject()->className());
    }
    dialog.hide();
    // The choice of the passive calendar is kept while it is switched off and on.
    dialog.writePassiveSchedule->setChecked(false);
    QVERIFY(!dialog.groupBox->isEnabled());
    dialog.writePassiveSchedule->setChecked(true);
    QVERIFY(dialog.groupBox->isEnabled());
    if (passive != QLatin1String("off"))
        QCOMPARE(dialog.effectText(), effect);
}

void tst_KRCompleteTariffScheduleWidget::refusals_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("passive");
    QTest::addColumn<QString>("message");  // empty: the task is made

    QTest::newRow("row without tariff") << "tariff" << "write"
                                        << "\nНе выбран тариф для категории дня 2 и времени 00:00:00";
    QTest::newRow("tariff before the week's unchosen day") << "tariff+week" << "write"
                                                           << "\nНе выбран тариф для категории дня 2 и времени 00:00:00";
    // The page's own words, not the container's.
    QTest::newRow("week with an unchosen day") << "week"
                                               << "both"
                                               << "\nНеверно задана категория дней для недельного расписания \"Будни\"";
    QTest::newRow("season without a week") << "season" << "write"
                                           << "\nНе задано недельное расписание для сезонного расписания \"Лето\"";
    QTest::newRow("special day without a day") << "special" << "off" << "\nНе выбрана категория дня для даты \"01.01.2025\"";
    QTest::newRow("activation only skips the calendar checks") << "tariff" << "activate" << "";
    // It used to say "09.05.2000".
    QTest::newRow("special day of every year without a day") << "special every year" << "off"
                                                              << "\nНе выбрана категория дня для даты \"09.05\"";
    // Two presses of "+" in the switch table make two rows at 00:00; the container would refuse them.
    QTest::newRow("two switches at one time") << "same time" << "write"
                                              << "\nДва переключения категории дня 2 в одно время 00:00:00";
    // A new user's meter: the passive calendar is empty, the dialog's defaults write it.
    QTest::newRow("empty passive calendar") << "empty" << "write"
                                            << "\nВ пассивном расписании нет ни одного суточного расписания. "
                                               "Счетчик с таким расписанием остался бы без тарифов, оно не будет записано.";
    QTest::newRow("passive calendar without seasons") << "no seasons" << "both"
                                                      << "\nВ пассивном расписании нет ни одного сезонного расписания. "
                                                         "Счетчик с таким расписанием остался бы без тарифов, оно не будет записано.";
    // Written alone it may be completed later; made active at once it would leave the meter without tariffs.
    QTest::newRow("calendar without switches, written") << "no switches"
                                                        << "write"
                                                        << "";
    QTest::newRow("calendar without switches, written and activated")
        << "no switches"
        << "both"
        << "\nВ записываемом пассивном расписании нет ни одного суточного расписания с переключениями тарифов. "
           "Счетчик с таким активным расписанием остался бы без тарифов, запись с активацией не будет выполнена.";
}

void tst_KRCompleteTariffScheduleWidget::refusals()
{
    QFETCH(QString, fault);
    QFETCH(QString, passive);
    QFETCH(QString, message);
    KRCompleteTariffScheduleWidget page(48);
    TariffScheduleResult result = resultOf(withFaults(fault));
    page.setResult(&result);

    QString shown;
    if (!message.isEmpty())
        editortables::answerNextMessageBox(&shown);
    answerWriteDialog(choice(passive, true), true, nullptr);
    AbstractTask* made = page.task(1);
    QCOMPARE(shown, message);
    QCOMPARE(made == nullptr, !message.isEmpty());
}

void tst_KRCompleteTariffScheduleWidget::dialogOffersWhatCanBeWritten_data()
{
    QTest::addColumn<QString>("fault"); // of the calendar the meter holds, and the page shows
    QTest::addColumn<bool>("passive"); // offered to be written, and chosen as it opens
    QTest::addColumn<bool>("activatable"); // the calendar the meter holds may become the active one
    QTest::addColumn<bool>("writtenActivatable"); // the calendar on the page may be written and made active
    QTest::addColumn<bool>("specialDays");
    QTest::addColumn<QStringList>("effect"); // among the lines of what the dialog says will happen
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("task"); // with the dialog's choices as it opens; 0: none

    const QString calendar = QStringLiteral("Пассивное расписание нельзя записать.\n");
    const QString days = QStringLiteral("Особые дни нельзя записать.\n");
    const QString empty = QStringLiteral("В пассивном расписании нет ни одного суточного расписания. Счетчик с "
                                         "таким расписанием остался бы без тарифов, оно не будет записано.\n");
    const QString notActivated
        = QStringLiteral("Пассивное расписание счетчика нельзя активировать.\nВ пассивном расписании, которое хранит "
                         "счетчик, нет ни одного суточного расписания с переключениями тарифов. Счетчик с таким "
                         "активным расписанием остался бы без тарифов, активация не будет выполнена.");
    const QString unchanged = QStringLiteral("Пассивное расписание не изменится.");
    QTest::newRow("both can be written") << "" << true << true << true << true
                                         << QStringList{"Особые дни будут записаны."} << "" << 63;
    // A new user's meter: the passive calendar is empty, the dialog's defaults used to promise it,
    // and its activation used to empty the active calendar.
    QTest::newRow("empty passive calendar")
        << "empty" << false << false << false << true << QStringList{unchanged, "Особые дни будут записаны."}
        << calendar + empty + notActivated << 61;
    QTest::newRow("row without tariff") << "tariff" << false << true << false << true << QStringList{unchanged}
                                        << calendar + "Не выбран тариф для категории дня 2 и времени 00:00:00" << 61;
    QTest::newRow("week with an unchosen day")
        << "week" << false << true << false << true << QStringList{unchanged}
        << calendar + "Неверно задана категория дней для недельного расписания \"Будни\"" << 61;
    QTest::newRow("season without a week")
        << "season" << false << true << false << true << QStringList{unchanged}
        << calendar + "Не задано недельное расписание для сезонного расписания \"Лето\"" << 61;
    QTest::newRow("special day without a day")
        << "special" << true << true << true << false << QStringList{"Особые дни не изменятся."}
        << days + "Не выбрана категория дня для даты \"01.01.2025\"" << 62;
    QTest::newRow("neither") << "empty+special" << false << false << false << false
                             << QStringList{"Ничего не будет записано."}
                             << calendar + empty + notActivated + "\n" + days
                                    + "Не выбрана категория дня для даты \"01.01.2025\""
                             << 0;
    // Day profiles without switching points: the calendar may be written, but neither it nor the one
    // the meter holds (the same here) may become the active one.
    QTest::newRow("calendar without switches")
        << "no switches" << true << false << false << true << QStringList{"Особые дни будут записаны."}
        << notActivated
               + "\nПассивное расписание нельзя записать с активацией.\nВ записываемом пассивном расписании нет ни "
                 "одного суточного расписания с переключениями тарифов. Счетчик с таким активным расписанием "
                 "остался бы без тарифов, запись с активацией не будет выполнена."
        << 63;
}

void tst_KRCompleteTariffScheduleWidget::dialogOffersWhatCanBeWritten()
{
    QFETCH(QString, fault);
    QFETCH(bool, passive);
    QFETCH(bool, activatable);
    QFETCH(bool, writtenActivatable);
    QFETCH(bool, specialDays);
    QFETCH(QStringList, effect);
    QFETCH(QString, refusal);
    QFETCH(int, task);
    KRCompleteTariffScheduleWidget page(48);
    TariffScheduleResult result = resultOf(withFaults(fault));
    page.setResult(&result);

    BoxWatch boxes;
    DialogOffer offer;
    answerWriteDialog(keepOffer(&offer), true, nullptr);
    AbstractTask* made = page.task(1);
    // What the dialog offers is what goes out: no box after it drops a part it promised.
    QCOMPARE(boxes.texts, QStringList());
    QCOMPARE(made ? made->id() : 0, task);
    QCOMPARE(offer.passive, passive);
    QCOMPARE(offer.passiveWritable, passive);
    QCOMPARE(offer.activatable, activatable);
    QCOMPARE(offer.writtenActivatable, writtenActivatable);
    QCOMPARE(offer.passiveOffered, passive || activatable);
    QCOMPARE(offer.specialDays, specialDays);
    QCOMPARE(offer.specialDaysWritable, specialDays);
    const QStringList said = offer.effect.split(QLatin1Char('\n'));
    for (const QString& line : effect)
        QVERIFY2(said.contains(line), qPrintable(offer.effect));
    QCOMPARE(offer.refusal, refusal);
    if (passive)
        return;

    // A calendar that cannot be written can still be activated as the meter holds it, unless that
    // would leave the meter without tariffs: an activation chosen all the same is refused.
    DialogOffer activated;
    const auto keepActivated = keepOffer(&activated);
    answerWriteDialog(
        [keepActivated](KRWriteTariffScheduleDialog* dialog) {
            dialog->writePassiveSchedule->setChecked(true);
            dialog->activation->setChecked(true);
            keepActivated(dialog);
        },
        true, nullptr);
    made = page.task(1);
    if (!activatable) {
        QCOMPARE(made, nullptr);
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().contains(QStringLiteral("активация не будет выполнена")),
                 qPrintable(boxes.texts.first()));
        return;
    }
    QCOMPARE(boxes.texts, QStringList());
    QCOMPARE(made ? made->id() : 0, specialDays ? 65 : 64);
    QVERIFY2(activated.effect.startsWith(QStringLiteral("Пассивное расписание, уже записанное в счетчик, сразу станет "
                                                        "активным.")),
             qPrintable(activated.effect));
}

// The dialog's choices as the refusals leave them: what cannot be done is neither chosen nor
// offered; writing with activation goes with the write and with the written calendar's activation.
void tst_KRCompleteTariffScheduleWidget::dialogRefusals_data()
{
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("activatable");        // the meter's calendar
    QTest::addColumn<bool>("writtenActivatable"); // the calendar written
    QTest::addColumn<QString>("before");          // chosen before the refusals came
    QTest::addColumn<QString>("chosen");          // what becomes of it
    QTest::addColumn<QString>("offered");         // the choices enabled once the check box is ticked

    QTest::newRow("everything") << true << true << true << "activate"
                                << "activate"
                                << "write activate both";
    QTest::newRow("no activation of the meter's calendar") << true << false << true << "activate"
                                                           << "write"
                                                           << "write both";
    QTest::newRow("no write") << false << true << true << "activate"
                              << "activate"
                              << "activate";
    QTest::newRow("neither") << false << false << true << "activate"
                             << "off"
                             << "";
    QTest::newRow("no activation of the written calendar") << true << true << false << "both"
                                                           << "write"
                                                           << "write activate";
    QTest::newRow("no activation of the written calendar, the meter's chosen") << true << true << false << "activate"
                                                                               << "activate"
                                                                               << "write activate";
    QTest::newRow("no activation of either calendar") << true << false << false << "both"
                                                      << "write"
                                                      << "write";
}

void tst_KRCompleteTariffScheduleWidget::dialogRefusals()
{
    QFETCH(bool, writable);
    QFETCH(bool, activatable);
    QFETCH(bool, writtenActivatable);
    QFETCH(QString, before);
    QFETCH(QString, chosen);
    QFETCH(QString, offered);
    KRWriteTariffScheduleDialog dialog;
    (before == QLatin1String("both") ? dialog.activationWrite : dialog.activation)->setChecked(true);
    dialog.setRefusals(writable ? QString() : QStringLiteral("write refused"), QString(),
                       activatable ? QString() : QStringLiteral("activation refused"),
                       writtenActivatable ? QString() : QStringLiteral("written activation refused"));
    KRTariffScheduleWriteParameters parameters;
    dialog.writeParameters(parameters);
    const QStringList modes{"off", "write", "activate", "both"};
    QCOMPARE(modes.value(parameters.mode), chosen);

    dialog.writePassiveSchedule->setChecked(true);
    QStringList enabled;
    if (dialog.writePassiveSchedule->isEnabled()) {
        if (dialog.write->isEnabled())
            enabled << "write";
        if (dialog.activation->isEnabled())
            enabled << "activate";
        if (dialog.activationWrite->isEnabled())
            enabled << "both";
    }
    QCOMPARE(enabled.join(QLatin1Char(' ')), offered);
    QCOMPARE(dialog.refusalText().contains(QStringLiteral("write refused")), !writable);
    QCOMPARE(dialog.refusalText().contains(QStringLiteral("Пассивное расписание счетчика нельзя активировать.\n"
                                                          "activation refused")),
             !activatable);
    // Said only where the write itself is offered.
    QCOMPARE(dialog.refusalText().contains(QStringLiteral("Пассивное расписание нельзя записать с активацией.\n"
                                                          "written activation refused")),
             writable && !writtenActivatable);
}

void tst_KRCompleteTariffScheduleWidget::otherResultsIgnored()
{
    KRCompleteTariffScheduleWidget page(48);
    TariffScheduleResult result = resultOf(sound());
    page.setResult(&result);
    AbstractTask* read = page.task(0);
    QCOMPARE(read->id(), 60);
    AbstractResult other;
    page.setResult(&other);
    page.setResult(nullptr);
    QCOMPARE(page.scheduleWidget()->tabs()->passivePage()->nameField()->text(), passiveCalendar().calendarName);
    QCOMPARE(page.task(7), nullptr);
}

// The box after a write the meter took. Where the meter's reads after it show the written calendar
// not active, the box says so and why; an activation date still to come by the meter's clock only
// where it has come by the computer's, for which the write dialog promised the calendar active at once.
void tst_KRCompleteTariffScheduleWidget::writtenNotActive_data()
{
    using Pending = TariffScheduleResult::PendingActivation;
    QTest::addColumn<int>("pending");
    QTest::addColumn<int>("dateDays");        // the activation date from the computer's date
    QTest::addColumn<QString>("passiveLine"); // %1 the activation date, %2 the meter's time

    const QString written = QStringLiteral("Пассивное расписание записано в счетчик.");
    const QString toCome = passiveWrittenTimeToCome();
    const QString notCarriedOut = passiveWrittenNotCarriedOut();
    QTest::newRow("made active") << int(Pending::None) << 0 << written;
    QTest::newRow("to come by the meter's clock, come today by the computer's")
        << int(Pending::TimeToCome) << 0 << toCome;
    QTest::newRow("to come by the meter's clock, past by the computer's") << int(Pending::TimeToCome) << -30 << toCome;
    QTest::newRow("to come by both clocks") << int(Pending::TimeToCome) << 30 << written;
    QTest::newRow("come, not acted on") << int(Pending::NotCarriedOut) << 0 << notCarriedOut;
    QTest::newRow("come by the meter's clock only, not acted on") << int(Pending::NotCarriedOut) << 30 << notCarriedOut;
}

void tst_KRCompleteTariffScheduleWidget::writtenNotActive()
{
    QFETCH(int, pending);
    QFETCH(int, dateDays);
    QFETCH(QString, passiveLine);
    KRCompleteTariffScheduleWidget page(48);
    TariffScheduleResult read = resultOf(sound());
    page.setResult(&read);

    TariffScheduleResult result = resultOf(sound());
    const QDate date = QDate::currentDate().addDays(dateDays);
    result.schedule.passive.activationDate = date;
    result.writeMask = TariffScheduleWriteTask::WritePassive | TariffScheduleWriteTask::WriteSpecialDays;
    result.takenMask = result.writeMask;
    result.pendingActivation = TariffScheduleResult::PendingActivation(pending);
    const QDateTime meterTime(QDate::currentDate().addDays(-60), QTime(9, 5, 7));
    if (result.pendingActivation == TariffScheduleResult::PendingActivation::TimeToCome)
        result.meterTime = meterTime;
    page.setResult(&result);
    auto* box = page.findChild<QMessageBox*>(QStringLiteral("writtenBox"));
    QVERIFY(box);
    const QString dateText = date.toString(QStringLiteral("dd.MM.yyyy"));
    if (passiveLine.contains(QLatin1String("%2")))
        passiveLine = passiveLine.arg(dateText, meterTime.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    else if (passiveLine.contains(QLatin1String("%1")))
        passiveLine = passiveLine.arg(dateText);
    QCOMPARE(box->text(), passiveLine + QStringLiteral("\nОсобые дни записаны в счетчик."));
    box->close();
}

void tst_KRCompleteTariffScheduleWidget::readerLevel()
{
    KRCompleteTariffScheduleWidget page(32);
    TariffScheduleResult result = resultOf(sound());
    page.setResult(&result);
    KRTariffScheduleTabWidget* tabs = page.scheduleWidget()->tabs();
    QVERIFY(tabs->passivePage()->nameField()->isReadOnly());
    QVERIFY(tabs->passivePage()->activationField()->isReadOnly());
    QVERIFY(!(tabs->passivePage()->dayTable()->model()->index(0, 1).flags() & Qt::ItemIsEditable));
    for (QPushButton* button : tabs->passivePage()->findChildren<QPushButton*>()) {
        const bool save = button->toolTip() == QStringLiteral("Сохранить тарифное расписание");
        QVERIFY2(button->isEnabled() == save, qPrintable(button->toolTip()));
    }
    for (QPushButton* button : tabs->specialDaysPage()->findChildren<QPushButton*>())
        QVERIFY2(!button->isEnabled(), qPrintable(button->toolTip()));
}

void tst_KRCompleteTariffScheduleWidget::againstTheMeter()
{
    PageOnMeter meter;
    QVERIFY(meter.start());
    MeterFixture& fixture = meter.fixture;
    KRCompleteTariffScheduleWidget& page = meter.page;
    auto run = [&meter](AbstractTask* task) { return meter.run(task); };
    KRTariffScheduleTabWidget* tabs = page.scheduleWidget()->tabs();
    KRTariffScheduleWidget* passive = tabs->passivePage();
    QCOMPARE(tabs->activePage()->nameField()->text(), QStringLiteral("1"));

    // Edit the passive calendar: the sample, then a name typed alone.
    passive->setSchedule(&static_cast<const Schedule&>(passiveCalendar()));
    passive->activationField()->setDate(QDate(2030, 1, 1));
    passive->nameField()->clear();
    QTest::keyClicks(passive->nameField(), QStringLiteral("Spring"));
    QString effect;
    answerWriteDialog(choice(QStringLiteral("write"), false), true, &effect);
    QVERIFY(run(page.task(1)));
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join(QLatin1Char('\n'))));
    QVERIFY2(effect.contains(QStringLiteral("01.01.2030")), qPrintable(effect));
    // The user is told that the write is done.
    auto* written = page.findChild<QMessageBox*>(QStringLiteral("writtenBox"));
    QVERIFY(written);
    QCOMPARE(written->text(), QStringLiteral("Пассивное расписание записано в счетчик."));
    written->close();
    // The page shows what the meter holds now.
    QCOMPARE(passive->nameField()->text(), QStringLiteral("Spring"));
    QCOMPARE(passive->activationField()->date(), QDate(2030, 1, 1));
    QCOMPARE(tabs->activePage()->nameField()->text(), QStringLiteral("1"));
    TariffSchedule shown;
    page.scheduleWidget()->currentSchedule(shown);
    QCOMPARE(shown.passive.days.keys(), passiveCalendar().days.keys());
    QCOMPARE(shown.passive.weeks.keys(), passiveCalendar().weeks.keys());

    // Activation: the active page now shows the calendar just written, re-read from the meter.
    answerWriteDialog(choice(QStringLiteral("activate"), false), true, nullptr);
    QVERIFY(run(page.task(1)));
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join(QLatin1Char('\n'))));
    QCOMPARE(tabs->activePage()->nameField()->text(), QStringLiteral("Spring"));
    QCOMPARE(tabs->activePage()->weekTable()->model()->rowCount(), passiveCalendar().weeks.size());

    // Special days alone.
    QList<SpecialDay> days{{QDate(2031, 5, 1), 2, false}};
    tabs->specialDaysPage()->setSpecialDays(days);
    answerWriteDialog(choice(QStringLiteral("off"), true), true, nullptr);
    QVERIFY(run(page.task(1)));
    page.scheduleWidget()->currentSchedule(shown);
    QCOMPARE(shown.specialDays.size(), 1);
    QCOMPARE(shown.specialDays.first().date, QDate(2031, 5, 1));
    QCOMPARE(shown.specialDays.first().dayId, 2);
    fixture.disconnectMeter();
}

void tst_KRCompleteTariffScheduleWidget::refusedByTheMeter()
{
    PageOnMeter meter;
    QVERIFY(meter.start());
    MeterFixture& fixture = meter.fixture;
    KRCompleteTariffScheduleWidget& page = meter.page;
    auto run = [&meter](AbstractTask* task) { return meter.run(task); };
    KRTariffScheduleWidget* passive = page.scheduleWidget()->tabs()->passivePage();
    passive->setSchedule(&static_cast<const Schedule&>(passiveCalendar()));
    ObjectFault refused;
    refused.result = MeterModel::ReadWriteDenied;
    fixture.server->model().setFault(QStringLiteral("0.0.13.0.0.255"), 7, 48, refused);

    answerWriteDialog(choice(QStringLiteral("write"), false), true, nullptr);
    QVERIFY(run(page.task(1)));
    QVERIFY(!fixture.errors.isEmpty());
    // The meter took the name and refused the seasons; the editor keeps what the user made, which is
    // still to be written, and tells no success.
    TariffSchedule shown;
    page.scheduleWidget()->currentSchedule(shown);
    PassiveSchedule expected = passiveCalendar();
    for (auto day = expected.days.begin(); day != expected.days.end(); ++day)
        day->colorName = shown.passive.days.value(day.key()).colorName;
    QString difference;
    QVERIFY2(sameCalendar(shown.passive, expected, difference), qPrintable(difference));
    QVERIFY(!page.findChild<QMessageBox*>(QStringLiteral("writtenBox")));
    fixture.disconnectMeter();
}

// The shipped meter's passive calendar is empty: the dialog's defaults write the edited special
// days alone, say so before OK, and the meter holds them afterwards.
void tst_KRCompleteTariffScheduleWidget::specialDaysAloneOnAnEmptyCalendar()
{
    PageOnMeter meter;
    QVERIFY(meter.start());
    MeterFixture& fixture = meter.fixture;
    KRCompleteTariffScheduleWidget& page = meter.page;
    KRTariffScheduleTabWidget* tabs = page.scheduleWidget()->tabs();
    TariffSchedule shown;
    page.scheduleWidget()->currentSchedule(shown);
    QVERIFY(shown.passive.days.isEmpty());
    const QByteArray passiveDays = fixture.meterBytes(QStringLiteral("0.0.13.0.0.255"), 9);
    tabs->specialDaysPage()->setSpecialDays(specialDays());

    BoxWatch boxes;
    DialogOffer offer;
    answerWriteDialog(keepOffer(&offer), true, nullptr);
    QVERIFY(meter.run(page.task(1)));
    QCOMPARE(boxes.texts, QStringList());
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join(QLatin1Char('\n'))));
    QCOMPARE(offer.effect, QStringLiteral("Пассивное расписание не изменится.\nОсобые дни будут записаны."));
    QVERIFY2(offer.refusal.contains(QStringLiteral("нет ни одного суточного расписания")), qPrintable(offer.refusal));
    QCOMPARE(fixture.writes().size(), 1);
    QVERIFY2(fixture.writes().first().startsWith(QStringLiteral("set 0.0.11.0.0.255/2 ")),
             qPrintable(fixture.writes().first()));
    QCOMPARE(fixture.meterBytes(QStringLiteral("0.0.13.0.0.255"), 9), passiveDays);
    auto* written = page.findChild<QMessageBox*>(QStringLiteral("writtenBox"));
    QVERIFY(written);
    QCOMPARE(written->text(), QStringLiteral("Особые дни записаны в счетчик."));
    written->close();
    // The page shows the special days as the meter returned them.
    page.scheduleWidget()->currentSchedule(shown);
    QString difference;
    QVERIFY2(sameSpecialDays(shown.specialDays, specialDays(), difference), qPrintable(difference));
    QVERIFY(shown.passive.days.isEmpty());
    fixture.disconnectMeter();
}

// A write of the passive calendar (name, seasons, weeks, days, activation) and the special days cut
// short: the line lost at the read-back after all six writes, the line lost after the name and the
// seasons, a Stop while the seasons' answer is awaited. The editor keeps everything the user made;
// what the meter took counts as the meter's, the rest stays an unwritten edit; the message lists
// each write under what became of it; the same write made again stores everything.
void tst_KRCompleteTariffScheduleWidget::cutShort_data()
{
    QTest::addColumn<int>("cut");
    QTest::addColumn<QString>("lead");
    QTest::addColumn<int>("taken");
    QTest::newRow("line lost at the read-back after every write") << 0 << "Все значения записаны" << 6;
    QTest::newRow("line lost after the name and the seasons") << 1 << "Ошибка записи данных" << 2;
    QTest::newRow("Stop while the seasons' answer is awaited") << 2 << "Запись остановлена" << 2;
}

void tst_KRCompleteTariffScheduleWidget::cutShort()
{
    QFETCH(int, cut);
    QFETCH(QString, lead);
    QFETCH(int, taken);
    const bool lost = cut != 2;
    PageOnMeter meter;
    QVERIFY(meter.start());
    MeterFixture& fixture = meter.fixture;
    KRCompleteTariffScheduleWidget& page = meter.page;
    KRTariffScheduleTabWidget* tabs = page.scheduleWidget()->tabs();
    const QString calendarName = QStringLiteral("0.0.13.0.0.255");
    const QString specialDaysName = QStringLiteral("0.0.11.0.0.255");
    // In the order they are written: passive name, seasons, weeks, days, activation; special days.
    const QList<QPair<QString, int>> attributes{{calendarName, 6}, {calendarName, 7}, {calendarName, 8},
                                                {calendarName, 9}, {calendarName, 10}, {specialDaysName, 2}};
    QList<QByteArray> before;
    for (const auto& attribute : attributes)
        before << fixture.meterBytes(attribute.first, attribute.second);

    tabs->passivePage()->setSchedule(&static_cast<const Schedule&>(passiveCalendar()));
    tabs->passivePage()->nameField()->clear();
    QTest::keyClicks(tabs->passivePage()->nameField(), QStringLiteral("Summer-2"));
    tabs->specialDaysPage()->setSpecialDays({{QDate(2031, 5, 1), 2, false},
                                             {QDate(2031, 5, 9), 2, false},
                                             {QDate(2031, 6, 12), 1, false},
                                             {QDate(2031, 11, 4), 1, false}});
    TariffSchedule typed;
    page.scheduleWidget()->currentSchedule(typed);

    // The window hands every result to the page as it comes.
    const auto toPage = [&page](AbstractResult* result) { page.setResult(result); };
    QObject::connect(fixture.manager.get(), &KRDLMSContainerManager::pushResult, &page, toPage);
    if (cut == 0)
        fixture.cutLineAtRequest(7);
    else if (cut == 1)
        fixture.cutLineAtRequest(3);
    else
        fixture.holdRepliesFrom(2);
    answerWriteDialog(choice(QStringLiteral("write"), true), true, nullptr);
    fixture.startTask(page.task(1));
    if (cut == 2) {
        QTRY_VERIFY_WITH_TIMEOUT(fixture.writes().size() == 2 && fixture.shownState() == DeviceWriting, 20000);
        fixture.stop();
        fixture.releaseHeldReplies();
    }
    QCOMPARE(fixture.waitTaskEnd(), !lost);

    // The editor holds what the user made; it is unwritten where the meter did not take it.
    TariffSchedule shown;
    page.scheduleWidget()->currentSchedule(shown);
    QString difference;
    const Schedule typedPassive = asMeterKeepsIt(typed.passive);
    QVERIFY2(sameCalendar(asMeterKeepsIt(shown.passive), typedPassive, difference), qPrintable(difference));
    QVERIFY2(sameSpecialDays(shown.specialDays, typed.specialDays, difference), qPrintable(difference));
    bool passiveUnwritten = false;
    bool specialDaysUnwritten = false;
    page.hasUnwrittenEdits(&passiveUnwritten, &specialDaysUnwritten);
    QCOMPARE(passiveUnwritten, taken < 5);
    QCOMPARE(specialDaysUnwritten, taken < 6);
    for (int i = 0; i < attributes.size(); ++i)
        QCOMPARE(fixture.meterBytes(attributes[i].first, attributes[i].second) != before[i], i < taken);
    // The write's one message tells what became of it, also where the meter took every write: the
    // page adds no box of its own beside it.
    QVERIFY(!page.findChild<QMessageBox*>(QStringLiteral("writtenBox")));

    const QStringList messages = fixture.errors;
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith(lead), qPrintable(messages.first()));
    const QMap<QString, int> listed = listedUnder(messages.first());
    if (cut == 0)
        QCOMPARE(listed, (QMap<QString, int>{{QStringLiteral("Записано, но не проверено чтением:"), 6}}));
    else if (cut == 1)
        QCOMPARE(listed, (QMap<QString, int>{{QStringLiteral("Записано, но не проверено чтением:"), 2},
                                             {QStringLiteral("Не подтверждено:"), 1},
                                             {QStringLiteral("Не отправлено:"), 3}}));
    else
        QCOMPARE(listed, (QMap<QString, int>{{QStringLiteral("Не отправлено:"), 4}}));
    QCOMPARE(messages.first().contains(QStringLiteral("связь с прибором учета потеряна")), lost);

    // The same write with the line back stores everything.
    fixture.clearFaults();
    if (lost) {
        QVERIFY(fixture.reconnectMeter());
        QObject::connect(fixture.manager.get(), &KRDLMSContainerManager::pushResult, &page, toPage);
    }
    answerWriteDialog(choice(QStringLiteral("write"), true), true, nullptr);
    fixture.startTask(page.task(1));
    QVERIFY(fixture.waitTaskEnd());
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join(QLatin1Char('\n'))));
    QVERIFY(!page.hasUnwrittenEdits());
    for (int i = 0; i < attributes.size(); ++i)
        QVERIFY(fixture.meterBytes(attributes[i].first, attributes[i].second) != before[i]);
    page.scheduleWidget()->currentSchedule(shown);
    QVERIFY2(sameCalendar(asMeterKeepsIt(shown.passive), typedPassive, difference), qPrintable(difference));
    fixture.disconnectMeter();
}

KORVANE_TEST(tst_KRCompleteTariffScheduleWidget)
#include "tst_krcompletetariffschedulewidget.moc"
