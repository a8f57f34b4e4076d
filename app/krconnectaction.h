#pragma once

#include <QAction>
#include <QIcon>

// Connects or disconnects the meter; its caption, icon and tool tip follow the link state.
class KRConnectAction : public QAction
{
    Q_OBJECT

public:
    explicit KRConnectAction(QWidget* parent);

    void connectAction(bool connected);

private:
    QIcon connectIcon;
    QIcon disconnectIcon;
};
