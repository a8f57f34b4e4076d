/*
 * Declares the read action, built with its icon and caption.
 */
#pragma once

#include <QAction>

class KRReadAction : public QAction
{
    Q_OBJECT

public:
    explicit KRReadAction(QWidget* parent);
};
