/*
 * Frames a title over a centred read-only line edit. text and setText act on the title, and
 * setDateTime fills the field.
 */
#include "widgets/krtimewidget.h"

#include "widgets/krtitledframe.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QVBoxLayout>

KRTimeWidget::KRTimeWidget(QWidget* parent)
    : QWidget(parent)
{
    const KRTitledFrame parts = KRTitledFrame::build(this, KRTitledFrame::Compact);
    parts.frame->setFixedSize(200, 65);
    titleLabel = parts.title;
    lineEdit = new QLineEdit(parts.frame);
    lineEdit->setReadOnly(true);
    lineEdit->setAlignment(Qt::AlignCenter);
    lineEdit->setMinimumSize(160, 22);
    parts.addCentred(lineEdit);
    parts.addGap();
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
    // Shown with a two-digit day and month, a four-digit year and 24-hour time with seconds.
    lineEdit->setText(dateTime.isValid() ? dateTime.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString());
}
