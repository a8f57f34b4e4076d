// Saves and loads calendars through the tariff-schedule XML file: round trips, the exact layout of a
// small file written by hand, damaged and foreign files, and saves that cannot succeed.
#include "tariff/tariffschedulexmliostream.h"

#include "tariffsamples.h"

#include "filesizelimit.h"
#include "testregistry.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tariffsamples;

namespace {

// Checks TariffScheduleXmlIOStream::write and read against files in a temporary folder that init()
// makes anew before each test. Each test writes a calendar or raw bytes, reads them back, and
// checks the result with sameCalendar, which fills a difference text on mismatch. A refused read
// must leave the calendar it was given equal to passiveCalendar() and must name the file path in
// the error. A failed save must keep the earlier file's bytes and leave no extra entry in the
// folder. Error texts are matched as substrings of the Russian messages, so any rewording of a
// message must be made here too.
const QByteArray smallFile = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<TariffSchedule>
    <ScheduleName>Тест &amp; проверка</ScheduleName>
    <Days>
        <Day>
            <DayId>0</DayId>
            <DayColor></DayColor>
            <Tariffs>
                <Tariff>
                    <TariffTime>07:30:00</TariffTime>
                    <TariffNumber>-2</TariffNumber>
                </Tariff>
                <Tariff>
                    <TariffTime></TariffTime>
                    <TariffNumber/>
                </Tariff>
            </Tariffs>
        </Day>
    </Days>
    <Weeks>
        <Week>
            <WeekName>10</WeekName>
            <Monday/>
            <Tuesday>1</Tuesday>
            <Wednesday>1</Wednesday>
            <Thursday>1</Thursday>
            <Friday>1</Friday>
            <Saturday>2</Saturday>
            <Sunday>2</Sunday>
        </Week>
        <Week>
            <WeekName>2</WeekName>
            <Monday>3</Monday>
            <Tuesday>3</Tuesday>
            <Wednesday>3</Wednesday>
            <Thursday>3</Thursday>
            <Friday>3</Friday>
            <Saturday>3</Saturday>
            <Sunday>3</Sunday>
        </Week>
    </Weeks>
    <Seasons>
        <Season>
            <SeasonName>Весна</SeasonName>
            <SeasonStartDate>01.03.****</SeasonStartDate>
            <SeasonWeekId>10</SeasonWeekId>
        </Season>
    </Seasons>
    <ActivationDate></ActivationDate>
</TariffSchedule>
)";

// The calendar that smallFile spells out byte for byte: writing it must give exactly those bytes,
// and reading them must give it back.
PassiveSchedule smallCalendar()
{
    PassiveSchedule calendar;
    // The ampersand comes out as &amp; in ScheduleName.
    calendar.calendarName = QStringLiteral("Тест & проверка");
    // Day 0 has no color; the invalid QTime() with tariff 0 comes out as an empty TariffTime and a
    // self-closing TariffNumber.
    calendar.days.insert(0, {QString(), {{QTime(7, 30), -2}, {QTime(), 0}}});
    // Monday's 0 is written as a self-closing Monday, while DayId 0 above is written as text. The
    // weeks come out in key order, where "10" sorts before "2".
    calendar.weeks.insert(QStringLiteral("10"), {0, 1, 1, 1, 1, 2, 2});
    calendar.weeks.insert(QStringLiteral("2"), {3, 3, 3, 3, 3, 3, 3});
    // A year of everyYearPlaceholder is written as **** in SeasonStartDate.
    calendar.seasons.insert(QStringLiteral("Весна"), {QDate(everyYearPlaceholder, 3, 1), QStringLiteral("10"), true});
    return calendar;
}

// A day profile inside a file of the layout above, for the damaged-file rows.
QByteArray withDays(const QByteArray& days)
{
    // Only ScheduleName and Days are present. unknownElementsChangeNothing reads such a file
    // without error, so missing Weeks, Seasons and ActivationDate are accepted, and each
    // damaged-file row fails because of its days.
    return "<?xml version=\"1.0\"?>\n<TariffSchedule><ScheduleName>Новое</ScheduleName><Days>" + days
        + "</Days></TariffSchedule>\n";
}

// A complete day: id 7, color "red", and one switching point at midnight to tariff 1. Rows append
// to it or repeat it.
const QByteArray goodDay = "<Day><DayId>7</DayId><DayColor>red</DayColor><Tariffs><Tariff><TariffTime>00:00:00</TariffTime>"
                           "<TariffNumber>1</TariffNumber></Tariff></Tariffs></Day>";

}

// Every slot reads and writes through the one stream member. Paths come from a folder that is new
// for each test.
class tst_TariffScheduleXmlIOStream : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before every test function, so no test sees files left by another.
    void init();

    void roundTrip_data();
    void roundTrip();
    void handWrittenLayout();
    void readAddsToCalendar();
    void unknownElementsChangeNothing();
    void refusedFile_data();
    void refusedFile();
    void saveFails_data();
    void saveFails();
    void controlCharacterInName();

private:
    // Only valid after init has made dir.
    QString path(const QString& name) const { return dir->filePath(name); }
    // Held by pointer so that init can replace it. The QTemporaryDir it replaces removes its
    // folder when destroyed.
    std::unique_ptr<QTemporaryDir> dir;
    // One stream serves every test and is never reset between them.
    TariffScheduleXmlIOStream stream;
};

void tst_TariffScheduleXmlIOStream::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

// Covers each pairing of passive and active calendars as writer and reader. Only a passive source
// carries an activation date.
void tst_TariffScheduleXmlIOStream::roundTrip_data()
{
    QTest::addColumn<bool>("passiveSource");
    QTest::addColumn<bool>("passiveTarget");
    QTest::addColumn<QDate>("activation");

    QTest::newRow("passive to passive keeps the activation date") << true << true << QDate(2025, 7, 1);
    QTest::newRow("passive without activation date") << true << true << QDate();
    QTest::newRow("passive opened as active loses the date") << true << false << QDate();
    QTest::newRow("active opened as passive has no date") << false << true << QDate();
}

void tst_TariffScheduleXmlIOStream::roundTrip()
{
    QFETCH(bool, passiveSource);
    QFETCH(bool, passiveTarget);
    QFETCH(QDate, activation);

    PassiveSchedule passive = passiveCalendar();
    passive.activationDate = activation;
    passive.days[1].rows.append({QTime(12, 0, 0, 500), 0});  // milliseconds are not kept
    ActiveSchedule active;
    // Assigning through the base reference copies only the Schedule part: active gets the same
    // days, weeks and seasons but no activation date.
    static_cast<Schedule&>(active) = passive;
    const Schedule& source = passiveSource ? static_cast<const Schedule&>(passive) : active;

    QString error;
    QVERIFY2(stream.write(path("calendar.xml"), &source, error), qPrintable(error));
    PassiveSchedule passiveRead;
    ActiveSchedule activeRead;
    Schedule& target = passiveTarget ? static_cast<Schedule&>(passiveRead) : activeRead;
    QVERIFY2(stream.read(path("calendar.xml"), &target, error), qPrintable(error));

    passive.days[1].rows.last().start = QTime(12, 0);
    PassiveSchedule expectedPassive = passive;
    // The date survives only when a passive calendar wrote it. For an active target, the expected
    // calendar is built from the base part alone.
    expectedPassive.activationDate = passiveSource ? activation : QDate();
    ActiveSchedule expectedActive;
    static_cast<Schedule&>(expectedActive) = passive;
    QString difference;
    QVERIFY2(sameCalendar(target, passiveTarget ? static_cast<Schedule&>(expectedPassive) : expectedActive, difference),
             qPrintable(difference));
}

void tst_TariffScheduleXmlIOStream::handWrittenLayout()
{
    QString error;
    const PassiveSchedule calendar = smallCalendar();
    QVERIFY2(stream.write(path("small.xml"), &calendar, error), qPrintable(error));
    // Comparing whole texts also checks the declaration with standalone="yes", the four-space
    // indentation and the final newline.
    QCOMPARE(QString::fromUtf8(fileBytes(path("small.xml"))), QString::fromUtf8(smallFile));

    // The same bytes written by hand must read back to the calendar above.
    QVERIFY(writeFile(path("hand.xml"), smallFile));
    PassiveSchedule read;
    QVERIFY2(stream.read(path("hand.xml"), &read, error), qPrintable(error));
    QString difference;
    QVERIFY2(sameCalendar(read, calendar, difference), qPrintable(difference));

    // An active calendar writes its activation date as an empty element.
    ActiveSchedule active;
    QVERIFY(stream.write(path("active.xml"), &active, error));
    // An empty active calendar writes each empty section as a self-closing element.
    QVERIFY(fileBytes(path("active.xml")).contains("    <Days/>\n    <Weeks/>\n    <Seasons/>\n    <ActivationDate/>\n"));
}

// Reading adds to the calendar it is given rather than clearing it first.
void tst_TariffScheduleXmlIOStream::readAddsToCalendar()
{
    QVERIFY(writeFile(path("hand.xml"), smallFile));
    PassiveSchedule calendar = passiveCalendar();
    QString error;
    QVERIFY2(stream.read(path("hand.xml"), &calendar, error), qPrintable(error));
    QCOMPARE(calendar.calendarName, QStringLiteral("Тест & проверка"));
    // Day 0 from the file joins days 1 and 2 already held; the weeks likewise become the union of
    // both key sets.
    QCOMPARE(calendar.days.keys(), (QList<int>{0, 1, 2}));
    QCOMPARE(calendar.weeks.keys(), (QStringList{"0", "10", "2", "Будни"}));
    QCOMPARE(calendar.seasons.size(), 3);
    // The file's empty ActivationDate leaves no date.
    QCOMPARE(calendar.activationDate, QDate());
}

// Unknown elements between days (Note, Comment) and under the root (Extra with a nested Deeper)
// are skipped without touching day 7.
void tst_TariffScheduleXmlIOStream::unknownElementsChangeNothing()
{
    // An unknown element among the day profiles used to replace the one before it by an empty one.
    const QByteArray file = withDays(goodDay + "<Note>x</Note><Comment/>")
                                .replace("</TariffSchedule>", "<Extra><Deeper/></Extra></TariffSchedule>");
    QVERIFY(writeFile(path("unknown.xml"), file));
    PassiveSchedule calendar;
    QString error;
    QVERIFY2(stream.read(path("unknown.xml"), &calendar, error), qPrintable(error));
    QCOMPARE(calendar.days.keys(), QList<int>{7});
    QCOMPARE(calendar.days[7].colorName, QStringLiteral("red"));
    QCOMPARE(calendar.days[7].rows.size(), 1);
    QCOMPARE(calendar.days[7].rows[0].tariff, 1);
}

// A null content means no file is written at all. Each reason is a substring of the expected
// error.
void tst_TariffScheduleXmlIOStream::refusedFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");

    // QByteArray() is null, unlike QByteArray("") on the next row. refusedFile writes no file for
    // it, so the open fails.
    QTest::newRow("missing file") << QByteArray() << "Не удалось открыть файл";
    QTest::newRow("empty file") << QByteArray("") << "Ошибка в файле";
    QTest::newRow("not XML") << QByteArray("DayId=1; tariff=2\n") << "Ошибка в файле";
    // indexOf gives the start of "<Tariffs>" and 9 is its length, so the text ends just after that
    // opening tag, inside an open Day.
    QTest::newRow("ends inside a day") << withDays(goodDay).left(withDays(goodDay).indexOf("<Tariffs>") + 9)
                                       << "Ошибка в файле";
    QTest::newRow("foreign root: a special-days file")
        << QByteArray("<?xml version=\"1.0\"?><SpecialDays><SpecialDay><Date>01.01.2025</Date>"
                      "<DayCategory>1</DayCategory></SpecialDay></SpecialDays>")
        << "не является файлом тарифного расписания";
    // The second day must not take id 7 from goodDay before it.
    QTest::newRow("day without DayId takes no earlier id")
        << withDays(goodDay + "<Day><DayColor>blue</DayColor></Day>") << "нет элемента DayId";
    QTest::newRow("tariff without number")
        << withDays("<Day><DayId>1</DayId><Tariffs><Tariff><TariffTime>01:00:00</TariffTime></Tariff></Tariffs></Day>")
        << "нет элемента TariffNumber";
    QTest::newRow("week without Friday")
        << QByteArray("<TariffSchedule><Weeks><Week><WeekName>w</WeekName><Monday>1</Monday><Tuesday>1</Tuesday>"
                      "<Wednesday>1</Wednesday><Thursday>1</Thursday><Saturday>1</Saturday><Sunday>1</Sunday>"
                      "</Week></Weeks></TariffSchedule>")
        << "нет элемента Friday";
    QTest::newRow("week without name")
        << QByteArray("<TariffSchedule><Weeks><Week><Monday/><Tuesday/><Wednesday/><Thursday/><Friday/><Saturday/>"
                      "<Sunday/></Week></Weeks></TariffSchedule>")
        << "нет элемента WeekName";
    QTest::newRow("season without week")
        << QByteArray("<TariffSchedule><Seasons><Season><SeasonName>s</SeasonName>"
                      "<SeasonStartDate>01.01.2025</SeasonStartDate></Season></Seasons></TariffSchedule>")
        << "нет элемента SeasonWeekId";
    QTest::newRow("day id is no number") << withDays("<Day><DayId>one</DayId></Day>") << "неверное значение \"one\"";
    QTest::newRow("time in another pattern")
        << withDays("<Day><DayId>1</DayId><Tariffs><Tariff><TariffTime>7:30</TariffTime><TariffNumber>1</TariffNumber>"
                    "</Tariff></Tariffs></Day>")
        << "неверное значение \"7:30\"";
    QTest::newRow("date with slashes")
        << QByteArray("<TariffSchedule><ActivationDate>01/07/2025</ActivationDate></TariffSchedule>")
        << "неверное значение \"01/07/2025\"";
    // A child element inside DayId is reported as a general file error, not as a bad value.
    QTest::newRow("element where a text belongs") << withDays("<Day><DayId><b>1</b></DayId></Day>") << "Ошибка в файле";
    // Each of these used to load: emptied the editor, kept the last entry, dropped the outer day's
    // rows, made 01.01.2000 an activation date.
    QTest::newRow("nothing but the root") << QByteArray("<?xml version=\"1.0\"?>\n<TariffSchedule/>\n")
                                          << "строка 2: в файле нет расписания";
    QTest::newRow("a day id twice") << withDays(goodDay + goodDay) << "строка 2: категория дня 7 повторяется";
    QTest::newRow("a week twice")
        << QByteArray("<TariffSchedule>\n<Weeks><Week><WeekName>w</WeekName><Monday/><Tuesday/><Wednesday/><Thursday/>"
                      "<Friday/><Saturday/><Sunday/></Week>\n<Week><WeekName>w</WeekName><Monday/><Tuesday/>"
                      "<Wednesday/><Thursday/><Friday/><Saturday/><Sunday/></Week></Weeks></TariffSchedule>")
        << "строка 3: недельное расписание \"w\" повторяется";
    QTest::newRow("a season twice")
        << QByteArray("<TariffSchedule><Seasons><Season><SeasonName>s</SeasonName><SeasonStartDate/><SeasonWeekId/>"
                      "</Season><Season><SeasonName>s</SeasonName><SeasonStartDate/><SeasonWeekId/></Season>"
                      "</Seasons></TariffSchedule>")
        << "строка 1: сезонное расписание \"s\" повторяется";
    QTest::newRow("a day inside a day")
        << withDays("<Day><DayId>1</DayId><Day/><Tariffs><Tariff><TariffTime>01:00:00</TariffTime>"
                    "<TariffNumber>1</TariffNumber></Tariff></Tariffs></Day>")
        << "строка 2: элемент Day внутри элемента Day";
    QTest::newRow("an activation date of every year")
        << QByteArray("<TariffSchedule><ActivationDate>01.01.****</ActivationDate></TariffSchedule>")
        << "строка 1: дата активации без года";
    // What the meter would refuse is told on opening, not at the write.
    QByteArray manyPoints;
    // Times 00:00:00 to 00:09:10, one per second, are all distinct, so only the count of 551, one
    // over 550, is at fault.
    for (int i = 0; i < 551; ++i)
        manyPoints += "<Tariff><TariffTime>" + QTime(0, 0).addSecs(i).toString("hh:mm:ss").toLatin1()
            + "</TariffTime><TariffNumber>1</TariffNumber></Tariff>";
    QTest::newRow("551 switching points in a day")
        << withDays("<Day><DayId>1</DayId><Tariffs>" + manyPoints + "</Tariffs></Day>")
        << "Слишком много переключений в категории дня 1: 551, счетчик принимает не более 550";
    // Two points at 01:00:00 in day 1 are refused even though their tariffs differ.
    QTest::newRow("two switching points at one time")
        << withDays("<Day><DayId>1</DayId><Tariffs><Tariff><TariffTime>01:00:00</TariffTime><TariffNumber>1"
                    "</TariffNumber></Tariff><Tariff><TariffTime>01:00:00</TariffTime><TariffNumber>2"
                    "</TariffNumber></Tariff></Tariffs></Day>")
        << "Два переключения категории дня 1 в одно время 01:00:00";
    QByteArray manyDays;
    // For i from 0 to 255 the ids are 0 to 255; i = 256 gives 0 + 1000 = 1000, the first id out of
    // range, and the error names that id.
    for (int i = 0; i < 551; ++i)
        manyDays += "<Day><DayId>" + QByteArray::number(i % 256 + (i / 256) * 1000) + "</DayId></Day>";
    QTest::newRow("a day id beyond 255") << withDays(manyDays) << "Неверный номер категории дня 1000";
    QTest::newRow("a name of 65 bytes")
        << QByteArray("<TariffSchedule><ScheduleName>" + QByteArray(65, 'n') + "</ScheduleName></TariffSchedule>")
        << "Слишком длинное имя календаря";
    // The one-mebibyte comment makes the file too large although its content is otherwise only
    // goodDay.
    QTest::newRow("over 1 MB") << withDays(goodDay + "<!--" + QByteArray(1024 * 1024, ' ') + "-->")
                               << "слишком велик для расписания счетчика";
}

// Every refusal must leave the given calendar exactly as passiveCalendar() made it and must name
// the file.
void tst_TariffScheduleXmlIOStream::refusedFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);

    // An empty but non-null content still writes a zero-length file.
    if (!content.isNull())
        QVERIFY(writeFile(path("bad.xml"), content));
    PassiveSchedule calendar = passiveCalendar();
    QString error;
    QVERIFY(!stream.read(path("bad.xml"), &calendar, error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY2(error.contains(path("bad.xml")), qPrintable(error));
    QString difference;
    QVERIFY2(sameCalendar(calendar, passiveCalendar(), difference), qPrintable(difference));
}

void tst_TariffScheduleXmlIOStream::saveFails_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder that cannot be made: a file is in the way") << false << "Not a directory";
    // The system's reason, not "Unknown error".
    QTest::newRow("disk full half-way") << true << "File too large";
}

// Each row must fail, report the target path and the system's reason, and leave nothing new in the
// folder.
void tst_TariffScheduleXmlIOStream::saveFails()
{
    QFETCH(bool, diskFull);
    QFETCH(QString, reason);
    const PassiveSchedule calendar = passiveCalendar();
    QString error;
    QString target = path("calendar.xml");
    if (diskFull) {
        // Earlier bytes are placed here so the test can prove that a failed save does not touch
        // them.
        QVERIFY(writeFile(target, "earlier file"));
        bool saved = false;
        {
            // The limit object ends with the braces, before the file is read back and the folder
            // is listed.
            FileSizeLimit limit(100);
            QVERIFY(limit.isActive());
            saved = stream.write(target, &calendar, error);
        }
        QVERIFY(!saved);
        QCOMPARE(fileBytes(target), QByteArray("earlier file"));
    } else {
        // A plain file named "plain" stands where a folder is needed, so plain/calendar.xml cannot
        // be created.
        QVERIFY(writeFile(path("plain"), "x"));
        target = path("plain/calendar.xml");
        QVERIFY(!stream.write(target, &calendar, error));
        QVERIFY(!QFile::exists(target));
    }
    // The message starts with the quoted target path and ends with the system's reason.
    QVERIFY2(error.startsWith(QStringLiteral("Не удалось сохранить файл \"%1\"").arg(target)), qPrintable(error));
    QVERIFY2(error.endsWith(reason), qPrintable(error));
    // No temporary file is left beside the target.
    QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList(diskFull ? QStringLiteral("calendar.xml") : QStringLiteral("plain")));
}

void tst_TariffScheduleXmlIOStream::controlCharacterInName()
{
    // A name that no XML file can hold used to fail with "Unknown error"; the earlier file stays.
    PassiveSchedule calendar = passiveCalendar();
    // U+0001 is a character that XML 1.0 does not allow in content.
    calendar.calendarName = QStringLiteral("a\x01b");
    QVERIFY(writeFile(path("calendar.xml"), "earlier file"));
    QString error;
    QVERIFY(!stream.write(path("calendar.xml"), &calendar, error));
    QVERIFY2(error.contains(QStringLiteral("символ, который нельзя записать в файл XML")), qPrintable(error));
    QCOMPARE(fileBytes(path("calendar.xml")), QByteArray("earlier file"));
}

KORVANE_TEST(tst_TariffScheduleXmlIOStream)
#include "tst_tariffschedulexmliostream.moc"
