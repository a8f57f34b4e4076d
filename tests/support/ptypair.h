#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Two linked pseudo-terminals made by socat in a temporary folder: the transport under test
// opens portA(); the test plays the far end on portB() through a raw descriptor.
class PtyPair
{
public:
    PtyPair();
    ~PtyPair();

    // Starts socat and waits until both links exist; false with errorText() when it cannot.
    bool start();
    // Kills socat, which hangs both terminals up: the device behind portA() is gone.
    void stop();

    QString portA() const;
    QString portB() const;
    QString errorText() const;

    bool openPeer();
    void closePeer();
    bool peerWrite(const QByteArray& bytes);
    // Reads what reaches the far end within waitMs, returning early once count bytes came.
    QByteArray peerRead(int waitMs, int count = -1);

private:
    QTemporaryDir dir;
    QProcess socat;
    QString error;
    int peer = -1;
};
