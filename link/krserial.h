#pragma once

#include "app/appsettings.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QString>

// The serial transport: an optical probe or an RS-485 line.
// Lives on the device worker's thread and blocks it through Qt's waitFor* calls; it needs no
// event loop. Reads return the number of bytes read, 0 when none came, -1 on a line error.
class krSerial : public QSerialPort
{
    Q_OBJECT

public:
    krSerial();

    // Sets the name and line parameters, opens the port for reading and writing, then drives
    // RTS and DTR as the settings ask (optical heads draw their power from those lines).
    // A port that cannot drive the lines (a pseudo-terminal, some USB adapters) still opens.
    bool Open(const SerialParams& params);
    // Settings values outside the known lists fall back to 9600 baud, 8 data bits, even parity
    // and one stop bit. Flow control is always none.
    bool setParamSerialPort(const SerialParams& params);
    // Gives the bytes written last their time on the line (ten bit times a byte at the port's baud
    // rate, from their hand-over to the system, and a small margin), then discards both directions'
    // buffers and closes; harmless on a closed port. A frame sent without waiting for its answer
    // (the disconnect request to a silent meter) would otherwise be lost to the emptied buffers.
    void Close();

    // False when the port is in an error state (other than a time-out); the port's error is
    // reset either way and bytesWaiting receives the number of bytes already received.
    bool ClearCommError(QString& errorText, qint64& bytesWaiting);

    // Waits up to 100 ms when nothing has been received yet, then reads at most count bytes.
    // -1 on a closed port or a failed line (a vanished device), which closes the port.
    qint64 ReadData(char* data, int count);
    // Waits up to 100 ms for more bytes, then replaces data by everything received.
    // On a closed port data is left as it was.
    void ReadData(QByteArray& data);
    // Writes and waits up to 100 ms for the bytes to leave; the count written, or -1 when the
    // port is closed or the line failed.
    qint64 SendData(const char* data, int count);
    qint64 SendData(const QByteArray& data);
    // A byte's time on the line at the port's settings (start, data, parity and stop bits), in
    // microseconds.
    long ByteMicros() const;

signals:
    // One modem exchange text ("Tx: ..." or "Rx: ..."); only the modem transport emits it.
    void regSpecialMessage(QString text);

public slots:
    // With the device gone (the adapter pulled, the line hung up) a resource error closes the port
    // at once, a read error at the read that finds nothing more; with the device there both pass.
    // Other errors wait for ClearCommError.
    void handleError(QSerialPort::SerialPortError error);

protected:
    // Sets DTR; a port without modem lines only leaves a debug line.
    void driveDtr(bool level);
    // Returns once the line has been quiet for quietMs after the bytes written last left it.
    void WaitLineQuiet(int quietMs);

private:
    void driveRts(bool level);
    bool lineFailed() const;
    bool deviceGone() const;
    void noteHandedOver(qint64 count);

    bool closing = false;
    // When the bytes written last will have left the port, on a clock started by the first write.
    QElapsedTimer lineClock;
    qint64 lineFreeAtMs = 0;
};
