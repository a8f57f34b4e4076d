/*
 * Makes the connection-settings action with its icon, caption and tool tip.
 */
#include "app/krtoolsaction.h"

#include <QIcon>

KRToolsAction::KRToolsAction(QWidget* parent)
    : QAction(QIcon(QStringLiteral(":/resources/images/ToolsD.png")), tr("Настройки"), parent)
{
    setToolTip(tr("Настройки подключения"));
}
