// Drives Disconnect control: its enum attributes and the state changes of methods 1 and 2 by
// control mode (IEC 62056-6-2 state diagram).
#include "dlms/objects/cgxdlmsdisconnectcontrol.h"
#include "objecttestsupport.h"

#include "testregistry.h"

#include <QtTest>

class TestDisconnectControl : public QObject {
    Q_OBJECT
private slots:
    void attributes_data();
    void attributes();
    void methods_data();
    void methods();
};

// Control mode 7 and control state 3 are accepted on store but refused when read back. Text where
// an enum belongs is refused on store.
void TestDisconnectControl::attributes_data()
{
    QTest::addColumn<int>("attribute");
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<int>("code");

    QTest::newRow("output state") << 2 << "03 00" << 0;
    QTest::newRow("control state ready") << 3 << "16 02" << 0;
    QTest::newRow("control mode 4") << 4 << "16 04" << 0;
    QTest::newRow("control mode 7 kept, not written") << 4 << "16 07" << 0;
    QTest::newRow("control state 3 kept, not written") << 3 << "16 03" << 0;
    QTest::newRow("control state as text refused") << 3 << "0A 01 31" << 258;
}

void TestDisconnectControl::attributes()
{
    QFETCH(int, attribute);
    QFETCH(QString, bytes);
    QFETCH(int, code);

    CGXDLMSDisconnectControl control("0.0.96.3.10.255");
    QCOMPARE(Store(control, attribute, bytes.toStdString()), code);
    // Only the two rows holding mode 7 or state 3 expect GetValue to refuse. Every other accepted
    // row must round-trip unchanged.
    bool standard = bytes != "16 07" && bytes != "16 03";
    if (code == 0)
        QCOMPARE(QString::fromStdString(WireOf(control, attribute)), standard ? bytes : QString("258"));
}

// Method 1 moves to state 0 from 1 or 2. Method 2 from state 0 moves to 2 in mode 1 and to 1 in
// modes 2 and 6, while state 1 stays 1. Mode 0 refuses with 250 and keeps the state.
void TestDisconnectControl::methods_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("stateBefore");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("stateAfter");
    QTest::addColumn<bool>("integerZero");

    QTest::newRow("mode 0 refuses") << 0 << 1 << 1 << 250 << 1 << false;
    QTest::newRow("disconnect") << 1 << 1 << 1 << 0 << 0 << false;
    QTest::newRow("reconnect, mode 1: ready") << 1 << 2 << 0 << 0 << 2 << false;
    QTest::newRow("reconnect, mode 2: connected") << 2 << 2 << 0 << 0 << 1 << false;
    QTest::newRow("reconnect, mode 6: connected") << 6 << 2 << 0 << 0 << 1 << false;
    QTest::newRow("disconnect from ready") << 3 << 1 << 2 << 0 << 0 << false;
    QTest::newRow("reconnect when connected") << 1 << 2 << 1 << 0 << 1 << false;
    // IEC 62056-6-2 gives both methods the parameter integer 0; other clients send it.
    QTest::newRow("disconnect, integer 0") << 1 << 1 << 1 << 0 << 0 << true;
    QTest::newRow("reconnect, integer 0") << 2 << 2 << 0 << 0 << 1 << true;
}

void TestDisconnectControl::methods()
{
    QFETCH(int, mode);
    QFETCH(int, method);
    QFETCH(int, stateBefore);
    QFETCH(int, code);
    QFETCH(int, stateAfter);
    QFETCH(bool, integerZero);

    CGXDLMSDisconnectControl control;
    control.SetControlMode(static_cast<DLMS_CONTROL_MODE>(mode));
    control.SetControlState(static_cast<DLMS_CONTROL_STATE>(stateBefore));
    // No parameter is what the relay page sends.
    CGXDLMSVariant parameter = integerZero ? CGXDLMSVariant(static_cast<signed char>(0)) : CGXDLMSVariant();
    QCOMPARE(control.Invoke(method, parameter), code);
    QCOMPARE(int(control.GetControlState()), stateAfter);
    // After a successful call, the output state is true exactly when the new control state is 1.
    if (code == 0)
        QCOMPARE(control.GetOutputState(), stateAfter == 1);
}

KORVANE_TEST(TestDisconnectControl)
#include "tst_cgxdlmsdisconnectcontrol.moc"
