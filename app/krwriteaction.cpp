/*
 * Makes the write action with its icon, caption and tool tip.
 */
#include "app/krwriteaction.h"

#include <QIcon>

KRWriteAction::KRWriteAction(QWidget* parent)
    : QAction(QIcon(QStringLiteral(":/resources/images/Record.png")), tr("Записать"), parent)
{
    setToolTip(tr("Записать данные"));
}
