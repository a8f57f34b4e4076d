#pragma once

#include <QObject>
#include <QString>

class QTcpSocket;

// The TCP transport. Owns its socket; lives on the device worker's thread and blocks it through
// the socket's waitFor* calls, without an event loop. Reads return the number of bytes read,
// 0 when none came, a negative value on a read error.
class krNet : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultReadWaitMs = 1000;

    explicit krNet(QObject* parent = nullptr);

    // host must be a numeric IP address: no name look-up is made. True when connected within 2 s.
    bool Connect(const QString& host, int port);
    // Starts closing the connection without waiting.
    void Disconnect();
    // True while the connection is up (a peer's close is noticed at the next read or send).
    bool GetStateConnected() const;

    // Waits up to the read wait (1000 ms) for the first bytes, then hands over what has arrived,
    // without waiting for further bytes unless a burst gap is set. Never more than maxCount bytes;
    // the rest stays for the next call.
    qint64 ReadData(char* data, int maxCount);
    // Discards whatever has already arrived from an earlier exchange, without waiting, then writes. The count written, -1 on a write error, 0 when the
    // socket is not connected.
    qint64 SendData(const char* data, int count);

    void setReadWaitMs(int ms);
    // How long a read waits for a further burst once bytes have come; 0 (the default) hands them
    // over at once. The caller reassembles a reply from as many reads as it takes.
    void setBurstGapMs(int ms);

private:
    QTcpSocket* socket;
    int readWaitMs = defaultReadWaitMs;
    int burstGapMs = 0;
};
