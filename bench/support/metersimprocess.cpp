/*
 * Runs the meter simulator as a child process on an ephemeral loopback port, learns that port from
 * the first line of its redirected standard output, and stops it with terminate, falling back to
 * kill.
 */
#include "metersimprocess.h"

#include <QFile>

quint16 startMeterSimProcess(QProcess& process, const QString& outputFile, const QStringList& arguments)
{
    process.setStandardOutputFile(outputFile);
    process.start(QStringLiteral(KORVANE_METER_SIM),
                  QStringList{QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")} + arguments);
    if (!process.waitForStarted(10000))
        return 0;
    QFile out(outputFile);
    for (int waited = 0; waited < 10000; waited += 10) {
        if (out.isOpen() || out.open(QIODevice::ReadOnly)) {
            out.seek(0);
            const QByteArray first = out.readLine();
            if (first.startsWith("tcp ") && first.endsWith('\n'))
                return quint16(first.mid(first.lastIndexOf(':') + 1).trimmed().toUInt());
        }
        // A simulator that exits before printing gives 0.
        if (process.waitForFinished(10))
            return 0;
    }
    return 0;
}

void stopMeterSimProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
}
