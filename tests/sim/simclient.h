#pragma once

#include "dlms/client/cgxdlmssecureclient.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"

#include <QByteArray>
#include <QTcpSocket>

#include <memory>

// The project's DLMS client driven over a real line to the simulator, with blocking reads, as the
// application's link does it, for the simulator's end-to-end tests.
class SimClient
{
public:
    // Codes of this helper beside the client's own.
    static constexpr int Timeout = -100;
    static constexpr int Disconnected = -101;
    static constexpr int DmReceived = -3;

    ~SimClient();

    bool openTcp(quint16 port);
    bool openPty(const QString& path);
    void close();

    // Raw line access (modem commands): writes, then gathers what arrives within waitMs.
    QByteArray command(const QByteArray& bytes, int waitMs = 500);

    void setup(int clientSap, const QByteArray& password, int logical = 1, int physical = 16);
    CGXDLMSSecureClient& dlms() { return *client; }
    int connect();
    int read(CGXDLMSObject& object, int attribute);
    // The attribute's encoded Data as the meter sent it.
    int readRaw(CGXDLMSObject& object, int attribute, QByteArray& data);
    int readRange(CGXDLMSProfileGeneric& profile, const QDateTime& from, const QDateTime& to);
    int write(CGXDLMSObject& object, int attribute);
    int method(CGXDLMSObject& object, int method, CGXDLMSVariant parameter = CGXDLMSVariant());
    int disconnect();
    // Runs the packets of one request and gathers its reply (segments and blocks included).
    int transact(std::vector<CGXByteBuffer>& packets, CGXReplyData& reply);

    int notifications() const { return notificationCount; }
    int resends() const { return resendCount; }
    void setWaitMs(int ms) { waitMs = ms; }

private:
    bool send(const CGXByteBuffer& packet);
    int receive(QByteArray& bytes, int timeoutMs);
    int exchange(const CGXByteBuffer& packet, CGXReplyData& reply);

    std::unique_ptr<CGXDLMSSecureClient> client;
    std::unique_ptr<QTcpSocket> socket;
    int fd = -1;
    int notificationCount = 0;
    int resendCount = 0;
    int waitMs = 3000;
};
