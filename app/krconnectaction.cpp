/*
 * Loads both icons once, then switches the action's text, icon and tool tip between offering a
 * connection and offering a disconnection.
 */
#include "app/krconnectaction.h"

KRConnectAction::KRConnectAction(QWidget* parent)
    : QAction(parent)
    , connectIcon(QStringLiteral(":/resources/images/Connect.png"))
    , disconnectIcon(QStringLiteral(":/resources/images/Disconnect.png"))
{
    // Starts in the disconnected look, offering to connect.
    connectAction(false);
}

void KRConnectAction::connectAction(bool connected)
{
    if (connected) {
        setText(tr("Отключить"));
        setIcon(disconnectIcon);
        setToolTip(tr("Отключить прибор учета"));
    } else {
        setText(tr("Подключить"));
        setIcon(connectIcon);
        setToolTip(tr("Подключить прибор учета"));
    }
}
