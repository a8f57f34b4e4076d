/*
 * Builds a frame that fills its owner widget, with a centred title above rows that are added
 * later. build creates the layouts and returns their pointers by value. The add methods each
 * append to the shared column, so they must be called after build, and rows appear in call order.
 */
#include "widgets/krtitledframe.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

KRTitledFrame KRTitledFrame::build(QWidget* owner, TitleStyle style)
{
    KRTitledFrame parts;
    auto* outer = new QVBoxLayout(owner);
    // Zero outer margins let the frame reach the owner's edges.
    outer->setContentsMargins(0, 0, 0, 0);
    parts.frame = new QFrame(owner);
    parts.frame->setFrameStyle(2);
    parts.frame->setLineWidth(1);
    outer->addWidget(parts.frame);

    parts.column = new QVBoxLayout(parts.frame);
    // Only the bottom margin varies between the two styles.
    parts.column->setContentsMargins(0, 0, 0, style == Compact ? 5 : 9);
    parts.title = new QLabel(parts.frame);
    parts.title->setObjectName(QStringLiteral("title"));
    parts.title->setAlignment(Qt::AlignCenter);
    if (style == Compact)
        parts.title->setMinimumHeight(22);
    else
        parts.title->setFixedHeight(24);
    parts.column->addWidget(parts.title);
    if (style == Compact)
        parts.addGap();
    return parts;
}

void KRTitledFrame::addCentred(QWidget* widget) const
{
    auto* row = new QHBoxLayout;
    // Expanding spacers on both sides split the leftover width evenly.
    row->addItem(new QSpacerItem(5, 5, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(widget);
    row->addItem(new QSpacerItem(5, 5, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(row);
}

void KRTitledFrame::addLabelled(QLabel* label, QWidget* field) const
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(9, 0, 9, 0);
    label->setMinimumSize(100, 22);
    field->setMinimumSize(120, 22);
    row->addWidget(label);
    row->addWidget(field);
    column->addLayout(row);
}

void KRTitledFrame::addGap() const
{
    column->addItem(new QSpacerItem(5, 2, QSizePolicy::Minimum, QSizePolicy::Fixed));
}
