// Opens what is no schedule file through the calendar and special-days editors, as their Open
// buttons do: FIFOs, devices, folders, a file that states 0 bytes and holds megabytes, and a
// special-days file without a special day. Each is refused at once with its reason, and the
// editor keeps what it showed. A reader stuck on a FIFO is set free by a watchdog, which counts as
// the failure.
#include "tariff/krschedulewidget.h"
#include "tariff/krspecialdayswidget.h"
#include "tariff/krtariffscheduletabwidget.h"
#include "tariff/krtariffschedulewidget.h"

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

} // namespace

class tst_ScheduleXmlFile : public QObject
{
    Q_OBJECT

private slots:
    void refusedOnOpen_data();
    void refusedOnOpen();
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
    }
    // These used to empty the special-days table.
    QTest::newRow("special days: nothing but the root")
        << true << "file" << QByteArray("<?xml version=\"1.0\"?>\n<SpecialDays/>\n")
        << QStringLiteral("строка 2: в файле нет особых дней");
    QTest::newRow("special days: only unknown elements")
        << true << "file"
        << QByteArray(
               "<SpecialDays><Day><Date>01.01.2025</Date><DayCategory>1</DayCategory></Day><Note/></SpecialDays>")
        << QStringLiteral("строка 1: в файле нет особых дней");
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
    std::unique_ptr<Fifo> fifo;
    if (kind == QLatin1String("file")) {
        QVERIFY(writeFile(path, content));
    } else if (kind.endsWith(QLatin1String("fifo"))) {
        fifo = std::make_unique<Fifo>(path, kind.startsWith(QLatin1String("streaming")));
        QVERIFY(fifo->isValid());
    } else if (kind == QLatin1String("device")) {
        path = QStringLiteral("/dev/null");
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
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
    const bool blocked = fifo && fifo->hadToFreeReader();
    fifo.reset();
    QVERIFY2(!blocked, "the reader waited on the FIFO until the watchdog set it free");
    QVERIFY(!opened);
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("\"%1\"").arg(path)), qPrintable(error));
    TariffSchedule after;
    editor.currentSchedule(after);
    QCOMPARE(describe(after), describe(before));
    QCOMPARE(announcements, 0);
}

KORVANE_TEST(tst_ScheduleXmlFile)
#include "tst_schedulexmlfile.moc"
