/*
 * Creates the data export action with its icon, caption and tooltip.
 */
#include "app/krexportaction.h"

#include <QIcon>

KRExportAction::KRExportAction(QWidget* parent)
    : QAction(QIcon(QStringLiteral(":/resources/images/Export.png")), tr("Экспорт"), parent)
{
    setToolTip(tr("Экспорт данных"));
}
