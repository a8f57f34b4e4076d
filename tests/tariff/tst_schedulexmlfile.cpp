// Opens what is no schedule file through the calendar and special-days editors, as their Open
// buttons do: FIFOs, devices, folders, a file that states 0 bytes and holds megabytes, and files of
// 0 bytes, of another root, not well-formed or over the size cap. Each is refused at once with its
// reason, and the editor keeps what it showed. A reader stuck on a FIFO is set free by a watchdog,
// which counts as the failure. Saves both files under the most permissive umask to check the mode
// they get.
#include "tariff/krschedulewidget.h"
#include "tariff/krspecialdayswidget.h"
#include "tariff/krtariffscheduletabwidget.h"
#include "tariff/krtariffschedulewidget.h"
#include "tariff/specialdaysxmliostream.h"
#include "tariff/tariffschedulexmliostream.h"

#include "fifo.h"
#include "tariffsamples.h"

#include "testregistry.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace tariffsamples;

namespace {

TariffSchedule sampleSchedule()
{
    TariffSchedule schedule;
    schedule.passive = passiveCalendar();
    schedule.specialDays = specialDays();
    return schedule;
}

// Saves the sample special-days list or passive calendar as its page's Save does.
bool saveSample(const QString& path, bool specialDaysFile, QString& error)
{
    const PassiveSchedule calendar = passiveCalendar();
    return specialDaysFile ? SpecialDaysXmlIOStream().write(path, specialDays(), error)
                           : TariffScheduleXmlIOStream().write(path, &calendar, error);
}

} // namespace

class tst_ScheduleXmlFile : public QObject
{
    Q_OBJECT

private slots:
    void refusedOnOpen_data();
    void refusedOnOpen();
    void savedFileMode_data();
    void savedFileMode();
    void saveRefused_data();
    void saveRefused();
};

void tst_ScheduleXmlFile::refusedOnOpen_data()
{
    QTest::addColumn<bool>("specialDaysPage");
    // "file" (of `content`), "fifo", "streaming fifo", "device", "folder" or "proc".
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");

    const QString notRegular = QStringLiteral("это не обычный файл (канал, устройство или папка)");
    for (bool specialDaysPage : {false, true}) {
        const QString page = specialDaysPage ? QStringLiteral("special days: ") : QStringLiteral("calendar: ");
        QTest::newRow(qPrintable(page + "FIFO without a writer"))
            << specialDaysPage << "fifo" << QByteArray() << notRegular;
        QTest::newRow(qPrintable(page + "FIFO with a writer streaming comments"))
            << specialDaysPage << "streaming fifo" << QByteArray() << notRegular;
        QTest::newRow(qPrintable(page + "character device"))
            << specialDaysPage << "device" << QByteArray() << notRegular;
        QTest::newRow(qPrintable(page + "folder")) << specialDaysPage << "folder" << QByteArray() << notRegular;
        QTest::newRow(qPrintable(page + "states 0 bytes, holds megabytes"))
            << specialDaysPage << "proc" << QByteArray() << QStringLiteral("слишком велик для расписания счетчика");
        QTest::newRow(qPrintable(page + "0 bytes"))
            << specialDaysPage << "file" << QByteArray("") << QStringLiteral("Ошибка в файле");
        QTest::newRow(qPrintable(page + "the other page's file"))
            << specialDaysPage << "file"
            << QByteArray(specialDaysPage ? "<TariffSchedule><ScheduleName/></TariffSchedule>" : "<SpecialDays/>")
            << QStringLiteral("не является файлом");
        QTest::newRow(qPrintable(page + "not well-formed"))
            << specialDaysPage << "file"
            << QByteArray(specialDaysPage ? "<SpecialDays><SpecialDay>" : "<TariffSchedule><Days>")
            << QStringLiteral("Ошибка в файле");
        QTest::newRow(qPrintable(page + "over 1 MB"))
            << specialDaysPage << "file"
            << QByteArray(specialDaysPage ? "<SpecialDays/>" : "<TariffSchedule><ScheduleName/></TariffSchedule>")
                   + "<!--" + QByteArray(1024 * 1024, ' ') + "-->"
            << QStringLiteral("слишком велик для расписания счетчика");
    }
}

void tst_ScheduleXmlFile::refusedOnOpen()
{
    QFETCH(bool, specialDaysPage);
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral("schedule.xml"));
    std::unique_ptr<NotAFile> standIn;
    if (kind == QLatin1String("file")) {
        QVERIFY(writeFile(path, content));
    } else if (kind.endsWith(QLatin1String("fifo")) || kind == QLatin1String("folder")) {
        standIn = std::make_unique<NotAFile>(path, kind);
        QVERIFY(standIn->isValid());
    } else if (kind == QLatin1String("device")) {
        path = QStringLiteral("/dev/null");
    } else {
        // The kernel's symbol list says 0 bytes and holds several megabytes.
        path = QStringLiteral("/proc/kallsyms");
        QFile file(path);
        if (QFileInfo(path).size() != 0 || !file.open(QIODevice::ReadOnly)
            || file.read(2 * 1024 * 1024).size() <= 1024 * 1024)
            QSKIP("No file here states 0 bytes and holds more than 1 MB.");
    }

    KRScheduleWidget editor;
    editor.setCurrentSchedule(sampleSchedule());
    TariffSchedule before;
    editor.currentSchedule(before);
    int announcements = 0;
    connect(editor.tabs(), &KRTariffScheduleTabWidget::scheduleChanged, this, [&announcements] { ++announcements; });

    QString error;
    const bool opened = specialDaysPage ? editor.tabs()->specialDaysPage()->openFile(path, error)
                                        : editor.tabs()->passivePage()->openFile(path, error);
    QVERIFY2(!(standIn && standIn->hadToFreeWaiter()), "the reader waited on the FIFO until the watchdog set it free");
    QVERIFY(!opened);
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("\"%1\"").arg(path)), qPrintable(error));
    TariffSchedule after;
    editor.currentSchedule(after);
    QCOMPARE(describe(after), describe(before));
    QCOMPARE(announcements, 0);
}

void tst_ScheduleXmlFile::savedFileMode_data()
{
    QTest::addColumn<bool>("specialDaysFile");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    // 0: no file yet. A mask of 0, so that only the program's own choice can keep the file from
    // others, and one that would take the owner's own write.
    for (bool specialDaysFile : {false, true}) {
        const QString kind = specialDaysFile ? QStringLiteral("special days: ") : QStringLiteral("calendar: ");
        QTest::newRow(qPrintable(kind + "new file")) << specialDaysFile << 0 << 0 << 0600;
        QTest::newRow(qPrintable(kind + "new file, mask without the owner's write"))
            << specialDaysFile << 0277 << 0 << 0600;
        QTest::newRow(qPrintable(kind + "file its owner shared with the group"))
            << specialDaysFile << 0 << 0640 << 0640;
        QTest::newRow(qPrintable(kind + "file open to everyone")) << specialDaysFile << 0 << 0666 << 0666;
    }
}

// A new schedule file is its owner's alone as the program's other files are, whatever the umask; a
// file it replaces keeps the mode its owner gave it. New files used to take their mode from the
// umask: 0666 under a mask of 0.
void tst_ScheduleXmlFile::savedFileMode()
{
    QFETCH(bool, specialDaysFile);
    QFETCH(int, mask);
    QFETCH(int, before);
    QFETCH(int, after);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("schedule.xml"));
    if (before != 0) {
        QVERIFY(writeFile(path, "older"));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(before)) == 0);
    }
    QString error;
    const mode_t previousMask = ::umask(mode_t(mask));
    const bool saved = saveSample(path, specialDaysFile, error);
    ::umask(previousMask);
    QVERIFY2(saved, qPrintable(error));
    struct stat status = {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &status) == 0);
    QCOMPARE(QString::number(status.st_mode & 0777, 8), QString::number(after, 8));
    QVERIFY(fileBytes(path) != "older");
}

void tst_ScheduleXmlFile::saveRefused_data()
{
    QTest::addColumn<bool>("specialDaysFile");
    // "read-only" file, or a "fifo" in its place.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    for (bool specialDaysFile : {false, true}) {
        const QString file = specialDaysFile ? QStringLiteral("special days: ") : QStringLiteral("calendar: ");
        // Also for root, whom the system lets write anything.
        QTest::newRow(qPrintable(file + "read-only file")) << specialDaysFile << "read-only"
                                                           << "файл защищён от записи";
        QTest::newRow(qPrintable(file + "FIFO")) << specialDaysFile << "fifo"
                                                 << "это не обычный файл (канал, устройство или папка)";
    }
}

// A save does not replace a file its owner made read-only, nor a FIFO, although it goes through a
// temporary file and a rename, which neither stops; it says why.
void tst_ScheduleXmlFile::saveRefused()
{
    QFETCH(bool, specialDaysFile);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("schedule.xml"));
    std::unique_ptr<NotAFile> standIn;
    if (kind == QLatin1String("fifo")) {
        standIn = std::make_unique<NotAFile>(path, kind);
        QVERIFY(standIn->isValid());
    } else {
        QVERIFY(writeFile(path, "older"));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
    }
    QString error;
    QVERIFY(!saveSample(path, specialDaysFile, error));
    QCOMPARE(error, QStringLiteral("Не удалось сохранить файл \"%1\": %2").arg(path, reason));
    if (standIn) {
        QVERIFY(standIn->stillThere());
        QVERIFY(!standIn->hadToFreeWaiter());
    } else {
        QCOMPARE(fileBytes(path), QByteArray("older"));
        struct stat status = {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &status) == 0);
        QCOMPARE(QString::number(status.st_mode & 0777, 8), QStringLiteral("444"));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("schedule.xml")});
}

KORVANE_TEST(tst_ScheduleXmlFile)
#include "tst_schedulexmlfile.moc"
