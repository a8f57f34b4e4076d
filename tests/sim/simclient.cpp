/*
 * Drives a DLMS secure client over a loopback TCP socket or a raw pseudo-terminal, turning each
 * request the client builds into blocking round trips. send and receive use the socket whenever
 * one is set and fd otherwise. exchange feeds arriving bytes to GetData until a frame completes,
 * counting notifications and resends on the way. transact chains exchange over a request's packets
 * and over any follow-up blocks, and the public requests build their packets with the client and
 * pass them to transact, so setup must run before any of them.
 */
#include "simclient.h"

#include "dlms/codec/enums.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Copies the fields, to whole seconds, into a tm with the year counted from 1900 and the month
// from zero: 2024-03-13 15:20:30 gives tm_year 124, tm_mon 2, tm_mday 13. Milliseconds are
// dropped.
CGXDateTime toDateTime(const QDateTime& time)
{
    struct tm t {};
    t.tm_year = time.date().year() - 1900;
    t.tm_mon = time.date().month() - 1;
    t.tm_mday = time.date().day();
    t.tm_hour = time.time().hour();
    t.tm_min = time.time().minute();
    t.tm_sec = time.time().second();
    return CGXDateTime(t);
}

}

SimClient::~SimClient()
{
    close();
}

bool SimClient::openTcp(quint16 port)
{
    close();
    socket.reset(new QTcpSocket);
    socket->connectToHost(QHostAddress::LocalHost, port);
    return socket->waitForConnected(2000);
}

// Raw mode passes bytes without echo or line editing, and the flush drops bytes queued before the
// open so they are not read as a reply.
bool SimClient::openPty(const QString& path)
{
    close();
    fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return false;
    termios raw;
    ::tcgetattr(fd, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(fd, TCSANOW, &raw);
    ::tcflush(fd, TCIOFLUSH);
    return true;
}

// fd returns to -1, so a repeated call does not close the descriptor a second time.
void SimClient::close()
{
    if (socket) {
        socket->abort();
        socket.reset();
    }
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Client SAP 48 selects high authentication, 32 low, and any other none; an empty password goes in
// as null. Ciphering is switched off, and both counters restart with each new client.
void SimClient::setup(int clientSap, const QByteArray& password, int logical, int physical)
{
    const DLMS_AUTHENTICATION authentication = clientSap == 48 ? DLMS_AUTHENTICATION_HIGH
        : clientSap == 32 ? DLMS_AUTHENTICATION_LOW : DLMS_AUTHENTICATION_NONE;
    client.reset(new CGXDLMSSecureClient(true, clientSap, CGXDLMSClient::GetServerAddress(logical, physical, 0),
                                         authentication, password.isEmpty() ? nullptr : password.constData(),
                                         DLMS_INTERFACE_TYPE_HDLC));
    client->GetCiphering()->SetSecurity(DLMS_SECURITY_NONE);
    client->SetDateTimeSkips(static_cast<DATETIME_SKIPS>(0x300));
    notificationCount = 0;
    resendCount = 0;
}

// A partial write on either line counts as failure, and with no line open the result is false.
bool SimClient::send(const CGXByteBuffer& packet)
{
    const char* data = reinterpret_cast<const char*>(packet.GetData());
    const qint64 size = qint64(packet.GetSize());
    if (socket) {
        if (socket->write(data, size) != size)
            return false;
        return socket->waitForBytesWritten(1000);
    }
    return fd >= 0 && ::write(fd, data, size_t(size)) == size;
}

// Appends, so callers can gather several chunks. Returns 0 after adding data, Timeout when nothing
// came within timeoutMs, and Disconnected when the socket dropped or the descriptor read gave end
// of file or an error.
int SimClient::receive(QByteArray& bytes, int timeoutMs)
{
    if (socket) {
        if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(timeoutMs))
            return socket->state() == QAbstractSocket::ConnectedState ? Timeout : Disconnected;
        bytes += socket->readAll();
        return 0;
    }
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return Timeout;
    char chunk[4096];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0)
        return Disconnected;
    bytes += QByteArray(chunk, int(n));
    return 0;
}

// The bytes go out unframed, and reading goes on until wait ms pass or receive fails, each receive
// getting only the time left: with wait 500 and a chunk at 120 ms, the next receive waits about
// 380 ms.
QByteArray SimClient::command(const QByteArray& bytes, int wait)
{
    CGXByteBuffer packet(reinterpret_cast<const unsigned char*>(bytes.constData()),
                         static_cast<unsigned long>(bytes.size()));
    send(packet);
    QByteArray answer;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < wait) {
        if (receive(answer, int(wait - timer.elapsed())) != 0)
            break;
    }
    return answer;
}

// Sends the packet up to four times. GetData returning -1 means the frame is incomplete: a
// completed notification is counted and cleared and parsing resumes, otherwise more bytes are
// received. -2 breaks out to resend after 50 ms, and four of those return -2. Receive failures
// return at once, and a complete disconnect-mode reply becomes DmReceived.
int SimClient::exchange(const CGXByteBuffer& packet, CGXReplyData& reply)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!send(packet))
            return Disconnected;
        CGXByteBuffer buffer;
        CGXReplyData notify;
        for (;;) {
            const int ret = client->GetData(buffer, reply, notify);
            if (ret == -1) {
                if (notify.IsComplete()) {
                    ++notificationCount;
                    notify.Clear();
                    continue;
                }
                QByteArray bytes;
                const int got = receive(bytes, waitMs);
                if (got != 0)
                    return got;
                buffer.Set(bytes.constData(), static_cast<unsigned long>(bytes.size()));
                continue;
            }
            if (ret == -2) {
                // The link waits and sends the same packet again after RNR or REJ.
                ++resendCount;
                QThread::msleep(50);
                break;
            }
            if (ret == 0 && reply.GetCommand() == DLMS_COMMAND_DISCONNECT_MODE)
                return DmReceived;
            return ret;
        }
    }
    return -2;
}

// reply is cleared before each packet, so it ends holding the last packet's answer. While it
// reports more data, ReceiverReady builds the follow-up request, which is exchanged into the same
// reply. The first non-zero result is returned.
int SimClient::transact(std::vector<CGXByteBuffer>& packets, CGXReplyData& reply)
{
    for (size_t i = 0; i < packets.size(); ++i) {
        reply.Clear();
        int ret = exchange(packets[i], reply);
        while (ret == 0 && reply.IsMoreData()) {
            CGXByteBuffer next;
            if (client->ReceiverReady(reply.GetMoreData(), next) != 0)
                return -1;
            ret = exchange(next, reply);
        }
        if (ret != 0)
            return ret;
    }
    return 0;
}

int SimClient::connect()
{
    std::vector<CGXByteBuffer> packets;
    CGXReplyData reply;
    int ret = client->SNRMRequest(packets);
    if (ret == 0)
        ret = transact(packets, reply);
    if (ret == 0)
        ret = client->ParseUAResponse(reply.GetData());
    if (ret != 0)
        return ret;
    packets.clear();
    reply.Clear();
    ret = client->AARQRequest(packets);
    if (ret == 0)
        ret = transact(packets, reply);
    if (ret == 0)
        ret = client->ParseAAREResponse(reply.GetData());
    // With low or no authentication the association is complete after the AARE.
    if (ret != 0 || client->GetAuthentication() != DLMS_AUTHENTICATION_HIGH)
        return ret;
    packets.clear();
    reply.Clear();
    ret = client->GetApplicationAssociationRequest(packets);
    if (ret == 0)
        ret = transact(packets, reply);
    if (ret == 0)
        ret = client->ParseApplicationAssociationResponse(reply.GetData());
    return ret;
}

int SimClient::read(CGXDLMSObject& object, int attribute)
{
    std::vector<CGXByteBuffer> packets;
    CGXReplyData reply;
    int ret = client->Read(&object, attribute, packets);
    if (ret == 0)
        ret = transact(packets, reply);
    if (ret == 0)
        ret = client->UpdateValue(object, attribute, reply.GetValue());
    return ret;
}

// The data is copied undecoded, and object stays unchanged.
int SimClient::readRaw(CGXDLMSObject& object, int attribute, QByteArray& data)
{
    std::vector<CGXByteBuffer> packets;
    CGXReplyData reply;
    int ret = client->Read(&object, attribute, packets);
    if (ret == 0)
        ret = transact(packets, reply);
    if (ret == 0)
        data = QByteArray(reinterpret_cast<const char*>(reply.GetData().GetData()), int(reply.GetData().GetSize()));
    return ret;
}

int SimClient::readRange(CGXDLMSProfileGeneric& profile, const QDateTime& from, const QDateTime& to)
{
    std::vector<CGXByteBuffer> packets;
    CGXReplyData reply;
    CGXDateTime start = toDateTime(from);
    CGXDateTime end = toDateTime(to);
    int ret = client->ReadRowsByRange(&profile, start, end, packets);
    if (ret == 0)
        ret = transact(packets, reply);
    if (ret == 0)
        ret = client->UpdateValue(profile, 2, reply.GetValue());
    return ret;
}

int SimClient::write(CGXDLMSObject& object, int attribute)
{
    std::vector<CGXByteBuffer> packets;
    CGXReplyData reply;
    int ret = client->Write(&object, attribute, packets);
    if (ret == 0)
        ret = transact(packets, reply);
    return ret;
}

int SimClient::method(CGXDLMSObject& object, int method, CGXDLMSVariant parameter)
{
    std::vector<CGXByteBuffer> packets;
    CGXReplyData reply;
    int ret = client->Method(&object, method, parameter, packets);
    if (ret == 0)
        ret = transact(packets, reply);
    return ret;
}

int SimClient::disconnect()
{
    std::vector<CGXByteBuffer> packets;
    CGXReplyData reply;
    int ret = client->DisconnectRequest(packets);
    if (ret == 0)
        ret = transact(packets, reply);
    return ret;
}
