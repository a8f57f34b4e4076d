/*
 * Creates the log action checkable and already checked, with its icon, caption and tooltip.
 */
#include "app/krlogaction.h"

#include <QIcon>

KRLogAction::KRLogAction(QWidget* parent)
    : QAction(QIcon(QStringLiteral(":/resources/images/LogD.png")), tr("Журнал"), parent)
{
    setToolTip(tr("Журнал обмена"));
    setCheckable(true);
    setChecked(true);
}
