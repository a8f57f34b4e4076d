#include "tariff/calendardelegate.h"

#include "tariff/tariffscheduletypes.h"
#include "widgets/krmessagebox.h"

#include <QDateEdit>

namespace {

const QString cellPattern = QStringLiteral("yyyy.MM.dd");
const QString everyYearPrefix = QStringLiteral("****");

} // namespace

CalendarDelegate::CalendarDelegate(QObject* parent) : CellEditorDelegate(parent) {}

QString CalendarDelegate::dateText(const QDate& date, bool everyYear, const QByteArray& meterDate)
{
    if (!date.isValid() && !meterDate.isEmpty())
        return meterDateText(meterDate);
    const QString text = date.toString(cellPattern);
    return everyYear && !text.isEmpty() ? everyYearPrefix + text.mid(4) : text;
}

QDate CalendarDelegate::dateOf(const QVariant& value)
{
    if (value.type() == QVariant::Date)
        return value.toDate();
    QString text = value.toString();
    if (text.startsWith(everyYearPrefix))
        text = QString::number(everyYearPlaceholder) + text.mid(everyYearPrefix.size());
    // Four, two and two digits with any single separators.
    if (text.size() != 10 || text.at(4).isDigit() || text.at(7).isDigit())
        return QDate();
    bool yearOk = false;
    bool monthOk = false;
    bool dayOk = false;
    const QDate date(text.left(4).toInt(&yearOk), text.mid(5, 2).toInt(&monthOk), text.mid(8, 2).toInt(&dayOk));
    return yearOk && monthOk && dayOk ? date : QDate();
}

QDate CalendarDelegate::everyYearDate(const QDate& date, bool everyYear)
{
    return everyYear && date.isValid() ? QDate(everyYearPlaceholder, date.month(), date.day()) : date;
}

QWidget* CalendarDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* editor = new QDateEdit(parent);
    editor->setObjectName(QStringLiteral("CalendarDelegate"));
    editor->setFrame(false);
    editor->setCalendarPopup(true);
    // As the cell shows it, whatever the system's locale. A date of every year has no year to pick:
    // the editor keeps to the stand-in year and shows none.
    if (index.data(Qt::DisplayRole).toString().startsWith(everyYearPrefix)) {
        editor->setDisplayFormat(QStringLiteral("dd.MM"));
        editor->setDateRange(QDate(everyYearPlaceholder, 1, 1), QDate(everyYearPlaceholder, 12, 31));
    } else {
        editor->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    // Typed digits count once the date is complete (Return, an arrow key, leaving the cell).
    editor->setKeyboardTracking(false);
    connect(editor, &QDateEdit::dateChanged, this, [this, editor] { picked(editor); });
    return editor;
}

void CalendarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!editable) {
        CellEditorDelegate::paint(painter, option, index);
        return;
    }
    const QString shown = index.data(Qt::DisplayRole).toString();
    // A date of every year shows without a year; a dated one as the user writes it; a date of the
    // meter that names no single day as the meter has it.
    const QDate date = dateOf(shown);
    QString text = shown;
    if (shown.startsWith(everyYearPrefix))
        text = shown.mid(8, 2) + QLatin1Char('.') + shown.mid(5, 2);
    else if (date.isValid())
        text = date.toString(QStringLiteral("dd.MM.yyyy"));
    paintAsComboBox(painter, option, text, 5, option.state);
}

QVariant CalendarDelegate::cellValue(const QModelIndex& index) const
{
    return dateOf(index.data(Qt::DisplayRole));
}

QVariant CalendarDelegate::editorValue(const QWidget* editor) const
{
    return static_cast<const QDateEdit*>(editor)->date();
}

void CalendarDelegate::showValue(QWidget* editor, const QVariant& value) const
{
    // A cell without a valid date leaves the editor at its own first date.
    if (value.toDate().isValid())
        static_cast<QDateEdit*>(editor)->setDate(value.toDate());
}

bool CalendarDelegate::writeValue(QAbstractItemModel* model, const QModelIndex& index, const QVariant& value) const
{
    const QDate date = value.toDate();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex other = model->index(row, index.column());
        if (other == index || dateOf(other.data(Qt::DisplayRole)) != date)
            continue;
        KRMessageBox box(QMessageBox::Warning, QMessageBox::Ok, nullptr, Qt::WindowFlags());
        const bool everyYear = index.data(Qt::DisplayRole).toString().startsWith(everyYearPrefix);
        box.setText(tr("\nДата\"%1\" уже используется")
                        .arg(date.toString(everyYear ? QStringLiteral("dd.MM") : QStringLiteral("dd.MM.yyyy"))));
        box.setDefaultButton(QMessageBox::Ok);
        box.exec();
        return false;
    }
    return model->setData(index, date, Qt::EditRole);
}
