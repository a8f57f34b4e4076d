/*
 * Declares the exit action; its constructor sets the icon, caption and tooltip.
 */
#pragma once

#include <QAction>

class KRExitAction : public QAction
{
    Q_OBJECT

public:
    explicit KRExitAction(QWidget* parent);
};
