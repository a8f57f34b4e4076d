/*
 * Declares the stop action, built with its icon and caption.
 */
#pragma once

#include <QAction>

class KRStopAction : public QAction
{
    Q_OBJECT

public:
    explicit KRStopAction(QWidget* parent);
};
