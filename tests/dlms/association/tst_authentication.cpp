// Drives the HLS mechanism 2 function with the known answers and the recorded sessions' challenges,
// the challenge generator's size limits and the constant-time comparison.
#include "dlms/association/authentication.h"
#include "dlms/codec/errorcodes.h"
#include "tests/dlms/services/apducheck.h"

#include "testregistry.h"

#include <QtTest>

using namespace dlms::association;
using namespace apducheck;

class TestAuthentication : public QObject {
    Q_OBJECT

private slots:
    void mechanism2_data();
    void mechanism2();
    void mechanism2Refused_data();
    void mechanism2Refused();
    void challenge_data();
    void challenge();
    void challengesDiffer();
    void secretsEqual_data();
    void secretsEqual();
};

// Every expected result is a whole number of 16-byte blocks: a 16-byte challenge gives 16 bytes,
// 18 bytes give 32, and the 8-byte challenge under the 20-byte secret gives 32.
void TestAuthentication::mechanism2_data()
{
    QTest::addColumn<QByteArray>("secret");
    QTest::addColumn<QByteArray>("challenge");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("known answer, CtoS 00..0F") << QByteArray("12345678") << Hex("00CF3BA3E3CC6CC2887CA4115725F521")
                                               << Hex("949502F8D622A59767C6C7D01A331C2B");
    // This StoC answer and the CtoS answer above are the values exchanged in the client tests' HLS
    // association. There the client sends f(StoC) 53403CB0… and the meter answers with f(CtoS)
    // 949502F8….
    QTest::newRow("known answer, StoC 10..1F") << QByteArray("12345678") << Hex("101112131415161718191A1B1C1D1E1F")
                                               << Hex("53403CB06D709CE6F614A3E6518785DA");
    QTest::newRow("known answer, 00 11 .. FF") << QByteArray("12345678") << Hex("00112233445566778899AABBCCDDEEFF")
                                               << Hex("BDD36F30A15F6A3190B8FF1C8D716358");
    QTest::newRow("recorded session, f(StoC)") << QByteArray("12345678") << Hex("F0E1D2C3B4A5968778695A4B3C2D1E0F")
                                               << Hex("12BA64265F492BCB7A61EE122461AA09");
    QTest::newRow("recorded session, 16-byte secret, f(StoC)")
        << QByteArray("0123456789ABCDEF") << Hex("F0E1D2C3B4A5968778695A4B3C2D1E0F")
        << Hex("BA25C74DF92AFE57A1322823EA359373");
    QTest::newRow("recorded session, 16-byte secret, f(CtoS)")
        << QByteArray("0123456789ABCDEF") << Hex("00CF3BA3E3CC6CC2887CA4115725F521")
        << Hex("A56122B537C2C5337A77D385EA15C7A5");
    QTest::newRow("8-byte challenge padded to one block") << QByteArray("12345678") << Hex("0001020304050607")
                                                          << Hex("5A7EFBACDBB46518359BDAA80A035B98");
    // The first 16 bytes equal the answer for challenge 00..0F, so the first block does not depend
    // on the two extra bytes.
    QTest::newRow("18-byte challenge padded to two blocks")
        << QByteArray("12345678") << Hex("00CF3BA3E3CC6CC2887CA4115725F5211011")
        << Hex("949502F8D622A59767C6C7D01A331C2B172D291D1D056993905FC11A61CAC707");
    QTest::newRow("secret longer than the challenge: key cut, challenge padded to the secret")
        << QByteArray("0123456789ABCDEFGHIJ") << Hex("0001020304050607")
        << Hex("15CCBF7F8FA5BA427E53BD94BE44DF849D2CDA901B682D3359709A5AB2419624");
}

// result starts as DEAD, so matching the expected bytes also shows the function replaces the
// buffer's contents instead of appending to them.
void TestAuthentication::mechanism2()
{
    QFETCH(QByteArray, secret);
    QFETCH(QByteArray, challenge);
    QFETCH(QByteArray, expected);

    CGXByteBuffer result = ToBuffer(Hex("DEAD"));
    QCOMPARE(Mechanism2Function(ToBuffer(secret), ToBuffer(challenge), result), 0);
    QCOMPARE(ToBytes(result).toHex().toUpper(), expected.toHex().toUpper());
}

void TestAuthentication::mechanism2Refused_data()
{
    QTest::addColumn<QByteArray>("secret");
    QTest::addColumn<QByteArray>("challenge");

    QTest::newRow("empty secret") << QByteArray() << Hex("00CF3BA3E3CC6CC2887CA4115725F521");
    QTest::newRow("empty challenge") << QByteArray("12345678") << QByteArray();
}

// The DEAD preset must survive, showing that a refused call writes nothing to result.
void TestAuthentication::mechanism2Refused()
{
    QFETCH(QByteArray, secret);
    QFETCH(QByteArray, challenge);

    CGXByteBuffer result = ToBuffer(Hex("DEAD"));
    QCOMPARE(Mechanism2Function(ToBuffer(secret), ToBuffer(challenge), result),
             int(DLMS_ERROR_CODE_INVALID_PARAMETER));
    QCOMPARE(ToBytes(result), Hex("DEAD"));
}

// Accepted sizes run from 8 to 64 bytes inclusive; the rows on each side of both limits pin that
// range.
void TestAuthentication::challenge_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("code");

    QTest::newRow("7 bytes, too short") << 7 << int(DLMS_ERROR_CODE_INVALID_PARAMETER);
    QTest::newRow("8 bytes") << 8 << 0;
    QTest::newRow("16 bytes") << 16 << 0;
    QTest::newRow("64 bytes") << 64 << 0;
    QTest::newRow("65 bytes, too long") << 65 << int(DLMS_ERROR_CODE_INVALID_PARAMETER);
}

// On success the buffer holds exactly size bytes, so the two DEAD bytes are replaced rather than
// kept in front. On refusal it still holds its 2 bytes.
void TestAuthentication::challenge()
{
    QFETCH(int, size);
    QFETCH(int, code);

    CGXByteBuffer value = ToBuffer(Hex("DEAD"));
    QCOMPARE(GenerateChallenge(static_cast<unsigned long>(size), value), code);
    QCOMPARE(value.GetSize(), code == 0 ? static_cast<unsigned long>(size) : 2ul);
}

// Two 16-byte challenges from separate calls must differ; a generator repeating its output would
// fail here.
void TestAuthentication::challengesDiffer()
{
    CGXByteBuffer first;
    CGXByteBuffer second;
    QCOMPARE(GenerateChallenge(16, first), 0);
    QCOMPARE(GenerateChallenge(16, second), 0);
    QVERIFY(first != second);
}

// Equality needs the same length as well as the same bytes. A prefix or an empty received value is
// unequal although every shared byte matches, while two empty values compare equal.
void TestAuthentication::secretsEqual_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("equal");

    QTest::newRow("same bytes") << QByteArray("12345678") << QByteArray("12345678") << true;
    QTest::newRow("last byte differs") << QByteArray("12345679") << QByteArray("12345678") << false;
    QTest::newRow("prefix") << QByteArray("1234567") << QByteArray("12345678") << false;
    QTest::newRow("received empty") << QByteArray() << QByteArray("12345678") << false;
    QTest::newRow("both empty") << QByteArray() << QByteArray() << true;
}

void TestAuthentication::secretsEqual()
{
    QFETCH(QByteArray, received);
    QFETCH(QByteArray, expected);
    QFETCH(bool, equal);

    QCOMPARE(SecretsEqual(ToBuffer(received), ToBuffer(expected)), equal);
}

KORVANE_TEST(TestAuthentication)
#include "tst_authentication.moc"
