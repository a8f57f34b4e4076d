// Drives OrlitDLMSDevice's reads against meters that never send a frame again: one silent to a frame
// numbered otherwise than it expects (its RR also counting each poll into its N(R)), and one that
// answers such a frame with FRMR. An answer the line loses, damages or cuts once, or a frame the
// meter refuses, costs one wait and a new link; every value is the meter's and the link stays.

#include "devicefixture.h"

#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "dlms/server/faults.h"
#include "dlms/server/session.h"
#include "link/gxdlmsobjectread.h"
#include "sim/meterobjectmodel.h"
#include "testregistry.h"

#include <QtTest>

#include <cmath>

namespace {

using Kind = dlms::server::SessionSettings::HdlcStrictness;

enum Target { Value, Scaler, Rows, RowsSegment };
// Refused: the request answered with FRMR; RefusedAssociationLost: and the new link's AARE lost too.
enum Trouble { Lost, Damaged, Cut, Refused, RefusedAssociationLost };

}  // namespace

class tst_DeviceStrictMeters : public DeviceFixture
{
    Q_OBJECT

private slots:
    void oneAnswerTroubled_data();
    void oneAnswerTroubled();
    void connectAnswerLost_data();
    void connectAnswerLost();

private:
    void startStrictMeter(int kind);
    bool connectOver(bool serial, int association);
    static LineFaultPlan troubleOnce(int trouble, int target);
};

void tst_DeviceStrictMeters::startStrictMeter(int kind)
{
    startMeterFile("three-v5.json");
    server->model().clock().setRunning(false);
    dlms::server::SessionSettings settings = server->sessions().settings();
    settings.hdlcStrictness = Kind(kind);
    settings.pollCountedInReceive = Kind(kind) == Kind::Silent;
    server->sessions().setSettings(settings);
}

bool tst_DeviceStrictMeters::connectOver(bool serial, int association)
{
    return serial ? connectOverLine(association, false) : connectAt(association);
}

LineFaultPlan tst_DeviceStrictMeters::troubleOnce(int trouble, int target)
{
    LineFaultPlan plan;
    if (trouble == RefusedAssociationLost) {
        plan.answerService = 0x61;
        plan.loseAnswers = 1;
        return plan;
    }
    if (trouble == Refused)
        return plan;
    if (target == RowsSegment) {
        // The reply's second frame.
        plan.replyFrame = 2;
        plan.replyFrameTimes = 1;
        plan.spoilReplyFrame = trouble == Damaged;
        plan.cutReplyFrameAt = trouble == Cut ? 12 : 0;
        return plan;
    }
    if (trouble == Cut) {
        plan.replyFrame = 1;
        plan.replyFrameTimes = 1;
        plan.cutReplyFrameAt = 12;
        return plan;
    }
    plan.answerService = 0xC4;
    plan.loseAnswers = trouble == Lost ? 1 : 0;
    plan.spoilAnswers = trouble == Damaged ? 1 : 0;
    return plan;
}

void tst_DeviceStrictMeters::oneAnswerTroubled_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("serial"); // else TCP
    QTest::addColumn<int>("association");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("trouble");
    const QList<QPair<Kind, const char*>> kinds{{Kind::Silent, "silent meter"}, {Kind::Frmr, "FRMR meter"}};
    for (const auto& kind : kinds) {
        const int k = int(kind.first);
        QTest::addRow("%s, a value's answer lost, TCP, level 32", kind.second) << k << false << 32 << int(Value)
                                                                                << int(Lost);
        QTest::addRow("%s, a value's answer damaged, 9600 Bd, level 48", kind.second)
            << k << true << 48 << int(Value) << int(Damaged);
        QTest::addRow("%s, a value's answer cut, TCP, level 48", kind.second) << k << false << 48 << int(Value)
                                                                               << int(Cut);
        QTest::addRow("%s, a value's request refused with FRMR, TCP, level 32", kind.second)
            << k << false << 32 << int(Value) << int(Refused);
        QTest::addRow("%s, a value's request refused with FRMR, the new link's AARE lost, TCP, level 48", kind.second)
            << k << false << 48 << int(Value) << int(RefusedAssociationLost);
        QTest::addRow("%s, a scaler's answer lost, TCP, level 32", kind.second) << k << false << 32 << int(Scaler)
                                                                                << int(Lost);
        QTest::addRow("%s, a scaler's answer damaged, 9600 Bd, level 32", kind.second)
            << k << true << 32 << int(Scaler) << int(Damaged);
        QTest::addRow("%s, a range read's answer lost, TCP, level 48", kind.second) << k << false << 48 << int(Rows)
                                                                                    << int(Lost);
        QTest::addRow("%s, a range answer's second frame lost, TCP, level 32", kind.second)
            << k << false << 32 << int(RowsSegment) << int(Lost);
        QTest::addRow("%s, a range answer's second frame cut, 9600 Bd, level 48", kind.second)
            << k << true << 48 << int(RowsSegment) << int(Cut);
    }
}

// One answer troubled once on its way, or the request refused once: the value or the rows are the
// meter's, with no box, about one wait and a new link later, and the link stays.
void tst_DeviceStrictMeters::oneAnswerTroubled()
{
    QFETCH(int, kind);
    QFETCH(bool, serial);
    QFETCH(int, association);
    QFETCH(int, target);
    QFETCH(int, trouble);
    startStrictMeter(kind);
    QVERIFY(connectOver(serial, association));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));

    CGXDLMSProfileGeneric clean("1.0.99.1.0.255");
    CGXDLMSProfileGeneric troubled("1.0.99.1.0.255");
    if (target == Rows || target == RowsSegment) {
        runRead({profileRead(clean, 6, true), QVariant::fromValue(GxDlmsObjectRead(&troubled, 3, 1))});
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    }
    server->setLineFaults(troubleOnce(trouble, target));
    if (trouble == Refused || trouble == RefusedAssociationLost) {
        dlms::server::Faults faults;
        faults.frmrReplies = 1;
        server->sessions().setFaults(faults);
    }
    server->clearExchanges();
    CGXDLMSData period("1.0.0.8.4.255");
    CGXDLMSRegister voltage("1.0.32.7.0.255");
    const Clock::time_point started = Clock::now();
    switch (target) {
    case Value:
        runRead({QVariant::fromValue(GxDlmsObjectRead(&period, 2, 3))});
        break;
    case Scaler:
        runRead({QVariant::fromValue(GxDlmsObjectRead(&voltage, 2, 3))});
        break;
    default:
        runRead({profileRead(troubled, 6, false, 3)});
        break;
    }
    const double took = secondsBetween(started, Clock::now());
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);
    AxdrValue held;
    switch (target) {
    case Value:
        QCOMPARE(server->model().get(association, 1, "1.0.0.8.4.255", 2, held), 0);
        QCOMPARE(period.GetValue().ToInteger(), int(held.toInteger()));
        break;
    case Scaler:
        QCOMPARE(server->model().get(association, 3, "1.0.32.7.0.255", 2, held), 0);
        QVERIFY2(qFuzzyCompare(voltage.GetValue().ToDouble(), double(held.toInteger()) / 10),
                 qPrintable(QString::number(voltage.GetValue().ToDouble())));
        break;
    default:
        QVERIFY(!clean.GetBuffer().empty());
        QCOMPARE(troubled.GetBuffer().size(), clean.GetBuffer().size());
        for (size_t row = 0; row < clean.GetBuffer().size(); ++row)
            QVERIFY2(troubled.GetBuffer()[row] == clean.GetBuffer()[row], qPrintable(QString::number(row)));
        break;
    }
    // The troubled try's wait, and a new link; a new link whose association went unanswered is
    // no link, and is set up again.
    QVERIFY2(took < waitTime() + 3, qPrintable(QString::number(took)));
    int snrm = 0;
    for (const MeterServer::Exchange& exchange : server->exchanges())
        snrm += exchange.fromClient && frameType(exchange.frame) == dlms::hdlc::FrameType::Snrm;
    QCOMPARE(snrm, trouble == RefusedAssociationLost ? 2 : 1);

    // The new link is in step: the next read is the meter's at its first try.
    server->setLineFaults(LineFaultPlan());
    checkPeriodRead(association, 1);
    QCOMPARE(state(), DeviceConnected);
}

void tst_DeviceStrictMeters::connectAnswerLost_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("serial");
    QTest::addColumn<int>("association");
    QTest::newRow("silent meter, TCP, level 32") << int(Kind::Silent) << false << 32;
    QTest::newRow("silent meter, 9600 Bd, level 48") << int(Kind::Silent) << true << 48;
    QTest::newRow("FRMR meter, TCP, level 32") << int(Kind::Frmr) << false << 32;
    QTest::newRow("FRMR meter, 9600 Bd, level 48") << int(Kind::Frmr) << true << 48;
}

// The answer to the connect's first GET lost once: the connect goes on over a new link and reads
// the meter's own identity.
void tst_DeviceStrictMeters::connectAnswerLost()
{
    QFETCH(int, kind);
    QFETCH(bool, serial);
    QFETCH(int, association);
    startStrictMeter(kind);
    LineFaultPlan plan;
    plan.answerService = 0xC4;
    plan.loseAnswers = 1;
    server->setLineFaults(plan);
    QVERIFY2(connectOver(serial, association), qPrintable(errors.join('|')));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(device->GetSerialNumberStr(), QStringLiteral("0164055121"));
    QVERIFY(device->firmwareV5.load());
    server->setLineFaults(LineFaultPlan());
    checkPeriodRead(association, 1);
}

KORVANE_TEST(tst_DeviceStrictMeters)
#include "tst_devicestrictmeters.moc"
