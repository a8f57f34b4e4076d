/*
 * Declares the connection-settings action, built with its icon and caption.
 */
#pragma once

#include <QAction>

class KRToolsAction : public QAction
{
    Q_OBJECT

public:
    explicit KRToolsAction(QWidget* parent);
};
