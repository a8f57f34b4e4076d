// Runs every file of the committed fuzz corpus (tests/fuzz/corpus under KORVANE_SOURCE_DIR) through
// the fuzz entries with the normal compiler, so inputs that once crashed stay covered.
#include "getdatafuzz.h"
#include "readerfuzz.h"

#include "dlms/server/fuzzsession.h"

#include "testregistry.h"

#include <QtTest>

class TestFuzzReplay : public QObject {
    Q_OBJECT
private slots:
    void everyTargetHasSeeds();
    void replay_data();
    void replay();
};

namespace {

const QStringList targets{"getdata",     "server", "settings",   "schedule",
                          "specialdays", "modem",  "containers", "tracemask"};

QString corpusRoot()
{
    return qEnvironmentVariable("KORVANE_SOURCE_DIR") + "/tests/fuzz/corpus/";
}

} // namespace

// A misspelt or missing folder would replay nothing without a word.
void TestFuzzReplay::everyTargetHasSeeds()
{
    for (const QString& target : targets)
        QVERIFY2(!QDir(corpusRoot() + target).entryList(QDir::Files).isEmpty(), qPrintable(target));
}

void TestFuzzReplay::replay_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("path");
    const QString root = corpusRoot();
    for (const QString& target : targets) {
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
    using Entry = int (*)(const std::uint8_t*, std::size_t);
    const QMap<QString, Entry> entries{{"getdata", fuzz::FuzzGetData},
                                       {"server", dlms::server::FuzzSession},
                                       {"settings", fuzz::FuzzSettingsFile},
                                       {"schedule", fuzz::FuzzScheduleFile},
                                       {"specialdays", fuzz::FuzzSpecialDaysFile},
                                       {"modem", fuzz::FuzzModemAnswer},
                                       {"containers", fuzz::FuzzContainerDecode},
                                       {"tracemask", fuzz::FuzzTraceMask}};
    QCOMPARE(entries.value(target)(data, std::size_t(bytes.size())), 0);
}

KORVANE_TEST(TestFuzzReplay)
#include "tst_fuzzreplay.moc"
