#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// meter-sim in its own process on a free loopback port, its standard output (the port's line first)
// in outputFile, with further arguments; the port, or 0 when it did not start.
quint16 startMeterSimProcess(QProcess& process, const QString& outputFile, const QStringList& arguments);

// meter-sim ends with its line; QProcess would only kill it with a warning.
void stopMeterSimProcess(QProcess& process);
