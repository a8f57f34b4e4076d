/*
 * Makes the stop action with its icon, caption and tool tip.
 */
#include "app/krstopaction.h"

#include <QIcon>

KRStopAction::KRStopAction(QWidget* parent)
    : QAction(QIcon(QStringLiteral(":/resources/images/Cancel.png")), tr("Стоп"), parent)
{
    setToolTip(tr("Остановить сбор"));
}
