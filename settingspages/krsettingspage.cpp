/*
 * Helpers shared by the settings pages: the scrolling frame and style, sizing boxes to their
 * texts, the look of changed and unread values, message boxes, and the record of edits a write
 * left unstored. fitToContents() and fitPanel() grow boxes, alignWidths() evens a column's widths,
 * and buildFrame() wraps the column in a scroll area. EditingPage::takeResult() passes each result
 * first to its ReadGate and then to UnsavedEdits::keep(), whose Kept values a page restores after
 * showing the meter's values.
 */
#include "settingspages/krsettingspage.h"

#include "dispatch/abstractresult.h"
#include "widgets/krdoublenamedspinboxwidget.h"
#include "widgets/krgroupwidget.h"
#include "widgets/krmessagebox.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>

#include <algorithm>
#include <cmath>

namespace KRSettingsPage {

bool editable(int accessLevel)
{
    return accessLevel == configuratorLevel;
}

QString titleStyleSheet()
{
    return QStringLiteral("QLabel#title{border-style: none; background-color : #E5E4E2; }QLabel{border-style: none; }");
}

QString styleSheet()
{
    return QStringLiteral("QFrame{border-style: solid; border-width: 1px; border-radius: 2px; border-color: #D1D1D1; }")
           + titleStyleSheet();
}

void buildFrame(QWidget* page, const QString& objectName, QLayout* content)
{
    page->setObjectName(objectName);
    page->setWindowTitle(QStringLiteral("Form"));
    auto* pageLayout = new QGridLayout(page);
    auto* scrollArea = new QScrollArea(page);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    auto* contents = new QWidget();
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto* grid = new QGridLayout(contents);
    grid->addLayout(content, 0, 0);
    // The two expanding spacers take the spare width and height, which holds the content in the
    // top left corner.
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    scrollArea->setWidget(contents);
    pageLayout->addWidget(scrollArea, 0, 0);
    page->setStyleSheet(styleSheet());
    // Shrinking by one pixel and growing back makes the layout run again on each scroll step,
    // while the page ends at its old size.
    QObject::connect(scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, page, [page](int) {
        page->resize(page->width() - 1, page->height());
        page->resize(page->width() + 1, page->height());
    });
}

KRGroupWidget* group(const QString& name, const QString& pageName, const QString& title, QSize size,
                     QLayout* content)
{
    auto* page = new QWidget();
    page->setObjectName(pageName);
    page->setWindowTitle(title);
    page->setLayout(content);
    auto* box = new KRGroupWidget();
    box->setObjectName(name);
    box->setFixedSize(size);
    box->addPage(page);
    // Runs after the fixed size is set, so a larger font can still widen the box.
    fitToContents(box);
    return box;
}

namespace {

void growTo(QWidget* widget, QSize size)
{
    // Both limits only grow; the maximum is raised first, so the new minimum never goes above it.
    widget->setMaximumSize(widget->maximumSize().expandedTo(size));
    widget->setMinimumSize(widget->minimumSize().expandedTo(size));
}

// The width a label or check box takes once its text is bold, as a changed value shows it.
int boldWidth(QWidget* widget)
{
    QString text;
    if (auto* label = qobject_cast<QLabel*>(widget))
        text = label->text();
    else if (auto* box = qobject_cast<QCheckBox*>(widget))
        text = box->text();
    QFont bold = widget->font();
    bold.setWeight(QFont::Bold);
    // Whole pixels on each side round differently; the fractional widths do not.
    const qreal extra = QFontMetricsF(bold).horizontalAdvance(text) - QFontMetricsF(widget->font()).horizontalAdvance(text);
    // Adds at least one pixel when bold widens the text. A hint of 100 with extra 6.3 gives 100 +
    // 7 + 1 = 108, while extra -3 gives max(0, -2) = 0 and stays at 100.
    return widget->sizeHint().width() + std::max(0, int(std::ceil(extra)) + 1);
}

}  // namespace

void fitToContents(QWidget* box)
{
    // The widths are measured without making anything bold: a font set now would outlast the style
    // sheet's, which reaches a page only when it is first shown.
    QList<QPair<QWidget*, int>> minimums;
    for (QWidget* text : box->findChildren<QWidget*>()) {
        if (auto* button = qobject_cast<QPushButton*>(text))
            growTo(button, button->sizeHint().boundedTo(QSize(QWIDGETSIZE_MAX, button->minimumHeight())));
        if ((qobject_cast<QLabel*>(text) || qobject_cast<QCheckBox*>(text))
            && text->objectName() != QLatin1String("title")) {
            minimums.append({text, text->minimumWidth()});
            text->setMinimumWidth(std::max(text->minimumWidth(), boldWidth(text)));
        }
    }
    // Measured while the texts hold their bold widths, so the box's needed size includes them.
    const QSize needed = box->minimumSizeHint();
    // A minimum of its own would let the layout squeeze the text below its width; the others only
    // had to widen the box.
    for (const auto& minimum : minimums) {
        // Texts without a minimum of their own get 0 back; those that had one keep the bold width.
        if (minimum.second == 0)
            minimum.first->setMinimumWidth(0);
    }
    growTo(box, needed);
}

void fitPanel(QWidget* panel)
{
    // Only direct children are fitted.
    for (QFrame* frame : panel->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly)) {
        // A QLabel is itself a QFrame, so it is skipped here.
        if (!qobject_cast<QLabel*>(frame))
            fitToContents(frame);
    }
    // A size given to the panel itself would otherwise hold it narrower than its frame.
    growTo(panel, panel->minimumSizeHint());
}

void alignWidths(const QList<QWidget*>& boxes)
{
    int widest = 0;
    for (QWidget* box : boxes)
        widest = std::max(widest, box->minimumWidth());
    for (QWidget* box : boxes) {
        // The maximum is raised first, so a box whose maximum was below the widest can still reach
        // it.
        box->setMaximumWidth(std::max(widest, box->maximumWidth()));
        box->setMinimumWidth(widest);
    }
}

QLabel* addRow(QGridLayout* grid, int row, const QString& labelName, const QString& text, QWidget* field)
{
    auto* label = new QLabel(text);
    label->setObjectName(labelName);
    label->setFixedHeight(22);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    return label;
}

QLineEdit* readOnlyField(const QString& name)
{
    auto* field = new QLineEdit();
    field->setObjectName(name);
    field->setReadOnly(true);
    field->setFixedSize(160, 22);
    return field;
}

void markChanged(QWidget* widget, bool changed)
{
    QFont font = widget->font();
    font.setWeight(changed ? QFont::Bold : QFont::Medium);
    widget->setFont(font);
}

bool sameValue(double a, double b, int digits)
{
    return compare(a, b, static_cast<unsigned char>(digits));
}

double unlessTouched(double edited, double shown, double read, int digits)
{
    // Edited 5.0, shown 5.0 and read 7.2 return 7.2; once the user types 6.0, the 6.0 is returned.
    return sameValue(edited, shown, digits) ? read : edited;
}

QString unreadText()
{
    return QCoreApplication::translate("KRSettingsPage", "не прочитано");
}

void showUnread(QWidget* field)
{
    if (auto* text = qobject_cast<QLineEdit*>(field)) {
        text->clear();
    } else if (auto* number = qobject_cast<QAbstractSpinBox*>(field)) {
        number->clear();
    } else if (auto* list = qobject_cast<QComboBox*>(field)) {
        list->setCurrentIndex(-1);
    } else if (auto* box = qobject_cast<QCheckBox*>(field)) {
        box->setCheckState(Qt::PartiallyChecked);
    } else if (auto* label = qobject_cast<QLabel*>(field)) {
        label->setText(unreadText());
        // Clearing the style sheet drops any colour the status label was given.
        label->setStyleSheet(QString());
    }
}

void showFlag(QCheckBox* box, bool on)
{
    // With tristate off, the user can no longer cycle a box that was shown unread back to partial.
    box->setTristate(false);
    box->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

bool flagOf(const QCheckBox* box, bool read)
{
    // A box left untouched since it was shown unread carries the value last read.
    return box->checkState() == Qt::PartiallyChecked ? read : box->checkState() == Qt::Checked;
}

void UnsavedEdits::add(const QString& logicalName, int attribute, Typed typed, Retype retype)
{
    fields.append({logicalName, attribute, std::move(typed), std::move(retype)});
}

UnsavedEdits::Kept UnsavedEdits::keep(const AbstractResult* result, bool wholeReading)
{
    Kept kept;
    if (!result)
        return kept;
    // A result that carries a write report replaces the fields left to the user and ends any
    // resuming.
    if (!result->write.isEmpty()) {
        left = result->write;
        resuming = false;
    } else if (resuming) {
        // The reading made when the meter came back: the edits stay over its values, over each part
        // of it as it arrives.
        resuming = !wholeReading;
    } else {
        // A reading the user asked for, or a write the meter took whole: its values stand.
        left.clear();
    }
    // keepsTyped() picks the fields the report left to the user; each one's typed value is taken
    // now, before the page shows the meter's values.
    for (const Field& field : fields) {
        if (left.keepsTyped(field.logicalName, field.attribute))
            kept.values.append({field.retype, field.typed()});
    }
    // When nothing is kept, the report is dropped, so pending() turns false.
    if (kept.values.isEmpty())
        left.clear();
    return kept;
}

void UnsavedEdits::Kept::restore() const
{
    for (const auto& value : values)
        value.first(value.second);
}

void EditingPage::resumeAfterReconnect()
{
    // resume() starts resuming only when fields are pending; the gate then closes, so Write waits
    // for the next whole reading.
    unsaved.resume();
    readGate.close();
}

UnsavedEdits::Kept EditingPage::takeResult(const AbstractResult* result, bool wholeReading)
{
    // The gate is fed before keep(); take() only ORs in the flag, so a partial reading never
    // closes an open gate.
    readGate.take(wholeReading);
    return unsaved.keep(result, wholeReading);
}

void setCheckBoxReadOnly(QCheckBox* box, bool readOnly)
{
    // Mouse input passes through and focus is refused, so neither a click nor the keyboard can
    // toggle the box, while its state stays visible.
    box->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    box->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

namespace {

constexpr Qt::WindowFlags dialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                                        | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;

void tell(QWidget* parent, QMessageBox::Icon kind, const QString& text)
{
    KRMessageBox box(kind, QMessageBox::Ok, parent, dialogFlags);
    box.setText(text);
    box.exec();
}

}  // namespace

void warn(QWidget* parent, const QString& text)
{
    tell(parent, QMessageBox::Warning, text);
}

void inform(QWidget* parent, const QString& text)
{
    tell(parent, QMessageBox::Information, text);
}

void announce(QWidget* parent, const QString& text)
{
    // Over the page's window: the page's own style sheet would frame the box's text.
    auto* box
        = new KRMessageBox(QMessageBox::Information, QMessageBox::Ok, parent ? parent->window() : nullptr, dialogFlags);
    box->setObjectName(QStringLiteral("writtenBox"));
    box->setText(text);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

bool confirm(QWidget* parent, const QString& text)
{
    KRMessageBox box(QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, parent, dialogFlags);
    box.setText(text);
    // With No as the default, Enter answers No; only an explicit Yes returns true.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace KRSettingsPage
