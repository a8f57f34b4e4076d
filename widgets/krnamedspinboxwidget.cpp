/*
 * Builds a fixed-size frame holding a title and a label-and-spin-box row, with the number
 * right-aligned. Every accessor and setter forwards to the title label, the row label or the spin
 * box.
 */
#include "widgets/krnamedspinboxwidget.h"

#include "widgets/krtitledframe.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

KRNamedSpinBoxWidget::KRNamedSpinBoxWidget(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const KRTitledFrame parts = KRTitledFrame::build(this, KRTitledFrame::Spacious);
    parts.frame->setFixedSize(250, 65);
    titleLabel = parts.title;
    label = new QLabel(parts.frame);
    spinBox = new QSpinBox(parts.frame);
    spinBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    parts.addLabelled(label, spinBox);
}

KRNamedSpinBoxWidget::~KRNamedSpinBoxWidget()
{
    delete spinBox;
    delete label;
    delete titleLabel;
}

QString KRNamedSpinBoxWidget::title() const
{
    return titleLabel->text();
}

QString KRNamedSpinBoxWidget::text() const
{
    return label->text();
}

int KRNamedSpinBoxWidget::value() const
{
    return spinBox->value();
}

int KRNamedSpinBoxWidget::minimum() const
{
    return spinBox->minimum();
}

int KRNamedSpinBoxWidget::maximum() const
{
    return spinBox->maximum();
}

int KRNamedSpinBoxWidget::singleStep() const
{
    return spinBox->singleStep();
}

// Affects only the spin box, not the labels.
void KRNamedSpinBoxWidget::setReadOnly(bool readOnly)
{
    spinBox->setReadOnly(readOnly);
}

void KRNamedSpinBoxWidget::setTitle(QString text)
{
    titleLabel->setText(text);
}

void KRNamedSpinBoxWidget::setText(QString text)
{
    label->setText(text);
}

// QSpinBox clamps to its range, so with range 0 to 99 a value of 150 becomes 99.
void KRNamedSpinBoxWidget::setValue(int value)
{
    spinBox->setValue(value);
}

// A minimum above the current maximum raises the maximum to it as well, and the value is pulled
// into the new range.
void KRNamedSpinBoxWidget::setMinimum(int value)
{
    spinBox->setMinimum(value);
}

void KRNamedSpinBoxWidget::setMaximum(int value)
{
    spinBox->setMaximum(value);
}

void KRNamedSpinBoxWidget::setSingleStep(int value)
{
    spinBox->setSingleStep(value);
}
