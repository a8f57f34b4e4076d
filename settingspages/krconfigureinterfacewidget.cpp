/*
 * Builds a framed panel with a title and three rows, each a caption beside a spin box: output
 * delay, repetitions and repeat delay. Each row keeps a reference value, set only through the
 * setValue slots; whenever the box's value differs from it, the caption is marked through
 * KRSettingsPage::markChanged, and the mark clears when the value returns. One Row index selects
 * the caption, spin box and reference of a row, so each per-row getter and setter reaches the same
 * slot. The minimum, maximum and step setters go straight to the spin box and never touch the
 * reference.
 */
#include "settingspages/krconfigureinterfacewidget.h"

#include "settingspages/krsettingspage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Values 0 to 2 index the captions, spinBoxes and references arrays; the order must match texts
// below and the layout order.
enum Row { OutputDelay, Repetitions, RepeatDelay };

}  // namespace

KRConfigureInterfaceWidget::KRConfigureInterfaceWidget(QWidget* parent) : QWidget(parent)
{
    auto* frame = new QFrame(this);
    frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Equal minimum and maximum heights give the frame a fixed 115 pixels for its title and three
    // rows.
    frame->setMinimumSize(250, 115);
    frame->setMaximumSize(350, 115);
    frame->setFrameStyle(QFrame::Panel);
    frame->setLineWidth(1);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 9);
    titleLabel = new QLabel(tr("Интерфейс"), frame);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    titleLabel->setFixedHeight(24);
    column->addWidget(titleLabel);
    // Indexed by Row, so OutputDelay's caption comes first.
    const QString texts[3] = {tr("Интервал задержки выхода, сек"), tr("Количество повторов"),
                              tr("Задержка повтора, сек")};
    for (int row = 0; row < 3; ++row) {
        captions[row] = new QLabel(texts[row], frame);
        captions[row]->setMinimumSize(100, 22);
        spinBoxes[row] = new QSpinBox(frame);
        // A fixed horizontal policy keeps the box at its width; the caption takes the spare room.
        spinBoxes[row]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
        spinBoxes[row]->setMinimumSize(80, 22);
        spinBoxes[row]->setAlignment(Qt::AlignRight);
        auto* line = new QHBoxLayout();
        line->setContentsMargins(9, 0, 9, 0);
        line->addWidget(captions[row]);
        line->addWidget(spinBoxes[row]);
        column->addLayout(line);
    }
    auto* own = new QVBoxLayout(this);
    own->setContentsMargins(0, 0, 0, 0);
    own->addWidget(frame);
    // qOverload<int> selects the int overload of valueChanged; each box drives only its own row's
    // slot.
    connect(spinBoxes[OutputDelay], qOverload<int>(&QSpinBox::valueChanged), this,
            &KRConfigureInterfaceWidget::highlightDelayIntervalText);
    connect(spinBoxes[Repetitions], qOverload<int>(&QSpinBox::valueChanged), this,
            &KRConfigureInterfaceWidget::highlightRepeatNumberText);
    connect(spinBoxes[RepeatDelay], qOverload<int>(&QSpinBox::valueChanged), this,
            &KRConfigureInterfaceWidget::highlightRepeatDelayText);
}

// The labels and spin boxes are children of the frame, so Qt deletes them with it.
KRConfigureInterfaceWidget::~KRConfigureInterfaceWidget() = default;

QString KRConfigureInterfaceWidget::title() const { return titleLabel->text(); }
// The getters read the spin boxes directly, so they show the user's edit, not the reference.
int KRConfigureInterfaceWidget::valueODI() const { return spinBoxes[OutputDelay]->value(); }
int KRConfigureInterfaceWidget::minimumODI() const { return spinBoxes[OutputDelay]->minimum(); }
int KRConfigureInterfaceWidget::maximumODI() const { return spinBoxes[OutputDelay]->maximum(); }
int KRConfigureInterfaceWidget::stepODI() const { return spinBoxes[OutputDelay]->singleStep(); }
int KRConfigureInterfaceWidget::valueRN() const { return spinBoxes[Repetitions]->value(); }
int KRConfigureInterfaceWidget::minimumRN() const { return spinBoxes[Repetitions]->minimum(); }
int KRConfigureInterfaceWidget::maximumRN() const { return spinBoxes[Repetitions]->maximum(); }
int KRConfigureInterfaceWidget::stepRN() const { return spinBoxes[Repetitions]->singleStep(); }
int KRConfigureInterfaceWidget::valueRD() const { return spinBoxes[RepeatDelay]->value(); }
int KRConfigureInterfaceWidget::minimumRD() const { return spinBoxes[RepeatDelay]->minimum(); }
int KRConfigureInterfaceWidget::maximumRD() const { return spinBoxes[RepeatDelay]->maximum(); }
int KRConfigureInterfaceWidget::stepRD() const { return spinBoxes[RepeatDelay]->singleStep(); }

void KRConfigureInterfaceWidget::setReadOnly(bool readOnly)
{
    // Read-only stops the user's edits only; setValue still changes the boxes and re-judges the
    // captions.
    for (QSpinBox* box : spinBoxes)
        box->setReadOnly(readOnly);
}

void KRConfigureInterfaceWidget::setBoldTextLabel(QLabel* label, bool bold)
{
    // bold true marks the caption as changed; false clears the mark.
    KRSettingsPage::markChanged(label, bold);
}

void KRConfigureInterfaceWidget::setTitle(QString text) { titleLabel->setText(text); }

// The reference goes first so that the spin box's change signal judges the caption against it; a
// box that already showed the value sends no signal, so the caption is judged here too.
void KRConfigureInterfaceWidget::setValue(int row, int value)
{
    references[row] = value;
    spinBoxes[row]->setValue(value);
    // QSpinBox clamps to its range, so a reference outside it stays marked: with a maximum of 10,
    // setValue(row, 15) shows 10 against reference 15.
    setBoldTextLabel(captions[row], spinBoxes[row]->value() != references[row]);
}

void KRConfigureInterfaceWidget::setValueOutputDelayInterval(int value) { setValue(OutputDelay, value); }
// A new minimum above the current value moves the value up, which emits valueChanged and so
// re-judges the caption against its reference; the same holds for a maximum below it.
void KRConfigureInterfaceWidget::setMinimumOutputDelayInterval(int value) { spinBoxes[OutputDelay]->setMinimum(value); }
void KRConfigureInterfaceWidget::setMaximumOutputDelayInterval(int value) { spinBoxes[OutputDelay]->setMaximum(value); }
void KRConfigureInterfaceWidget::setStepOutputDelayInterval(int value) { spinBoxes[OutputDelay]->setSingleStep(value); }
void KRConfigureInterfaceWidget::setValueRepetitionNumber(int value) { setValue(Repetitions, value); }
void KRConfigureInterfaceWidget::setMinimumRepetitionNumber(int value) { spinBoxes[Repetitions]->setMinimum(value); }
void KRConfigureInterfaceWidget::setMaximumRepetitionNumber(int value) { spinBoxes[Repetitions]->setMaximum(value); }
void KRConfigureInterfaceWidget::setStepRepetitionNumber(int value) { spinBoxes[Repetitions]->setSingleStep(value); }
void KRConfigureInterfaceWidget::setValueRepeatDelay(int value) { setValue(RepeatDelay, value); }
void KRConfigureInterfaceWidget::setMinimumRepeatDelay(int value) { spinBoxes[RepeatDelay]->setMinimum(value); }
void KRConfigureInterfaceWidget::setMaximumRepeatDelay(int value) { spinBoxes[RepeatDelay]->setMaximum(value); }
void KRConfigureInterfaceWidget::setStepRepeatDelay(int value) { spinBoxes[RepeatDelay]->setSingleStep(value); }

void KRConfigureInterfaceWidget::highlightDelayIntervalText(int value)
{
    // With reference 3, typing 5 marks the caption and going back to 3 clears the mark.
    setBoldTextLabel(captions[OutputDelay], value != references[OutputDelay]);
}

void KRConfigureInterfaceWidget::highlightRepeatNumberText(int value)
{
    // Same test for the repetition count against its own reference.
    setBoldTextLabel(captions[Repetitions], value != references[Repetitions]);
}

void KRConfigureInterfaceWidget::highlightRepeatDelayText(int value)
{
    // Same test for the repeat delay against its own reference.
    setBoldTextLabel(captions[RepeatDelay], value != references[RepeatDelay]);
}
