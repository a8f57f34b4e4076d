// Runs every file of the committed fuzz corpus (tests/fuzz/corpus under KORVANE_SOURCE_DIR) through
// the fuzz entries with the normal compiler, so inputs that once crashed stay covered.
#include "getdatafuzz.h"

#include "dlms/server/fuzzsession.h"

#include "testregistry.h"

#include <QtTest>

class TestFuzzReplay : public QObject {
    Q_OBJECT
private slots:
    void replay_data();
    void replay();
};

void TestFuzzReplay::replay_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("path");
    const QString root = qEnvironmentVariable("KORVANE_SOURCE_DIR") + "/tests/fuzz/corpus/";
    for (const QString& target : {QStringLiteral("getdata"), QStringLiteral("server")}) {
        const QDir dir(root + target);
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(target + "/" + name)) << target << dir.filePath(name);
    }
}

void TestFuzzReplay::replay()
{
    QFETCH(QString, target);
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    if (target == "getdata")
        QCOMPARE(fuzz::FuzzGetData(data, std::size_t(bytes.size())), 0);
    else
        QCOMPARE(dlms::server::FuzzSession(data, std::size_t(bytes.size())), 0);
}

KORVANE_TEST(TestFuzzReplay)
#include "tst_fuzzreplay.moc"
