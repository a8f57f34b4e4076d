#pragma once

// The device worker's tests share one OrlitDLMSDevice on its worker thread and a fresh in-process
// simulator per test, reached over loopback TCP or the simulator's pseudo-terminal, from a
// temporary working directory holding the settings file the device reads.

#include "dlms/hdlc/hdlcframe.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "link/orlitdlmsdevice.h"
#include "sim/meterserver.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <chrono>
#include <memory>
#include <vector>

class CGXDLMSDayProfile;
class CGXDLMSProfileGeneric;

using Clock = std::chrono::steady_clock;

extern const QString readFailed;

// Twelve half-hour rows of the load profile: a reply of several blocks.
extern const QDateTime rowsTo;
extern const QDateTime rowsFrom;

// The frame size that splits the passive day profiles of sixPointDays() into four request segments.
extern const int segmentingPacketSize;

// The value a write sends, as the meter's double-long-unsigned settings take it.
void holdUint32(CGXDLMSData& object, unsigned int value);

// Two settings a write batch changes, held as the meter takes them: the load profile's period and
// a second period after it.
struct TwoPeriods
{
    CGXDLMSData period{"1.0.0.8.4.255"};
    CGXDLMSData other{"1.0.0.8.7.255"};
    TwoPeriods()
    {
        holdUint32(period, 900);
        holdUint32(other, 300);
    }
};

dlms::hdlc::FrameType frameType(const QByteArray& bytes);
double secondsBetween(Clock::time_point from, Clock::time_point to);

// Three day profiles of six switching points each: about 370 bytes of SET request.
std::vector<CGXDLMSDayProfile*> sixPointDays();

// The test classes derive from it: its slots set the device up once per class and put the link and
// the settings back after each test. It declares no test functions of its own.
class DeviceFixture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

protected:
    void startMeter(const MeterDescription& description);
    void startMeterFile(const QString& file);
    // Every answer of the meter under way with invoke-id 1, whatever the request's.
    void fixInvokeIds();
    // The load profile's capture objects read over a line paced as an optical probe's (9600 baud),
    // with replies cut into GET blocks of 128 bytes.
    void connectPacedWithProfile(CGXDLMSProfileGeneric& profile);
    AppSettings linkSettings(int association) const;
    void writeSettings(int association, quint16 port, const QString& host = QStringLiteral("127.0.0.1"));
    bool connectAt(int association);
    // Connects over the simulator's pseudo-terminal, a serial line paced at 9600 baud (the meter's
    // bytes at meterBaud, the client's port set to portBaud), with its AT modem in front of the
    // meter when modem is set.
    bool connectOverLine(int association, bool modem, int meterBaud = 9600, int portBaud = 9600);
    // Capture objects and the rows of the hours before rowsTo, read into profile, the rows with so
    // many tries.
    QVariant profileRead(CGXDLMSProfileGeneric& profile, int hours, bool withColumns, int tries = 1) const;
    DeviceState state() const;
    void runRead(const QList<QVariant>& list);
    void runWrite(const QList<QVariant>& list);
    QStringList requests() const;
    // Requests of the service and attribute (or method; any, for an empty name) the server decoded
    // since its log was cleared.
    int decoded(dlms::server::Service service, const QString& logicalName, int index) const;
    // The xDLMS requests the client put on the line since the exchanges were cleared, resent ones
    // too, as "get", "set" or "action".
    QStringList sentRequests() const;
    // The RR frames the client sent since the exchanges were cleared: its polls, and its asks for a
    // reply's next segment.
    int sentReceiveReadies() const;
    // Waits for the running batch to end; when it was seen to have ended.
    Clock::time_point batchEnd(int timeoutMs);
    // The wait for one answer the device was configured with, in seconds.
    double waitTime() const;
    // Every answer of the meter cut after its header, with stray bytes on the line, or begun again
    // and again.
    static LineFaultPlan cutAnswers(bool restart);
    // A read of the load-profile period with so many tries gives the meter's value, with no box.
    void checkPeriodRead(int association, int retries);

    QTemporaryDir workDir;
    QString previousDir;
    // The frame size the next connect limits the link to; 0: as negotiated.
    int packetSize = 0;
    // The wait for one answer the next connect sets.
    int waitSeconds = 2;
    std::unique_ptr<MeterServer> server;
    quint16 port = 0;
    std::unique_ptr<OrlitDLMSDevice> device;
    QList<int> progress;
    QStringList errors;
};
