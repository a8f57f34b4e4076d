#pragma once

#include <QAction>

// Shows or hides the exchange log; checkable and on from the start, like the log dock.
class KRLogAction : public QAction
{
    Q_OBJECT

public:
    explicit KRLogAction(QWidget* parent);
};
