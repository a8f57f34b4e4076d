/*
 * Shows and edits one tariff calendar: its name, its day profiles (a colour per id in one table,
 * their switch times in another), its weekly and seasonal tables and, for a passive calendar, an
 * activation date. setSchedule spreads a Schedule over the tables, and schedule() gathers them
 * back into one. Any table, name or date change makes emitCurrentSchedule rebuild the owned
 * `current` and emit it, except while a load is running. Files go through a replaceable stream, an
 * XML one unless setIOStream swaps it. The active kind is built read-only by setEditable(false).
 */
#include "tariff/krtariffschedulewidget.h"

#include "tariff/krcolortablewidget.h"
#include "tariff/krseasonscheduletablewidget.h"
#include "tariff/krtimetarifftablewidget.h"
#include "tariff/krweeklyscheduletablewidget.h"
#include "tariff/scheduleeditorcontrols.h"
#include "tariff/tariffschedulexmliostream.h"

#include <QColor>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using scheduleeditor::toolButton;

namespace {

constexpr int tariffCount = 8;
// Lowest date the activation edit accepts; at this date the edit shows its special text.
// schedule() turns it into an invalid QDate, and setSchedule turns an invalid date into it, so "no
// activation" survives a round trip.
const QDate noActivation(2000, 1, 1);

} // namespace

KRTariffScheduleWidget::KRTariffScheduleWidget(TypeTariffSchedule type, QWidget* parent)
    : QWidget(parent), stream(std::make_unique<TariffScheduleXmlIOStream>()), type(type)
{
    nameLabel = new QLabel(tr("Имя календаря:"), this);
    nameLabel->setMinimumSize(150, 22);
    nameEdit = new QLineEdit(this);
    nameEdit->setMinimumSize(150, 22);
    // A control character could never be saved to a schedule file.
    nameEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[^\\x{0}-\\x{1F}\\x{7F}-\\x{9F}]*")), nameEdit));
    openButton = toolButton(QStringLiteral(":/resources/images/Open.png"), tr("Открыть тарифное расписание"), this);
    saveButton = toolButton(QStringLiteral(":/resources/images/Save.png"), tr("Сохранить тарифное расписание"), this);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 0, 0, 0);
    header->addWidget(nameLabel);
    header->addWidget(nameEdit);
    header->addStretch();
    header->addWidget(openButton);
    header->addWidget(saveButton);

    colorTable = new KRColorTableWidget(this);
    timeTable = new KRTimeTariffTableWidget(tariffCount, this);
    timeTable->setMinimumWidth(210);
    weeklyTable = new KRWeeklyScheduleTableWidget(this);
    seasonsTable = new KRSeasonScheduleTableWidget(this);

    // Each table with its add and remove buttons stacked to its right.
    auto addTable = [this](QHBoxLayout* row, QWidget* table, auto addSlot, auto removeSlot, auto* receiver) {
        QPushButton* add = toolButton(QStringLiteral(":/resources/images/Plus.png"), tr("Добавить элемент"), this);
        QPushButton* remove = toolButton(QStringLiteral(":/resources/images/Minus.png"), tr("Удалить элемент"), this);
        connect(add, &QPushButton::clicked, receiver, addSlot);
        connect(remove, &QPushButton::clicked, receiver, removeSlot);
        // Kept so setReadOnly and setEditable can reach every add and remove button later.
        rowButtons << add << remove;
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(add);
        buttons->addWidget(remove);
        buttons->addStretch();
        row->addWidget(table);
        row->addLayout(buttons);
    };
    auto* dayGroup = new QGroupBox(tr("Суточные расписания"), this);
    auto* dayRow = new QHBoxLayout(dayGroup);
    addTable(dayRow, colorTable, &KRColorTableWidget::addRow, &KRColorTableWidget::removeRow, colorTable);
    addTable(dayRow, timeTable, &KRTimeTariffTableWidget::addRow, &KRTimeTariffTableWidget::removeRow, timeTable);
    auto* weekGroup = new QGroupBox(tr("Недельные расписания"), this);
    addTable(new QHBoxLayout(weekGroup), weeklyTable, &KRWeeklyScheduleTableWidget::addRow,
             &KRWeeklyScheduleTableWidget::removeRow, weeklyTable);
    auto* seasonGroup = new QGroupBox(tr("Сезонные расписания"), this);
    addTable(new QHBoxLayout(seasonGroup), seasonsTable, &KRSeasonScheduleTableWidget::addRow,
             &KRSeasonScheduleTableWidget::removeRow, seasonsTable);

    activationLabel = new QLabel(tr("Дата активации:"), this);
    activationLabel->setMinimumSize(150, 22);
    activationEdit = new QDateEdit(this);
    activationEdit->setMinimumSize(120, 22);
    activationEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // The meter's passive calendar often has no activation date; the earliest date stands for none.
    activationEdit->setMinimumDate(noActivation);
    activationEdit->setSpecialValueText(tr("не задана"));
    activationEdit->setDate(noActivation);
    auto* activationRow = new QHBoxLayout;
    activationRow->setContentsMargins(20, 0, 0, 0);
    activationRow->addWidget(activationLabel);
    activationRow->addWidget(activationEdit);
    activationRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(dayGroup);
    layout->addWidget(weekGroup);
    layout->addWidget(seasonGroup);
    layout->addLayout(activationRow);

    // This must come after addTable has filled rowButtons, or the active page's add and remove
    // buttons would stay visible.
    if (type == Active) {
        setEditable(false);
        // `current` matches the widget's kind, so schedule() writes the activation date only on
        // the passive page.
        current = std::make_unique<ActiveSchedule>();
    } else {
        current = std::make_unique<PassiveSchedule>();
    }

    connect(openButton, &QPushButton::clicked, this, &KRTariffScheduleWidget::open);
    connect(saveButton, &QPushButton::clicked, this, &KRTariffScheduleWidget::save);
    // The colour table's selected profile chooses which profile's rows the time table shows.
    // Removing a profile drops its rows. Its id list also goes out through dailyScheduleChanged
    // and on to the weekly table, whose own list feeds the season table.
    connect(colorTable, &KRColorTableWidget::currentIdDailySchedule, timeTable,
            &KRTimeTariffTableWidget::setCurrentIdDailySchedule);
    connect(colorTable, &KRColorTableWidget::removeIdDailySchedule, timeTable,
            &KRTimeTariffTableWidget::removeIdDailySchedule);
    connect(colorTable, &KRColorTableWidget::changelistId, this, &KRTariffScheduleWidget::dailyScheduleChanged);
    connect(colorTable, &KRColorTableWidget::changelistId, weeklyTable,
            &KRWeeklyScheduleTableWidget::dailyScheduleChanged);
    connect(weeklyTable, &KRWeeklyScheduleTableWidget::changelistId, seasonsTable,
            &KRSeasonScheduleTableWidget::weeklyScheduleChanged);
    // Every table edit rebuilds and re-emits the whole calendar.
    for (KRScheduleTableView* table : std::initializer_list<KRScheduleTableView*>{colorTable, timeTable, weeklyTable, seasonsTable})
        connect(table, &KRScheduleTableView::dataChange, this, &KRTariffScheduleWidget::emitCurrentSchedule);
    connect(activationEdit, &QDateEdit::dateChanged, this, &KRTariffScheduleWidget::emitCurrentSchedule);
    // A name typed alone must reach the written calendar too.
    connect(nameEdit, &QLineEdit::textChanged, this, &KRTariffScheduleWidget::emitCurrentSchedule);
}

KRTariffScheduleWidget::~KRTariffScheduleWidget() = default;

// A file read or written through this uses the same subclass as the page, so a passive file keeps
// its activation date.
std::unique_ptr<Schedule> KRTariffScheduleWidget::freshSchedule() const
{
    if (type == Active)
        return std::make_unique<ActiveSchedule>();
    return std::make_unique<PassiveSchedule>();
}

// Only assigns by key and never clears `target`, so a caller reusing an object must empty its maps
// first. A colour id with no rows in the time table gets an empty row list. Name bytes: a calendar
// loaded as "A" with bytes X keeps X; renamed to "B" it gets empty bytes; renamed back to "A" it
// gets X again.
void KRTariffScheduleWidget::schedule(Schedule* target) const
{
    if (!target)
        return;
    const QMap<int, QList<RowDailySchedule>>& points = timeTable->dailyRows();
    for (const ColorId& row : colorTable->colorIds())
        target->days[row.id] = DailySchedule{row.colorName, points.value(row.id)};
    for (const WeeklyScheduleItem& row : weeklyTable->items())
        target->weeks[row.name] = row.week;
    for (const SeasonScheduleItem& row : seasonsTable->items())
        target->seasons[row.name] = row.season;
    target->calendarName = nameEdit->text();
    // An untouched name goes back to the meter as the bytes it came as.
    target->calendarNameBytes = target->calendarName == loadedName ? loadedNameBytes : QByteArray();
    if (auto* passive = dynamic_cast<PassiveSchedule*>(target))
        passive->activationDate = activationEdit->date() == noActivation ? QDate() : activationEdit->date();
}

void KRTariffScheduleWidget::setSchedule(const Schedule* loaded)
{
    if (!loaded)
        return;
    // Suppresses the emits that filling the tables, name and date would each cause; one emit
    // follows at the end.
    loading = true;
    const QStringList names = QColor::colorNames();
    // Profiles that came without a colour take names from Qt's colour list, starting at
    // startColorName's index (0 if it is not found) and stepping by 6. For example, from index i,
    // three uncoloured profiles get the names at i, i+6 and i+12, and a position past the list's
    // end wraps to 0.
    int position = qMax(0, names.indexOf(startColorName));
    QList<ColorId> days;
    QMap<int, QList<RowDailySchedule>> points;
    for (auto day = loaded->days.cbegin(); day != loaded->days.cend(); ++day) {
        QString colour = day->colorName;
        if (colour.isEmpty()) {
            if (position >= names.size())
                position = 0;
            colour = names.at(position);
            position += 6;
        }
        days.append(ColorId{day.key(), colour});
        points.insert(day.key(), day->rows);
    }
    QList<WeeklyScheduleItem> weeks;
    for (auto week = loaded->weeks.cbegin(); week != loaded->weeks.cend(); ++week)
        weeks.append(WeeklyScheduleItem{week.key(), week.value()});
    QList<SeasonScheduleItem> seasons;
    for (auto season = loaded->seasons.cbegin(); season != loaded->seasons.cend(); ++season)
        seasons.append(SeasonScheduleItem{season.key(), season.value()});

    // Whole-table replacement keeps each key list announced once, so the special days keep their
    // day ids while the day profiles are refilled.
    timeTable->setDailyRows(points);
    colorTable->setColorIds(days);
    if (!days.isEmpty())
        colorTable->setCurrentIndex(colorTable->model()->index(0, 0));
    weeklyTable->setItems(weeks);
    seasonsTable->setItems(seasons);
    // Stored before the name is set, because schedule() compares the edited name with these to
    // decide whether the original bytes go back.
    loadedName = loaded->calendarName;
    loadedNameBytes = loaded->calendarNameBytes;
    nameEdit->setText(loaded->calendarName);
    // Only a passive calendar carries a date; on the active page the hidden date edit is left as
    // it was.
    if (const auto* passive = dynamic_cast<const PassiveSchedule*>(loaded))
        activationEdit->setDate(passive->activationDate.isValid() ? passive->activationDate : noActivation);
    loading = false;
    emitCurrentSchedule();
}

void KRTariffScheduleWidget::emitCurrentSchedule()
{
    if (loading)
        return;
    // Cleared because schedule() only adds keys; removed rows would otherwise remain. Receivers
    // get a pointer to this same object, which the next emit overwrites, so they must copy what
    // they keep.
    current->days.clear();
    current->weeks.clear();
    current->seasons.clear();
    schedule(current.get());
    emit scheduleChanged(current.get());
}

void KRTariffScheduleWidget::setReadOnly(bool readOnly)
{
    // The name stays read-only on a non-editable page whatever readOnly says. Saving stays
    // available when read-only, so the calendar can still be written to a file.
    nameEdit->setReadOnly(readOnly || !editable);
    openButton->setEnabled(!readOnly);
    for (QPushButton* button : qAsConst(rowButtons))
        button->setEnabled(!readOnly);
    timeTable->setReadOnly(readOnly);
    weeklyTable->setReadOnly(readOnly);
    seasonsTable->setReadOnly(readOnly);
    // The day profiles' colours are edited in place too.
    colorTable->setReadOnly(readOnly);
    activationEdit->setReadOnly(readOnly);
}

void KRTariffScheduleWidget::setEditable(bool isEditable)
{
    editable = isEditable;
    openButton->setVisible(isEditable);
    for (QPushButton* button : qAsConst(rowButtons))
        button->setVisible(isEditable);
    activationLabel->setVisible(isEditable);
    activationEdit->setVisible(isEditable);
    nameEdit->setReadOnly(!isEditable);
    // The active page's tables take no in-place edits at all.
    const auto triggers = isEditable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers;
    colorTable->setEditTriggers(triggers);
    timeTable->setEditTriggers(triggers);
    weeklyTable->setEditTriggers(triggers);
    seasonsTable->setEditTriggers(triggers);
}

void KRTariffScheduleWidget::setIOStream(TariffScheduleAbstractIOStream* newStream)
{
    // The widget takes ownership of the new stream and deletes the old one. A null stream is
    // ignored and the current one stays.
    if (newStream)
        stream.reset(newStream);
}

void KRTariffScheduleWidget::setStartColorName(const QString& name)
{
    startColorName = name;
}

bool KRTariffScheduleWidget::openFile(const QString& path, QString& error)
{
    std::unique_ptr<Schedule> read = freshSchedule();
    // Reads into a fresh object, so a failed read leaves the page unchanged and reports through
    // `error`.
    if (!stream->read(path, read.get(), error))
        return false;
    setSchedule(read.get());
    return true;
}

bool KRTariffScheduleWidget::saveFile(const QString& path, QString& error)
{
    std::unique_ptr<Schedule> written = freshSchedule();
    // The file gets what the tables show now, not the last emitted `current`.
    schedule(written.get());
    return stream->write(path, written.get(), error);
}

void KRTariffScheduleWidget::open()
{
    scheduleeditor::openWithDialog(this, [this](const QString& path, QString& error) { return openFile(path, error); });
}

void KRTariffScheduleWidget::save()
{
    scheduleeditor::saveWithDialog(this, [this](const QString& path, QString& error) { return saveFile(path, error); });
}
