#include "tariff/krcompletetariffschedulewidget.h"

#include "dispatch/abstracttask.h"
#include "tariff/krschedulewidget.h"
#include "tariff/krwritetariffscheduledialog.h"
#include "tariff/tariffscheduleresult.h"
#include "tariff/tariffscheduletask.h"
#include "widgets/krmessagebox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int configuratorLevel = 48;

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
    connect(scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &KRCompleteTariffScheduleWidget::updateWindow);
}

KRCompleteTariffScheduleWidget::~KRCompleteTariffScheduleWidget() = default;

void KRCompleteTariffScheduleWidget::updateWindow()
{
    const QSize size = this->size();
    resize(size.width() - 1, size.height());
    resize(size);
}

bool KRCompleteTariffScheduleWidget::enableTask(int mode)
{
    return mode == 0 || mode == 1;
}

void KRCompleteTariffScheduleWidget::setResult(AbstractResult* result)
{
    const auto* schedule = dynamic_cast<TariffScheduleResult*>(result);
    if (!schedule)
        return;
    // Every write is followed by a read, so after an activation this shows the new active calendar.
    editor->setCurrentSchedule(schedule->schedule);
    currentTaskClear();
}

AbstractTask* KRCompleteTariffScheduleWidget::task(int mode)
{
    currentTaskClear();
    if (mode == 0) {
        currentTask = new TariffScheduleTask;
        return currentTask;
    }
    if (mode != 1)
        return nullptr;

    KRTariffScheduleWriteParameters parameters;
    if (!askWriteParameters(parameters) || (parameters.mode == 0 && !parameters.specialDays))
        return nullptr;
    auto* writeTask = new TariffScheduleWriteTask(TariffScheduleWriteTask::Base + 2 * parameters.mode
                                                  + (parameters.specialDays ? 1 : 0));
    editor->currentSchedule(*writeTask);
    const QString problem = checkSchedule(*writeTask, writeTask->id());
    if (!problem.isEmpty()) {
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
    dialog.setActivationDate(edited.passive.activationDate);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.writeParameters(parameters);
    return true;
}

QString KRCompleteTariffScheduleWidget::checkSchedule(const TariffSchedule& schedule, int taskId)
{
    const int mask = taskId - TariffScheduleWriteTask::Base;
    if (mask & TariffScheduleWriteTask::WritePassive) {
        const PassiveSchedule& passive = schedule.passive;
        for (auto day = passive.days.cbegin(); day != passive.days.cend(); ++day) {
            for (const RowDailySchedule& row : day->rows) {
                if (row.tariff == 0)
                    return tr("\nНе выбран тариф для категории дня %1 и времени %2")
                        .arg(day.key())
                        .arg(row.start.toString(QStringLiteral("hh:mm:ss")));
            }
        }
        for (auto week = passive.weeks.cbegin(); week != passive.weeks.cend(); ++week) {
            const WeeklySchedule& days = week.value();
            for (int id : {days.monday, days.tuesday, days.wednesday, days.thursday, days.friday, days.saturday,
                           days.sunday}) {
                if (id == 0)
                    return tr("\nНеверно задана категория дней для недельного расписания \"%1\"").arg(week.key());
            }
        }
        for (auto season = passive.seasons.cbegin(); season != passive.seasons.cend(); ++season) {
            if (season->weekName.isEmpty())
                return tr("\nНе задано недельное расписание для сезонного расписания \"%1\"").arg(season.key());
        }
    }
    if (mask & TariffScheduleWriteTask::WriteSpecialDays) {
        for (const SpecialDay& day : schedule.specialDays) {
            if (day.dayId == 0)
                return tr("\nНе выбрана категория дня для даты \"%1\"").arg(day.date.toString(QStringLiteral("dd.MM.yyyy")));
        }
    }
    return QString();
}
