// Saves and loads special days through their XML file: round trip, an empty list, the exact layout
// of a file written by hand, damaged and foreign files, and a save that cannot succeed.
#include "tariff/specialdaysxmliostream.h"

#include "tariffsamples.h"

#include "testregistry.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tariffsamples;

namespace {

// Exact bytes the writer must produce for smallList, and also a hand-written file read back:
// four-space indentation, a trailing newline, a dated entry, an entry whose year is written as
// asterisks, and an entry with an empty Date.
const QByteArray smallFile = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<SpecialDays>
    <SpecialDay>
        <Date>01.01.2025</Date>
        <DayCategory>0</DayCategory>
    </SpecialDay>
    <SpecialDay>
        <Date>09.05.****</Date>
        <DayCategory>3</DayCategory>
    </SpecialDay>
    <SpecialDay>
        <Date></Date>
        <DayCategory>3</DayCategory>
    </SpecialDay>
</SpecialDays>
)";

// Same three entries as smallFile, in file order: the third field is true only for the
// asterisk-year entry, whose QDate carries everyYearPlaceholder as its year, and the empty Date
// maps to an invalid QDate.
const QList<SpecialDay> smallList = {
    {QDate(2025, 1, 1), 0, false}, {QDate(everyYearPlaceholder, 5, 9), 3, true}, {QDate(), 3, false}};

}

class tst_SpecialDaysXmlIOStream : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void roundTrip();
    void emptyList_data();
    void emptyList();
    void handWrittenLayout();
    void nestedEntriesAreRead();
    void refusedFile_data();
    void refusedFile();
    void folderCannotBeWritten();

private:
    QString path(const QString& name) const { return dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir;
    SpecialDaysXmlIOStream stream;
};

// Runs before each test function, so every test writes into a fresh empty folder; replacing the
// unique_ptr removes the previous test's folder.
void tst_SpecialDaysXmlIOStream::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

// The same date twice and a date of every year.
void tst_SpecialDaysXmlIOStream::roundTrip()
{
    QString error;
    QVERIFY2(stream.write(path("days.xml"), specialDays(), error), qPrintable(error));
    QList<SpecialDay> read;
    // Reads into an empty list, so what comes back is the file's entries alone.
    QVERIFY2(stream.read(path("days.xml"), read, error), qPrintable(error));
    QString difference;
    QVERIFY2(sameSpecialDays(read, specialDays(), difference), qPrintable(difference));
}

// Three files that must read as no special days: the writer's own self-closing root, a root with
// separate start and end tags, and a root holding only elements of another name, which are skipped
// rather than refused.
void tst_SpecialDaysXmlIOStream::emptyList_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray written = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<SpecialDays/>\n";
    QTest::newRow("as written") << written;
    QTest::newRow("root with start and end tags") << QByteArray("<SpecialDays>\n</SpecialDays>");
    QTest::newRow("only unknown elements")
        << QByteArray("<SpecialDays>\n<Day><Date>01.01.2025</Date><DayCategory>1</DayCategory></Day>\n</SpecialDays>");
}

// A file without a special day means a meter without special days: the program writes one for an
// empty list and opens it as one. Saving an empty list used to be refused, and so was opening the file.
void tst_SpecialDaysXmlIOStream::emptyList()
{
    QFETCH(QByteArray, content);
    // An existing file with other content goes first, so the byte comparison below also proves the
    // write replaces it whole.
    QVERIFY(writeFile(path("days.xml"), "earlier file"));
    QString error;
    QVERIFY2(stream.write(path("days.xml"), QList<SpecialDay>(), error), qPrintable(error));
    QCOMPARE(fileBytes(path("days.xml")),
             QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<SpecialDays/>\n"));

    QVERIFY(writeFile(path("days.xml"), content));
    QList<SpecialDay> read;
    QVERIFY2(stream.read(path("days.xml"), read, error), qPrintable(error));
    QVERIFY(read.isEmpty());
    // Read adds the file's entries to what the list holds: none.
    read = specialDays();
    QVERIFY2(stream.read(path("days.xml"), read, error), qPrintable(error));
    QString difference;
    QVERIFY2(sameSpecialDays(read, specialDays(), difference), qPrintable(difference));
}

void tst_SpecialDaysXmlIOStream::handWrittenLayout()
{
    QString error;
    // Compared as strings rather than bytes so that a mismatch prints as readable text.
    QVERIFY(stream.write(path("small.xml"), smallList, error));
    QCOMPARE(QString::fromUtf8(fileBytes(path("small.xml"))), QString::fromUtf8(smallFile));

    QVERIFY(writeFile(path("hand.xml"), smallFile));
    // Starts with one entry not in the file: the expected result is that entry followed by
    // smallList, showing read appends in file order.
    QList<SpecialDay> read = {{QDate(2024, 12, 31), 1, false}};
    QVERIFY2(stream.read(path("hand.xml"), read, error), qPrintable(error));
    QString difference;
    QVERIFY2(sameSpecialDays(read, QList<SpecialDay>{{QDate(2024, 12, 31), 1, false}} + smallList, difference),
             qPrintable(difference));
}

void tst_SpecialDaysXmlIOStream::nestedEntriesAreRead()
{
    // A Date directly under the root is ignored, a SpecialDay inside an unknown Group is still
    // read, and the unknown Extra inside it is skipped, leaving one entry of 03.03.2025 with
    // category 4.
    QVERIFY(writeFile(path("nested.xml"), "<SpecialDays><Date>02.02.2025</Date><Group><SpecialDay><Extra/>"
                                          "<Date>03.03.2025</Date><DayCategory>4</DayCategory></SpecialDay></Group>"
                                          "</SpecialDays>"));
    QList<SpecialDay> read;
    QString error;
    QVERIFY2(stream.read(path("nested.xml"), read, error), qPrintable(error));
    QString difference;
    QVERIFY2(sameSpecialDays(read, {{QDate(2025, 3, 3), 4, false}}, difference), qPrintable(difference));
}

void tst_SpecialDaysXmlIOStream::refusedFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");

    // An unclosed root with one valid entry, so that each row adds a faulty tail after something
    // that did parse.
    const QByteArray first = "<SpecialDays><SpecialDay><Date>01.01.2025</Date><DayCategory>3</DayCategory></SpecialDay>";
    // A null array means no file is written at all, unlike the empty array of the next row, which
    // writes a file of 0 bytes.
    QTest::newRow("missing file") << QByteArray() << "Не удалось открыть файл";
    QTest::newRow("0 bytes") << QByteArray("") << "Ошибка в файле";
    QTest::newRow("not XML") << QByteArray("01.01.2025;3\n") << "Ошибка в файле";
    QTest::newRow("ends inside an entry") << first + "<SpecialDay><Date>02.01.2025</Da" << "Ошибка в файле";
    QTest::newRow("foreign root: a tariff schedule") << QByteArray("<TariffSchedule><ScheduleName/></TariffSchedule>")
                                                     << "не является файлом специальных дней";
    // The second entry lacks DayCategory; the read must not reuse category 3 from the entry
    // before.
    QTest::newRow("no day category takes none from the entry before")
        << first + "<SpecialDay><Date>02.01.2025</Date></SpecialDay></SpecialDays>" << "нет элемента DayCategory";
    QTest::newRow("no date") << first + "<SpecialDay><DayCategory>1</DayCategory></SpecialDay></SpecialDays>"
                             << "нет элемента Date";
    QTest::newRow("date with slashes")
        << QByteArray("<SpecialDays><SpecialDay><Date>01/01/2025</Date><DayCategory>1</DayCategory></SpecialDay>"
                      "</SpecialDays>")
        << "неверное значение \"01/01/2025\"";
    // This used to load with the outer entry cut by the inner one's end tag.
    QTest::newRow("an entry inside an entry")
        << QByteArray("<SpecialDays><SpecialDay><Date>01.01.2025</Date><SpecialDay/><DayCategory>1</DayCategory>"
                      "</SpecialDay></SpecialDays>")
        << "элемент SpecialDay внутри элемента SpecialDay";
    // Consecutive dates from 01.01.2025, so no date repeats and the refusal comes from the count
    // of entries alone.
    QByteArray many = "<SpecialDays>";
    for (int i = 0; i < 551; ++i)
        many += "<SpecialDay><Date>" + QDate(2025, 1, 1).addDays(i).toString("dd.MM.yyyy").toLatin1()
            + "</Date><DayCategory>1</DayCategory></SpecialDay>";
    QTest::newRow("551 special days") << many + "</SpecialDays>" << "Превышен максимальный размер специальных дней!";
    QTest::newRow("a day category beyond 255")
        << QByteArray("<SpecialDays><SpecialDay><Date>01.01.2025</Date><DayCategory>300</DayCategory></SpecialDay>"
                      "</SpecialDays>")
        << "Неверная категория дня 300 для даты \"01.01.2025\"";
    // The padding is a comment of 1024 * 1024 spaces, so the file is well-formed apart from its
    // unclosed root and is refused for its size.
    QTest::newRow("over 1 MB") << first + "<!--" + QByteArray(1024 * 1024, ' ') + "--></SpecialDays>"
                               << "слишком велик для расписания счетчика";
}

void tst_SpecialDaysXmlIOStream::refusedFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);

    // Skipping the write for a null array is what makes the missing-file row find no file.
    if (!content.isNull())
        QVERIFY(writeFile(path("bad.xml"), content));
    // The list holds the samples before the read; comparing it afterwards proves a refused read
    // adds nothing, not even entries parsed before the fault.
    QList<SpecialDay> days = specialDays();
    QString error;
    QVERIFY(!stream.read(path("bad.xml"), days, error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QString difference;
    QVERIFY2(sameSpecialDays(days, specialDays(), difference), qPrintable(difference));
}

void tst_SpecialDaysXmlIOStream::folderCannotBeWritten()
{
    // A regular file named plain stands where a folder would be, so plain/days.xml has no folder
    // to go into and the write must fail and leave nothing there.
    QVERIFY(writeFile(path("plain"), "x"));
    QString error;
    QVERIFY(!stream.write(path("plain/days.xml"), specialDays(), error));
    QVERIFY2(error.startsWith(QStringLiteral("Не удалось сохранить файл")), qPrintable(error));
    QVERIFY(!QFile::exists(path("plain/days.xml")));
}

KORVANE_TEST(tst_SpecialDaysXmlIOStream)
#include "tst_specialdaysxmliostream.moc"
