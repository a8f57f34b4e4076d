/*
 * Makes the read action with its icon, caption and tool tip.
 */
#include "app/krreadaction.h"

#include <QIcon>

KRReadAction::KRReadAction(QWidget* parent)
    : QAction(QIcon(QStringLiteral(":/resources/images/Read.png")), tr("Прочитать"), parent)
{
    setToolTip(tr("Прочитать данные"));
}
