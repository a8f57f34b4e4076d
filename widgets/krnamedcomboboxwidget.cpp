#include "widgets/krnamedcomboboxwidget.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

KRNamedComboBoxWidget::KRNamedComboBoxWidget(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* frame = new QFrame(this);
    frame->setFrameStyle(2);
    frame->setLineWidth(1);
    frame->setFixedSize(220, 65);
    outer->addWidget(frame);

    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 5);
    titleLabel = new QLabel(frame);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setMinimumHeight(22);
    column->addWidget(titleLabel);
    column->addItem(new QSpacerItem(5, 2, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto* row = new QHBoxLayout;
    comboBox = new QComboBox(frame);
    comboBox->setMinimumSize(180, 22);
    row->addItem(new QSpacerItem(5, 5, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(comboBox);
    row->addItem(new QSpacerItem(5, 5, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(row);
    column->addItem(new QSpacerItem(5, 2, QSizePolicy::Minimum, QSizePolicy::Fixed));

    connect(comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KRNamedComboBoxWidget::currentIndexChanged);
}

KRNamedComboBoxWidget::~KRNamedComboBoxWidget()
{
    delete comboBox;
    delete titleLabel;
}

QString KRNamedComboBoxWidget::title() const
{
    return titleLabel->text();
}

QStringList KRNamedComboBoxWidget::items() const
{
    QStringList texts;
    for (int i = 0; i < comboBox->count(); ++i)
        texts.append(comboBox->itemText(i));
    return texts;
}

void KRNamedComboBoxWidget::setTitle(QString text)
{
    titleLabel->setText(text);
}

void KRNamedComboBoxWidget::addItem(QString text)
{
    comboBox->addItem(text);
}

void KRNamedComboBoxWidget::addItems(QStringList list)
{
    comboBox->addItems(list);
}

void KRNamedComboBoxWidget::setCurrentText(QString text)
{
    comboBox->setCurrentText(text);
}

void KRNamedComboBoxWidget::setCurrentIndex(int index)
{
    comboBox->setCurrentIndex(index);
}

void KRNamedComboBoxWidget::removeItem(int index)
{
    comboBox->removeItem(index);
}
