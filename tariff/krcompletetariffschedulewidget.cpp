/*
 * Builds the tariff page: a scroll area whose contents hold the schedule editor, pushed to the top
 * left by spacers. It hands the dispatcher tasks: mode 0 is a read, and mode 1 is a write whose
 * parts come from the write dialog and must pass the schedule checks. Results come back through
 * setResult. meterSchedule keeps the last schedule the meter gave, and tab marking, the save offer
 * and holding edits over a reconnect all compare the editor against it. cutWrite and resuming
 * carry a cut-short write across a reconnect: writes are refused while resuming, and the next
 * reading keeps the user's edits.
 */
#include "tariff/krcompletetariffschedulewidget.h"

#include "dispatch/abstracttask.h"
#include "tariff/krschedulewidget.h"
#include "tariff/krspecialdayswidget.h"
#include "tariff/krtariffscheduletabwidget.h"
#include "tariff/krtariffschedulewidget.h"
#include "tariff/krwritetariffscheduledialog.h"
#include "tariff/schedulecheck.h"
#include "tariff/tariffscheduleresult.h"
#include "tariff/tariffscheduletask.h"
#include "widgets/krmessagebox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Only this exact value edits; every other level, higher ones included, makes the editor
// read-only.
constexpr int configuratorLevel = 48;

// The selectors with #names apply only to child widgets that carry those object names.
const char* const pageStyle =
    "QTableView{border-style: solid; border-width: 1px; border-radius: 2px; border-color: #D1D1D1;}"
    "QTableView::item:selected:active{background: #F1F1F1;border: 1px solid transparent;selection-color: black;}"
    "QHeaderView{border-style: none;}"
    "QWidget#Base{background-color: white;border: 1px solid #B1B1B1; border-radius: 2px;}"
    "QTableView#Calendar{border: none;gridline-color: white;border-right: 1px solid white;}"
    "QHeaderView#CalendarHeader::section:horizontal{border: none;background-color: white;border-bottom: 1px solid #5E35A6;}"
    "QTimeEdit#Delegate{background-color: #F0F0F0;}"
    "QDateEdit#CalendarDelegate{background: #F1F1F1;border: none;}"
    "QDateEdit#CalendarDelegate::down-arrow{background: #F1F1F1;image: url(:/resources/images/Arrow.png);}"
    "QDateEdit::drop-down{border: none;}";

} // namespace

KRCompleteTariffScheduleWidget::KRCompleteTariffScheduleWidget(int accessLevel, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KRCompleteTariffScheduleWidget"));
    resize(1142, 592);
    setWindowTitle(QStringLiteral("Form"));
    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    editor = new KRScheduleWidget(contents);
    editor->setObjectName(QStringLiteral("scheduleWidget"));
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(editor);
    column->addSpacerItem(new QSpacerItem(20, 1, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* row = new QHBoxLayout;
    row->addLayout(column);
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* contentsLayout = new QGridLayout(contents);
    // Keeps the layout's default left, top and right margins and drops only the bottom one.
    contentsLayout->setContentsMargins(contentsLayout->contentsMargins().left(), contentsLayout->contentsMargins().top(),
                                       contentsLayout->contentsMargins().right(), 0);
    contentsLayout->addLayout(row, 0, 0);
    scrollArea->setWidget(contents);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollArea, 0, 0);

    setStyleSheet(QString::fromLatin1(pageStyle));
    if (accessLevel != configuratorLevel)
        editor->setReadOnly(true);
    // Each scroll step makes the page relayout through updateWindow.
    connect(scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &KRCompleteTariffScheduleWidget::updateWindow);
    // Any change in the editor's tabs re-marks which parts differ from the meter.
    connect(editor->tabs(), &KRTariffScheduleTabWidget::scheduleChanged, this,
            &KRCompleteTariffScheduleWidget::markUnwrittenEdits);
}

KRCompleteTariffScheduleWidget::~KRCompleteTariffScheduleWidget() = default;

void KRCompleteTariffScheduleWidget::updateWindow()
{
    const QSize size = this->size();
    // Resizing to the unchanged size would do nothing, so the width first shrinks by one pixel and
    // is then restored, which forces a relayout.
    resize(size.width() - 1, size.height());
    resize(size);
}

bool KRCompleteTariffScheduleWidget::enableTask(int mode)
{
    // Reads are always allowed. Writes are refused while a cut write is being resumed. Any other
    // mode is refused.
    return mode == 0 || (mode == 1 && !resuming);
}

void KRCompleteTariffScheduleWidget::setResult(AbstractResult* result)
{
    // Results of any other type are ignored, and nothing is cleared.
    const auto* schedule = dynamic_cast<TariffScheduleResult*>(result);
    if (!schedule)
        return;
    currentTaskClear();
    TariffSchedule typed;
    // The typed schedule and the edited parts are taken before meterSchedule is replaced, since
    // hasUnwrittenEdits compares against it.
    editor->currentSchedule(typed);
    bool passiveEdited = false;
    bool specialDaysEdited = false;
    hasUnwrittenEdits(&passiveEdited, &specialDaysEdited);
    // What the meter holds, as read or as it took a write: edits are told apart from it.
    meterSchedule = schedule->schedule;
    // `resuming` is used up by this one result.
    const bool resumed = resuming;
    resuming = false;
    // If the result carries a non-empty write part, cutWrite becomes true. It stays true across
    // the reading that resumes a cut write and is cleared by any other result. For example, a
    // resumed reading with cutWrite true and an empty write part leaves it true, while a plain
    // reading sets it false.
    cutWrite = !schedule->write.isEmpty() || (resumed && cutWrite);

    // A reading shows the meter. After a write only a part the meter took follows the meter; every
    // other edit stays as the user made it, and so do all of them on the reading that resumes a cut
    // write. The active calendar, which nobody edits, always follows the meter: after an activation
    // it shows the new one.
    TariffSchedule shown = schedule->schedule;
    if (resumed || schedule->writeMask != 0) {
        // On a resumed reading nothing counts as taken, so every edited part stays. For example,
        // if a write asked for both parts but the meter took only WritePassive, the passive
        // calendar shows the meter and edited special days stay as typed.
        const int taken = resumed ? 0 : schedule->takenMask;
        if (passiveEdited && !(taken & TariffScheduleWriteTask::WritePassive))
            shown.passive = typed.passive;
        if (specialDaysEdited && !(taken & TariffScheduleWriteTask::WriteSpecialDays))
            shown.specialDays = typed.specialDays;
    }
    editor->setCurrentSchedule(shown);
    // Marking comes after the editor is refilled, so the tabs compare the new view with the new
    // meterSchedule.
    markUnwrittenEdits();
    // The write's own message, where there is one, says what became of it; else everything went
    // through and this says so.
    if (schedule->writeMask != 0 && !schedule->write.told())
        tellWritten(schedule->writeMask & schedule->takenMask, *schedule);
}

bool KRCompleteTariffScheduleWidget::hasUnwrittenEdits(bool* passive, bool* specialDays) const
{
    TariffSchedule edited;
    editor->currentSchedule(edited);
    // A changed activation date counts as an edit alongside sameForMeter's verdict.
    const bool passiveEdited = !sameForMeter(edited.passive, meterSchedule.passive)
        || edited.passive.activationDate != meterSchedule.passive.activationDate;
    const bool specialDaysEdited = !sameForMeter(edited.specialDays, meterSchedule.specialDays);
    // Either pointer may be null when the caller needs only the overall answer.
    if (passive)
        *passive = passiveEdited;
    if (specialDays)
        *specialDays = specialDaysEdited;
    return passiveEdited || specialDaysEdited;
}

void KRCompleteTariffScheduleWidget::markUnwrittenEdits()
{
    bool passive = false;
    bool specialDays = false;
    hasUnwrittenEdits(&passive, &specialDays);
    editor->tabs()->markChanged(passive, specialDays);
}

bool KRCompleteTariffScheduleWidget::holdsUnwrittenEdits() const
{
    // Edits are held only after a cut write and only while some part still differs.
    return cutWrite && hasUnwrittenEdits();
}

void KRCompleteTariffScheduleWidget::resumeAfterReconnect()
{
    // If the last write was not cut, this clears `resuming` rather than setting it.
    resuming = cutWrite;
}

void KRCompleteTariffScheduleWidget::offerToSaveEdits(const QString& reason)
{
    bool passive = false;
    bool specialDays = false;
    // Nothing is asked when no part differs from the meter.
    if (!hasUnwrittenEdits(&passive, &specialDays))
        return;
    KRMessageBox box(QMessageBox::Question, QString(),
                     reason + QLatin1Char('\n')
                         + tr("Изменения тарифного расписания не записаны в счетчик. Сохранить их в файл, чтобы "
                              "не потерять?"),
                     QMessageBox::Yes | QMessageBox::No, this,
                     Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                         | Qt::WindowCloseButtonHint);
    box.setDefaultButton(QMessageBox::Yes);
    if (box.exec() != QMessageBox::Yes)
        return;
    // Only the parts that differ are saved, each through its own page's save.
    if (passive)
        editor->tabs()->passivePage()->save();
    if (specialDays)
        editor->tabs()->specialDaysPage()->save();
}

void KRCompleteTariffScheduleWidget::tellWritten(int mask, const TariffScheduleResult& written)
{
    // With no written part, no message appears.
    if (mask == 0)
        return;
    QStringList lines;
    if (mask & TariffScheduleWriteTask::WritePassive)
        lines << passiveWrittenText(written);
    if (mask & TariffScheduleWriteTask::Activate)
        lines << tr("Пассивное расписание стало активным.");
    if (mask & TariffScheduleWriteTask::WriteSpecialDays)
        lines << tr("Особые дни записаны в счетчик.");
    auto* box = new KRMessageBox(QMessageBox::Information, QString(), lines.join(QLatin1Char('\n')), QMessageBox::Ok,
                                 this, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                                           | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    box->setObjectName(QStringLiteral("writtenBox"));
    // open() returns at once, so the box deletes itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Not exec(): the result arrives from the dispatcher, which must not wait for the user.
    box->open();
}

// Where the meter's reads after the write show the written calendar not active, the user hears
// why. A date still to come by the meter's clock is news only where the write dialog called it come
// by the computer's, and so promised the calendar active at once.
QString KRCompleteTariffScheduleWidget::passiveWrittenText(const TariffScheduleResult& written)
{
    const QString date = written.schedule.passive.activationDate.toString(QStringLiteral("dd.MM.yyyy"));
    switch (written.pendingActivation) {
    case TariffScheduleResult::PendingActivation::TimeToCome:
        // This case is reported only when the date has come by the computer's clock; for example,
        // a date of today while the meter's clock is still on yesterday. A later date falls
        // through to the plain text.
        if (written.schedule.passive.activationDate <= QDate::currentDate())
            return tr("Пассивное расписание записано в счетчик, но еще не активно: дата активации %1 по часам "
                      "счетчика еще не наступила (время счетчика %2).")
                .arg(date, written.meterTime.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
        break;
    case TariffScheduleResult::PendingActivation::NotCarriedOut:
        return tr("Пассивное расписание записано в счетчик, но еще не активно: дата активации %1 по часам "
                  "счетчика наступила, а счетчик работает по прежнему активному расписанию. Сделать его "
                  "активным можно командой «Записать», выбрав «Активация».")
            .arg(date);
    case TariffScheduleResult::PendingActivation::None:
        break;
    }
    // Also reached for None and for a TimeToCome date after today.
    return tr("Пассивное расписание записано в счетчик.");
}

AbstractTask* KRCompleteTariffScheduleWidget::task(int mode)
{
    // Any previous task is cleared before a new one is made or nothing is returned.
    currentTaskClear();
    if (mode == 0) {
        currentTask = new TariffScheduleTask;
        return currentTask;
    }
    if (mode != 1)
        return nullptr;

    KRTariffScheduleWriteParameters parameters;
    // A cancelled dialog, or mode 0 without special days, leaves nothing to write.
    if (!askWriteParameters(parameters) || (parameters.mode == 0 && !parameters.specialDays))
        return nullptr;
    // The id encodes the choice as Base + 2 × mode + 1 when special days are included; for
    // example, mode 1 without special days gives Base + 2.
    auto* writeTask = new TariffScheduleWriteTask(TariffScheduleWriteTask::Base + 2 * parameters.mode
                                                  + (parameters.specialDays ? 1 : 0));
    // The task is itself filled by the editor as a schedule.
    editor->currentSchedule(*writeTask);
    QString problem = checkSchedule(*writeTask, writeTask->id());
    // The dialog offers no such activation; the container would refuse it all the same.
    const QString activationProblem = ScheduleCheck::activation(meterSchedule.passive, writeTask->passive,
                                                                writeTask->id() - TariffScheduleWriteTask::Base);
    // The activation problem is shown only when nothing else was found, and it gets the same
    // leading line break as checkSchedule's reason.
    if (problem.isEmpty() && !activationProblem.isEmpty())
        problem = QLatin1Char('\n') + activationProblem;
    if (!problem.isEmpty()) {
        // The task is deleted because it is not handed out.
        delete writeTask;
        KRMessageBox box(QMessageBox::Warning, QString(), problem, QMessageBox::Ok, this,
                         Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                             | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
        box.setDefaultButton(QMessageBox::Ok);
        box.exec();
        return nullptr;
    }
    currentTask = writeTask;
    return currentTask;
}

bool KRCompleteTariffScheduleWidget::askWriteParameters(KRTariffScheduleWriteParameters& parameters)
{
    KRWriteTariffScheduleDialog dialog;
    TariffSchedule edited;
    editor->currentSchedule(edited);
    // The dialog starts from the activation date in the editor.
    dialog.setActivationDate(edited.passive.activationDate);
    // Checked before the dialog says what will be written, so that it never promises a part the
    // checks after it would drop together with the rest.
    dialog.setRefusals(
        ScheduleCheck::write(edited, TariffScheduleWriteTask::WritePassive, ScheduleCheck::PageWording),
        ScheduleCheck::write(edited, TariffScheduleWriteTask::WriteSpecialDays, ScheduleCheck::PageWording),
        ScheduleCheck::activation(meterSchedule.passive, edited.passive, TariffScheduleWriteTask::Activate),
        ScheduleCheck::activation(meterSchedule.passive, edited.passive,
                                  TariffScheduleWriteTask::Activate | TariffScheduleWriteTask::WritePassive));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.writeParameters(parameters);
    return true;
}

QString KRCompleteTariffScheduleWidget::checkSchedule(const TariffSchedule& schedule, int taskId)
{
    const QString reason
        = ScheduleCheck::write(schedule, taskId - TariffScheduleWriteTask::Base, ScheduleCheck::PageWording);
    // A non-empty reason is prefixed with a line break, so "x" becomes "\nx"; an empty reason
    // stays empty.
    return reason.isEmpty() ? reason : QLatin1Char('\n') + reason;
}
