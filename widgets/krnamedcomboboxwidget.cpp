/*
 * Builds a fixed-size frame with a title over one combo box and relays the combo's
 * currentIndexChanged as its own signal. The other members pass straight through to the combo box
 * or the label.
 */
#include "widgets/krnamedcomboboxwidget.h"

#include "widgets/krtitledframe.h"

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
    const KRTitledFrame parts = KRTitledFrame::build(this, KRTitledFrame::Compact);
    parts.frame->setFixedSize(220, 65);
    titleLabel = parts.title;
    comboBox = new QComboBox(parts.frame);
    comboBox->setMinimumSize(180, 22);
    parts.addCentred(comboBox);
    parts.addGap();

    // Signal-to-signal connection: each index change, by the user or by the slots below, reaches
    // listeners with the new index.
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
    // Copies the texts in item order; an empty combo gives an empty list.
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

// On a non-editable combo this selects the first item with that text and keeps the index when none
// matches.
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
