// Drives the passwords container through the dispatcher against the simulator: what is written
// for each pair of texts, refusals, the next association with the new password, a meter that keeps
// the secret write-only, and that no secret stays in the container or reaches the trace.
#include "meter-settings/krsecurity.h"

#include "dispatch/abstracttask.h"
#include "meter-settings/deviceparameterstask.h"
#include "meter-settings/securitywritetask.h"
#include "meterfixture.h"

#include "testregistry.h"

#include <QFile>
#include <QtTest>

#include <memory>

class tst_KRSecurity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void write_data();
    void write();
    void newPasswordAssociates();
    void stopForgetsDroppedPasswords();

private:
    std::unique_ptr<MeterFixture> fixture;
};

void tst_KRSecurity::initTestCase()
{
    fixture = std::make_unique<MeterFixture>();
}

void tst_KRSecurity::cleanup()
{
    fixture->disconnectMeter();
}

void tst_KRSecurity::write_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QString>("error");

    QTest::newRow("high level only") << QStringList{"", "", "hls-pass", "hls-pass"}
                                     << QStringList{"set 0.0.40.0.3.255/7 0908686C732D70617373"} << QString();
    QTest::newRow("both, low level first")
        << QStringList{"lls1", "lls1", "hls2", "hls2"}
        << QStringList{"set 0.0.40.0.2.255/7 09046C6C7331", "set 0.0.40.0.3.255/7 0904686C7332"} << QString();
    QTest::newRow("Cyrillic: two bytes a letter") << QStringList{"ключ", "ключ", "", ""}
                                                  << QStringList{"set 0.0.40.0.2.255/7 0908D0BAD0BBD18ED187"} << QString();
    QTest::newRow("high confirmation differs: nothing written")
        << QStringList{"lls1", "lls1", "hls2", "HLS2"} << QStringList() << "Пароли высокого уровня не совпадают!";
    QTest::newRow("low confirmation differs") << QStringList{"lls1", "lls2", "", ""} << QStringList()
                                              << "Пароли низкого уровня не совпадают!";
    // A confirmation without its password is a typing slip, not "leave unchanged".
    QTest::newRow("low confirmation alone: nothing written")
        << QStringList{"", "lls1", "hls2", "hls2"} << QStringList() << "Пароли низкого уровня не совпадают!";
    QTest::newRow("high confirmation alone") << QStringList{"", "", "", "hls2"} << QStringList()
                                             << "Пароли высокого уровня не совпадают!";
    QTest::newRow("nothing given") << QStringList{"", "", "", ""} << QStringList()
                                   << "Не было внесено изменений в параметры";
}

void tst_KRSecurity::write()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, writes);
    QFETCH(QString, error);
    QVERIFY(fixture->connectMeter("single-fw410.json", 48));
    // Meters usually keep secrets write-only: the read-back is refused, the write still counts.
    ObjectFault unreadable;
    unreadable.result = MeterModel::ReadWriteDenied;
    unreadable.operation = MeterModel::Read;
    fixture->server->model().setFault("0.0.40.0.2.255", 7, 0, unreadable);
    fixture->server->model().setFault("0.0.40.0.3.255", 7, 0, unreadable);

    SecurityWriteTask task;
    task.llsPassword = texts[0];
    task.llsConfirmation = texts[1];
    task.hlsPassword = texts[2];
    task.hlsConfirmation = texts[3];
    QVERIFY(fixture->runTask(&task));
    QCOMPARE(fixture->writes(), writes);
    QCOMPARE(fixture->errors, error.isEmpty() ? QStringList() : QStringList{error});
    // The link masks the secrets in its trace; these writes keep it so.
    QFile trace("trace.txt");
    const QByteArray traced = trace.open(QIODevice::ReadOnly) ? trace.readAll() : QByteArray();
    for (const QString& text : texts) {
        if (!text.isEmpty())
            QVERIFY(!traced.contains(text.toUtf8().toHex('_').toUpper()));
    }
}

void tst_KRSecurity::newPasswordAssociates()
{
    QVERIFY(fixture->connectMeter("single-fw410.json", 48));
    SecurityWriteTask task;
    task.llsPassword = task.llsConfirmation = "reader-2";
    QVERIFY(fixture->runTask(&task));
    QVERIFY(fixture->errors.isEmpty());
    QCOMPARE(fixture->server->model().secret("0.0.40.0.2.255"), QByteArray("reader-2"));
    QCOMPARE(fixture->server->model().secret("0.0.40.0.3.255"), QByteArray("12345678"));
}

// A stop drops the password task still waiting behind a read; the container must not keep the
// passwords it was handed for it until some later password write.
void tst_KRSecurity::stopForgetsDroppedPasswords()
{
    QVERIFY(fixture->connectMeter("single-fw410.json", 48));
    DeviceParametersTask read;
    SecurityWriteTask passwords;
    passwords.llsPassword = passwords.llsConfirmation = "reader-2";
    StopReadWriteTask stop;
    fixture->manager->pullTask(&read);
    fixture->manager->pullTask(&passwords);
    fixture->manager->pullTask(&stop);
    QTRY_VERIFY_WITH_TIMEOUT(!fixture->device->IsBatchRunning(), 20000);
    auto* security = qobject_cast<KRSecurity*>(fixture->manager->Container(SlotSecurity));
    QVERIFY(security);
    QString error;
    QTRY_VERIFY_WITH_TIMEOUT(security->GetObjectsForWrite(error, 0).isEmpty(), 2000);
    QCOMPARE(error, QStringLiteral("Не было внесено изменений в параметры"));
    QCOMPARE(fixture->server->model().secret("0.0.40.0.2.255"), QByteArray("12345678"));
}

KORVANE_TEST(tst_KRSecurity)
#include "tst_krsecurity.moc"
