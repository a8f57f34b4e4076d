/*
 * Builds a framed widget whose title sits above two stacked combo boxes, laid out by KRTitledFrame
 * in its compact form, and passes each box's index change out as the widget's own signal. Every
 * setter hands its argument straight to one box: item setters append, selection setters pick by
 * text or by index, and the item getters read each item text back in order. The frame is fixed at
 * 90 pixels high and kept between 200 and 360 wide. The widget's vertical size policy is Fixed, so
 * only its width follows a parent layout.
 */
#include "widgets/krdoublenamedcomboboxwidget.h"

#include "widgets/krtitledframe.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Creates a combo box of at least 160×22 on the frame and hands it to the frame's centred row.
// Both boxes go through here, so they share one minimum size.
QComboBox* addCentredComboBox(const KRTitledFrame& parts)
{
    auto* comboBox = new QComboBox(parts.frame);
    comboBox->setMinimumSize(160, 22);
    parts.addCentred(comboBox);
    return comboBox;
}

} // namespace

KRDoubleNamedComboBoxWidget::KRDoubleNamedComboBoxWidget(QWidget* parent)
    : QWidget(parent)
{
    // Preferred width with Fixed height lets a parent layout stretch the widget sideways while its
    // height stays at the frame's 90 pixels.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const KRTitledFrame parts = KRTitledFrame::build(this, KRTitledFrame::Compact);
    parts.frame->setMinimumWidth(200);
    parts.frame->setMaximumWidth(360);
    parts.frame->setFixedHeight(90);
    // The title label is made by the frame builder, not here; title() and setTitle() act on it.
    titleLabel = parts.title;
    // The top box is added before the bottom one, which is what places it above it in the frame's
    // column.
    topComboBox = addCentredComboBox(parts);
    bottomComboBox = addCentredComboBox(parts);
    // Added after both boxes, so the gap follows them.
    parts.addGap();

    // Signal-to-signal forwarding passes the box's index unchanged. QComboBox reports -1 when a
    // box loses its last item, so listeners can receive -1.
    connect(topComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KRDoubleNamedComboBoxWidget::topCurrentIndexChanged);
    connect(bottomComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KRDoubleNamedComboBoxWidget::bottomCurrentIndexChanged);
}

// Deletes the children explicitly, bottom box first. Deleting a QObject child takes it out of its
// parent's children, so the QWidget destructor does not delete them a second time.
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

// Collects itemText for indexes 0 to count()-1 in order; an empty box gives an empty list.
// comboBox must not be null.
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

// Appends to the items already there, so writing the itemsTop property with {"1","2"} and then
// {"3"} leaves three items.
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

// For a box that is not editable this selects the first item with matching text. With no match the
// selection stays as it is. A change is announced through the forward set up in the constructor.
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
