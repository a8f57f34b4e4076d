#include "link/krserial.h"

#include <QDebug>
#include <QThread>
#include <QTime>

#include <cerrno>
#include <poll.h>

namespace {

constexpr int lineWaitMs = 100;
// Beyond the bytes' own time on the line: the driver's hand-over to the UART (or the adapter).
constexpr int sentMarginMs = 50;

QString timeOfDay()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss:zzz"));
}

QSerialPort::BaudRate baudRateOf(quint32 value)
{
    switch (value) {
    case 300:
    case 600:
    case 1200:
    case 2400:
    case 4800:
    case 9600:
    case 19200:
    case 38400:
    case 57600:
    case 115200:
        return static_cast<QSerialPort::BaudRate>(value);
    default:
        return QSerialPort::Baud9600;
    }
}

QSerialPort::DataBits dataBitsOf(quint8 value)
{
    switch (value) {
    case 5:
        return QSerialPort::Data5;
    case 6:
        return QSerialPort::Data6;
    case 7:
        return QSerialPort::Data7;
    default:
        return QSerialPort::Data8;
    }
}

// The order of the connection dialog's list: none, odd, even, mark, space.
QSerialPort::Parity parityOf(quint32 value)
{
    switch (value) {
    case 0:
        return QSerialPort::NoParity;
    case 1:
        return QSerialPort::OddParity;
    case 3:
        return QSerialPort::MarkParity;
    case 4:
        return QSerialPort::SpaceParity;
    default:
        return QSerialPort::EvenParity;
    }
}

// The order of the connection dialog's list "1", "1.5", "2".
QSerialPort::StopBits stopBitsOf(quint8 value)
{
    switch (value) {
    case 1:
        return QSerialPort::OneAndHalfStop;
    case 2:
        return QSerialPort::TwoStop;
    default:
        return QSerialPort::OneStop;
    }
}

} // namespace

krSerial::krSerial()
{
    connect(this, &QSerialPort::errorOccurred, this, &krSerial::handleError);
}

bool krSerial::Open(const SerialParams& params)
{
    setPortName(params.PortName);
    if (!setParamSerialPort(params)) {
        qDebug() << "Failed port setup!";
        return false;
    }
    if (!open(QIODevice::ReadWrite)) {
        qDebug() << "Failed open port!" << errorString();
        return false;
    }
    qDebug() << "Serial port " << portName() << "is open!";
    driveDtr(params.DtrEnable);
    driveRts(params.RtsEnable);
    return isOpen();
}

bool krSerial::setParamSerialPort(const SerialParams& params)
{
    return setBaudRate(baudRateOf(params.BaudRate), QSerialPort::AllDirections)
        && setDataBits(dataBitsOf(params.DataBits))
        && setParity(parityOf(params.Parity))
        && setStopBits(stopBitsOf(params.StopBits))
        && setFlowControl(QSerialPort::NoFlowControl);
}

void krSerial::Close()
{
    // Flushing a vanished device fails with a resource error, which would close it again.
    if (!isOpen() || closing)
        return;
    closing = true;
    WaitLineQuiet(sentMarginMs);
    clear(QSerialPort::AllDirections);
    close();
    closing = false;
}

void krSerial::WaitLineQuiet(int quietMs)
{
    // Nothing written yet, or nothing leaves a vanished device.
    if (!lineClock.isValid() || !isOpen() || lineFailed())
        return;
    const qint64 deadline = lineFreeAtMs + quietMs;
    // Bytes still in Qt's own buffer have not reached the system yet.
    while (bytesToWrite() > 0 && lineClock.elapsed() < deadline) {
        if (!waitForBytesWritten(int(deadline - lineClock.elapsed())))
            break;
    }
    const qint64 left = deadline - lineClock.elapsed();
    if (left > 0)
        QThread::msleep(static_cast<unsigned long>(left));
}

void krSerial::noteHandedOver(qint64 count)
{
    const qint32 rate = baudRate(QSerialPort::Output);
    if (rate <= 0 || count <= 0)
        return;
    if (!lineClock.isValid())
        lineClock.start();
    // Bytes written while earlier ones are still on the line follow them.
    const qint64 start = qMax(lineClock.elapsed(), lineFreeAtMs);
    lineFreeAtMs = start + (count * 10 * 1000 + rate - 1) / rate;
}

long krSerial::ByteMicros() const
{
    const qint32 rate = baudRate(QSerialPort::Input);
    if (rate <= 0)
        return 0;
    const int bits = 1 + int(dataBits()) + (parity() == QSerialPort::NoParity ? 0 : 1)
                     + (stopBits() == QSerialPort::OneStop ? 1 : 2);
    return static_cast<long>(bits * 1000000L / rate);
}

bool krSerial::ClearCommError(QString& errorText, qint64& bytesWaiting)
{
    const QSerialPort::SerialPortError current = error();
    const bool healthy = current == QSerialPort::NoError || current == QSerialPort::TimeoutError;
    if (!healthy)
        errorText = errorString();
    bytesWaiting = bytesAvailable();
    clearError();
    return healthy;
}

qint64 krSerial::ReadData(char* data, int count)
{
    if (!isOpen())
        return -1;
    if (count < 1)
        return 0;
    // Without an event loop bytes reach the port's buffer only inside a wait.
    if (bytesAvailable() == 0)
        waitForReadyRead(lineWaitMs);
    if (!isOpen())
        return -1;
    // A line that failed (the device behind the port gone, the line hung up) stays readable with
    // nothing to read: every wait returns at once. It is closed, as on a resource error, so that
    // the exchange ends as on a lost line instead of reading on.
    if (bytesAvailable() == 0 && lineFailed()) {
        qDebug().noquote() << QStringLiteral("*** Line failed: %1").arg(errorString());
        Close();
        return -1;
    }
    return read(data, count);
}

void krSerial::ReadData(QByteArray& data)
{
    if (!isOpen()) {
        qDebug().noquote() << QStringLiteral("[%1] No read data, port is close.").arg(timeOfDay());
        return;
    }
    waitForReadyRead(lineWaitMs);
    if (!isOpen()) {
        qDebug().noquote() << QStringLiteral("[%1] No read data, port is close.").arg(timeOfDay());
        return;
    }
    data = readAll();
    qDebug().noquote() << QStringLiteral("[%1] Rx[%2] %3")
                              .arg(timeOfDay())
                              .arg(data.size())
                              .arg(QString::fromLatin1(data.toHex()));
}

qint64 krSerial::SendData(const char* data, int count)
{
    if (count < 1)
        return 0;
    if (!isOpen())
        return -1;
    const qint64 written = write(data, count);
    if (written < 0)
        return -1;
    // Without an event loop the bytes leave the port's buffer only inside this wait.
    if (!waitForBytesWritten(lineWaitMs) && (!isOpen() || lineFailed()))
        return -1;
    noteHandedOver(written);
    return written;
}

qint64 krSerial::SendData(const QByteArray& data)
{
    if (!isOpen() || data.isEmpty())
        return 0;
    return SendData(data.constData(), data.size());
}

void krSerial::handleError(QSerialPort::SerialPortError error)
{
    if ((error != QSerialPort::ResourceError && error != QSerialPort::ReadError) || closing)
        return;
    // A read that finds nothing is an error to Qt, named by whatever errno was left: a resource
    // error for EAGAIN, else a read error. It comes when an event loop's pass found the port
    // readable and a wait of ours took the bytes first, as after an exchange. The line stays.
    if (!deviceGone()) {
        qDebug().noquote() << QStringLiteral("*** Passing error %1").arg(errorString());
        clearError();
        return;
    }
    if (error != QSerialPort::ResourceError)
        return;
    qDebug().noquote() << QStringLiteral("*** Critical Error %1").arg(errorString());
    Close();
}

bool krSerial::deviceGone() const
{
    const int fd = static_cast<int>(handle());
    if (fd < 0)
        return true;
    // A device that has gone hangs its terminal up; a hung-up terminal reports it to every poll.
    pollfd probe{fd, POLLIN, 0};
    if (::poll(&probe, 1, 0) < 0)
        return errno != EINTR;
    return (probe.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool krSerial::lineFailed() const
{
    const QSerialPort::SerialPortError current = error();
    return current == QSerialPort::ReadError || current == QSerialPort::WriteError
        || current == QSerialPort::ResourceError;
}

void krSerial::driveDtr(bool level)
{
    if (!setDataTerminalReady(level)) {
        qDebug().noquote() << QStringLiteral("DTR not driven on %1: %2").arg(portName(), errorString());
        clearError();
    }
}

void krSerial::driveRts(bool level)
{
    if (!setRequestToSend(level)) {
        qDebug().noquote() << QStringLiteral("RTS not driven on %1: %2").arg(portName(), errorString());
        clearError();
    }
}
