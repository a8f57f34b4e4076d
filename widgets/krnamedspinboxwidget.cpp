#include "widgets/krnamedspinboxwidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

KRNamedSpinBoxWidget::KRNamedSpinBoxWidget(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* frame = new QFrame(this);
    frame->setFrameStyle(2);
    frame->setLineWidth(1);
    frame->setFixedSize(250, 65);
    outer->addWidget(frame);

    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 9);
    titleLabel = new QLabel(frame);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setFixedHeight(24);
    column->addWidget(titleLabel);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(9, 0, 9, 0);
    label = new QLabel(frame);
    label->setMinimumSize(100, 22);
    spinBox = new QSpinBox(frame);
    spinBox->setMinimumSize(120, 22);
    spinBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(label);
    row->addWidget(spinBox);
    column->addLayout(row);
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

void KRNamedSpinBoxWidget::setValue(int value)
{
    spinBox->setValue(value);
}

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
