// Drives Association LN: the secret both ways against a known SET encoding, the kept
// attributes and method 2 change_HLS_secret.
#include "dlms/objects/cgxdlmsassociationlogicalname.h"
#include "objecttestsupport.h"

#include "testregistry.h"

#include <QtTest>

class TestAssociationLogicalName : public QObject {
    Q_OBJECT
private slots:
    void secret();
    void keptAttributes();
    void changeSecret();
};

// Attribute 7 encodes the secret as an octet string of its bytes. Storing an octet string replaces
// the secret, while a number is refused and the earlier secret is kept.
void TestAssociationLogicalName::secret()
{
    CGXDLMSAssociationLogicalName association("0.0.40.0.2.255");
    QCOMPARE(association.GetVersion(), (unsigned char)1);
    CGXByteBuffer bytes;
    bytes.AddString("12345678");
    association.SetSecret(bytes);
    QCOMPARE(QString::fromStdString(WireOf(association, 7)), QString("09 08 31 32 33 34 35 36 37 38"));
    QCOMPARE(Store(association, 7, "09 03 61 62 63"), 0);
    QCOMPARE(QString::fromStdString(association.GetSecret().ToHexString()), QString("61 62 63"));
    QCOMPARE(Store(association, 7, "06 00 00 00 01"), 258);
    QCOMPARE(QString::fromStdString(association.GetSecret().ToHexString()), QString("61 62 63"));
}

// Attributes 3 and 8 are kept as stored and sent back byte for byte.
void TestAssociationLogicalName::keptAttributes()
{
    CGXDLMSAssociationLogicalName association("0.0.40.0.0.255");
    QCOMPARE(Store(association, 3, "02 02 0F 30 12 00 01"), 0);
    QCOMPARE(QString::fromStdString(WireOf(association, 3)), QString("02 02 0F 30 12 00 01"));
    QCOMPARE(Store(association, 8, "16 02"), 0);
    QCOMPARE(QString::fromStdString(WireOf(association, 8)), QString("16 02"));
}

// Method 2 takes the new secret as an octet string. A parameter of any other type is refused and
// leaves the secret unchanged.
void TestAssociationLogicalName::changeSecret()
{
    CGXDLMSAssociationLogicalName association("0.0.40.0.3.255");
    CGXDLMSVariant parameter = FromHex("09 02 41 42");
    QCOMPARE(association.Invoke(2, parameter), 0);
    QCOMPARE(QString::fromStdString(association.GetSecret().ToHexString()), QString("41 42"));
    CGXDLMSVariant number(static_cast<int>(1));
    QCOMPARE(association.Invoke(2, number), 258);
    // HlsReplyParameter wraps the secret as an octet string, giving the same bytes the method
    // parameter carried.
    QCOMPARE(QString::fromStdString(ToHex(CGXDLMSAssociationLogicalName::HlsReplyParameter(association.GetSecret()))),
             QString("09 02 41 42"));
}

KORVANE_TEST(TestAssociationLogicalName)
#include "tst_cgxdlmsassociationlogicalname.moc"
