/*
 * Creates the application's exit action with its icon, caption and tooltip.
 */
#include "app/krexitaction.h"

#include <QIcon>

KRExitAction::KRExitAction(QWidget* parent)
    : QAction(QIcon(QStringLiteral(":/resources/images/Exit.png")), tr("Выход"), parent)
{
    setToolTip(tr("Выход из приложения"));
}
