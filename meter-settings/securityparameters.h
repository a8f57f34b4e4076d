#pragma once

#include <QString>

// New passwords, each typed twice; an empty password leaves its level unchanged.
struct SecurityParameters
{
    QString llsPassword;       // meter reader (client 32)
    QString llsConfirmation;
    QString hlsPassword;       // configurator (client 48)
    QString hlsConfirmation;
};
