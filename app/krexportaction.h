/*
 * Declares the export action, whose constructor supplies the icon, caption and tooltip.
 */
#pragma once

#include <QAction>

class KRExportAction : public QAction
{
    Q_OBJECT

public:
    explicit KRExportAction(QWidget* parent);
};
