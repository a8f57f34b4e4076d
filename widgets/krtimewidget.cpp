#include "widgets/krtimewidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QVBoxLayout>

KRTimeWidget::KRTimeWidget(QWidget* parent)
    : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setFrameStyle(2);
    frame->setLineWidth(1);
    frame->setFixedSize(200, 65);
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
    lineEdit = new QLineEdit(frame);
    lineEdit->setReadOnly(true);
    lineEdit->setAlignment(Qt::AlignCenter);
    lineEdit->setMinimumSize(160, 22);
    row->addItem(new QSpacerItem(5, 5, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(lineEdit);
    row->addItem(new QSpacerItem(5, 5, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(row);
    column->addItem(new QSpacerItem(5, 2, QSizePolicy::Minimum, QSizePolicy::Fixed));
}

QString KRTimeWidget::text() const
{
    return titleLabel->text();
}

void KRTimeWidget::setText(QString text)
{
    titleLabel->setText(text);
}

void KRTimeWidget::setDateTime(QDateTime dateTime)
{
    lineEdit->setText(dateTime.isValid() ? dateTime.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString());
}
