#include "widgets/krdoublenamedcomboboxwidget.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

QComboBox* addCentredComboBox(QFrame* frame, QVBoxLayout* column)
{
    auto* row = new QHBoxLayout;
    auto* comboBox = new QComboBox(frame);
    comboBox->setMinimumSize(160, 22);
    row->addItem(new QSpacerItem(5, 5, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(comboBox);
    row->addItem(new QSpacerItem(5, 5, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(row);
    return comboBox;
}

} // namespace

KRDoubleNamedComboBoxWidget::KRDoubleNamedComboBoxWidget(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* frame = new QFrame(this);
    frame->setFrameStyle(2);
    frame->setLineWidth(1);
    frame->setMinimumWidth(200);
    frame->setMaximumWidth(360);
    frame->setFixedHeight(90);
    outer->addWidget(frame);

    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 5);
    titleLabel = new QLabel(frame);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setMinimumHeight(22);
    column->addWidget(titleLabel);
    column->addItem(new QSpacerItem(5, 2, QSizePolicy::Minimum, QSizePolicy::Fixed));
    topComboBox = addCentredComboBox(frame, column);
    bottomComboBox = addCentredComboBox(frame, column);
    column->addItem(new QSpacerItem(5, 2, QSizePolicy::Minimum, QSizePolicy::Fixed));

    connect(topComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KRDoubleNamedComboBoxWidget::topCurrentIndexChanged);
    connect(bottomComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KRDoubleNamedComboBoxWidget::bottomCurrentIndexChanged);
}

KRDoubleNamedComboBoxWidget::~KRDoubleNamedComboBoxWidget()
{
    delete bottomComboBox;
    delete topComboBox;
    delete titleLabel;
}

QString KRDoubleNamedComboBoxWidget::title() const
{
    return titleLabel->text();
}

QStringList KRDoubleNamedComboBoxWidget::itemsTop() const
{
    return itemsComboBox(topComboBox);
}

QStringList KRDoubleNamedComboBoxWidget::itemsBottom() const
{
    return itemsComboBox(bottomComboBox);
}

QStringList KRDoubleNamedComboBoxWidget::itemsComboBox(QComboBox* comboBox) const
{
    QStringList texts;
    for (int i = 0; i < comboBox->count(); ++i)
        texts.append(comboBox->itemText(i));
    return texts;
}

void KRDoubleNamedComboBoxWidget::setTitle(QString text)
{
    titleLabel->setText(text);
}

void KRDoubleNamedComboBoxWidget::addItemTopComboBox(QString text)
{
    topComboBox->addItem(text);
}

void KRDoubleNamedComboBoxWidget::addItemsTopComboBox(QStringList list)
{
    topComboBox->addItems(list);
}

void KRDoubleNamedComboBoxWidget::addItemBottomComboBox(QString text)
{
    bottomComboBox->addItem(text);
}

void KRDoubleNamedComboBoxWidget::addItemsBottomComboBox(QStringList list)
{
    bottomComboBox->addItems(list);
}

void KRDoubleNamedComboBoxWidget::currentTopComboBoxText(QString text)
{
    topComboBox->setCurrentText(text);
}

void KRDoubleNamedComboBoxWidget::currentTopComboBoxIndex(int index)
{
    topComboBox->setCurrentIndex(index);
}

void KRDoubleNamedComboBoxWidget::currentBottomComboBoxText(QString text)
{
    bottomComboBox->setCurrentText(text);
}

void KRDoubleNamedComboBoxWidget::currentBottomComboBoxIndex(int index)
{
    bottomComboBox->setCurrentIndex(index);
}
