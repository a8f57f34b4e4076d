/*
 * Shows a read-only number in a titled frame with a reset action inside the field. Title, caption
 * and value pass straight through to the child widgets. Triggering the action asks for
 * confirmation, clears the field only when confirmed, and emits pressedDump with the answer either
 * way.
 */
#include "settingspages/krdumplineeditwidget.h"

#include "settingspages/krsettingspage.h"
#include "widgets/krtitledframe.h"

#include <QAction>
#include <QFrame>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

KRDumpLineEditWidget::KRDumpLineEditWidget(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const KRTitledFrame parts = KRTitledFrame::build(this, KRTitledFrame::Spacious);
    parts.frame->setFixedSize(250, 65);
    titleLabel = parts.title;
    label = new QLabel(parts.frame);
    lineEdit = new QLineEdit(parts.frame);
    lineEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lineEdit->setReadOnly(true);
    // setValue writes through setText, which the validator does not check.
    lineEdit->setValidator(new QIntValidator(0, 65535, lineEdit));
    parts.addLabelled(label, lineEdit);
    dumpAction = lineEdit->addAction(QIcon(QStringLiteral(":/resources/images/Close.png")), QLineEdit::TrailingPosition);
    connect(dumpAction, &QAction::triggered, this, &KRDumpLineEditWidget::dump);
}

QString KRDumpLineEditWidget::title() const
{
    return titleLabel->text();
}

QString KRDumpLineEditWidget::text() const
{
    return label->text();
}

int KRDumpLineEditWidget::value() const
{
    // An empty field, as after a confirmed reset, reads as 0 because toInt returns 0 on failure.
    return lineEdit->text().toInt();
}

void KRDumpLineEditWidget::setReadOnly(bool readOnly)
{
    // This switches only the reset action; the field itself stays read-only regardless.
    dumpAction->setEnabled(!readOnly);
}

void KRDumpLineEditWidget::setTitle(QString text)
{
    titleLabel->setText(text);
}

void KRDumpLineEditWidget::setText(QString text)
{
    label->setText(text);
}

void KRDumpLineEditWidget::setValue(int value)
{
    lineEdit->setText(QString::number(value));
}

void KRDumpLineEditWidget::dump()
{
    const bool confirmed = KRSettingsPage::confirm(
        this, tr("Вы уверены, что хотите выполнить сброс значения счетчика выхода напряжения за пределы?"));
    if (confirmed)
        lineEdit->clear();
    // Emitted on cancel too, with false, so listeners learn of every attempt.
    emit pressedDump(confirmed);
}
