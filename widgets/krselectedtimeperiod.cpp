/*
 * Fills two date-time edits from the preset chosen in a twelve-item combo box. Each index change
 * runs setTimePeriod, which computes the range from one reading of the now clock. Presets write
 * both edits and keep them disabled. Only the last item, userPeriod, enables them and leaves their
 * values to the user. startTime and endTime read the edits as they stand.
 */
#include "widgets/krselectedtimeperiod.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Index of the last combo item, the one whose range the user enters.
constexpr int userPeriod = 11;

// Shared setup of both edits; the format shows seconds, so preset midnights read 00:00:00.
QDateTimeEdit* makeEdit(QWidget* parent)
{
    auto* edit = new QDateTimeEdit(parent);
    edit->setMinimumSize(120, 22);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    return edit;
}

} // namespace

KRSelectedTimePeriod::KRSelectedTimePeriod(QWidget* parent)
    : QWidget(parent)
    , now([] { return QDateTime::currentDateTime(); })
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setFrameStyle(2);
    frame->setLineWidth(1);
    frame->setFixedSize(360, 90);
    outer->addWidget(frame);

    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 9);
    titleLabel = new QLabel(tr("Интервал"), frame);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setFixedHeight(24);
    column->addWidget(titleLabel);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(9, 0, 9, 0);
    grid->setSpacing(9);
    intervalLabel = new QLabel(tr("Интервал"), frame);
    intervalLabel->setMinimumHeight(22);
    grid->addWidget(intervalLabel, 0, 0);

    periodComboBox = new QComboBox(frame);
    periodComboBox->setMinimumSize(120, 22);
    periodComboBox->addItems({tr("Предыдущие сутки"), tr("Текущие сутки"), tr("Последние 3 суток"),
                              tr("Последние 7 суток"), tr("Последние 30 суток"), tr("Предыдущая неделя"),
                              tr("Текущая неделя"), tr("Предыдущий месяц"), tr("Текущий месяц"),
                              tr("Предыдущий год"), tr("Текущий год"), tr("Пользовательский")});
    grid->addWidget(periodComboBox, 1, 0);

    auto* startRow = new QHBoxLayout;
    startLabel = new QLabel(tr("Начало"), frame);
    startLabel->setMinimumSize(55, 22);
    startEdit = makeEdit(frame);
    startRow->addWidget(startLabel);
    startRow->addWidget(startEdit);
    grid->addLayout(startRow, 0, 1);

    auto* endRow = new QHBoxLayout;
    endLabel = new QLabel(tr("Окончание"), frame);
    endLabel->setMinimumSize(55, 22);
    endEdit = makeEdit(frame);
    endRow->addWidget(endLabel);
    endRow->addWidget(endEdit);
    grid->addLayout(endRow, 1, 1);
    // The date edits need the room more than the preset list does.
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    connect(periodComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KRSelectedTimePeriod::setTimePeriod);
    // addItems already moved the combo to index 0 before the connection existed, so the edits are
    // filled by this explicit call.
    setTimePeriod(0);
}

QDateTime KRSelectedTimePeriod::startTime() const
{
    return startEdit->dateTime();
}

QDateTime KRSelectedTimePeriod::endTime() const
{
    return endEdit->dateTime();
}

void KRSelectedTimePeriod::setClock(std::function<QDateTime()> clock)
{
    now = std::move(clock);
}

void KRSelectedTimePeriod::setTimePeriod(int index)
{
    // now is read once, so all the anchors below come from the same day.
    const QDate today = now().date();
    const QDateTime day(today, QTime(0, 0));
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday (3) steps back 2 days to
    // Monday's midnight.
    const QDateTime week(today.addDays(1 - today.dayOfWeek()), QTime(0, 0));
    const QDate firstOfMonth = today.addDays(1 - today.day());
    const QDateTime month(firstOfMonth, QTime(0, 0));
    // From the first of the month it steps back month - 1 months: in month 5 that is 4 months, to
    // the first of January.
    const QDateTime year(firstOfMonth.addMonths(1 - today.month()), QTime(0, 0));

    // Disabled first so every preset leaves the edits locked; only the user case turns them back
    // on.
    startEdit->setEnabled(false);
    endEdit->setEnabled(false);

    QDateTime start;
    QDateTime end;
    switch (index) {
    // Past ranges end at today's midnight and so leave today out. The current ones (1, 6, 8, 10)
    // end at tomorrow's midnight to take in all of today.
    case 0: start = day.addDays(-1); end = day; break;
    case 1: start = day; end = day.addDays(1); break;
    case 2: start = day.addDays(-3); end = day; break;
    case 3: start = day.addDays(-7); end = day; break;
    case 4: start = day.addDays(-30); end = day; break;
    case 5: start = week.addDays(-7); end = week; break;
    case 6: start = week; end = day.addDays(1); break;
    case 7: start = month.addMonths(-1); end = month; break;
    case 8: start = month; end = day.addDays(1); break;
    case 9: start = year.addYears(-1); end = year; break;
    case 10: start = year; end = day.addDays(1); break;
    case userPeriod:
        startEdit->setEnabled(true);
        endEdit->setEnabled(true);
        // Returning before the writes keeps the previous preset's values as the starting point for
        // editing.
        return;
    default:
        return;
    }
    startEdit->setDateTime(start);
    endEdit->setDateTime(end);
}
