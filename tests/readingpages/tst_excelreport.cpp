// Drives the workbook reports with the file dialog replaced (or answered by a stand-in user) in a
// temporary working directory and reads every workbook back with openpyxl: cells, borders, widths,
// period lines, image anchors and sizes, the file name rules, the files' modes and what the user is
// told.
#include "readingpages/exceltableandimagesreport.h"
#include "readingpages/exceltableforperiodreport.h"
#include "readingpages/exceltablereport.h"
#include "reportcheck.h"

#include "filesizelimit.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// The process's file-creation mask is shared by every thread: an export that set it to 0 even for a
// moment made whatever another thread created then open to everyone. Counted here, in place of the
// C library's.
namespace {
std::atomic<int> umaskCalls{0};
}
extern "C" mode_t umask(mode_t mask)
{
    ++umaskCalls;
    return mode_t(syscall(SYS_umask, mask));
}

namespace {

// A report whose file dialog answers with a fixed name and remembers what it proposed.
template <class Report>
class Answered : public Report
{
public:
    using Report::Report;
    QString answer;
    QString proposed;

protected:
    QString askFileName(const QString& proposedName) override
    {
        proposed = proposedName;
        return answer;
    }
};

// A table with a header row, a date-time column and short numbers.
std::unique_ptr<QStandardItemModel> sampleModel(int rows)
{
    auto model = std::make_unique<QStandardItemModel>(rows, 3);
    model->setHorizontalHeaderLabels({QStringLiteral("Дата и время"), QStringLiteral("A+"), QStringLiteral("Значение тока, А")});
    for (int i = 0; i < rows; ++i) {
        model->setData(model->index(i, 0), QStringLiteral("15.03.2021 %1:00:00").arg(10 + i, 2, 10, QLatin1Char('0')));
        model->setData(model->index(i, 1), QStringLiteral("%1.500").arg(i));
        model->setData(model->index(i, 2), QStringLiteral("-1.000"));
    }
    return model;
}

// Column widths as the sheet stores them for a width given in characters (7-pixel digits, 5 pixels
// of padding, in 1/256 steps).
double storedWidth(double characters)
{
    return std::floor((characters * 7 + 5) / 7 * 256) / 256;
}

// An empty regular file where the report wants a folder.
bool makeFile(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly);
}

bool writeBytes(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject cell(const QJsonObject& book, const QString& name)
{
    return book.value("cells").toObject().value(name).toObject();
}

}  // namespace

class tst_ExcelReport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tableCellsBordersAndWidths();
    void suffixRule_data();
    void suffixRule();
    void cancelSavesNothingButMakesFolder();
    void periodLinesAboveTable_data();
    void periodLinesAboveTable();
    void imagesBelowTable_data();
    void imagesBelowTable();
    void nameWithoutSuffixAsksBeforeReplacing_data();
    void nameWithoutSuffixAsksBeforeReplacing();
    void workbookMode_data();
    void workbookMode();
    void noModelSavesNothing();
    void modelWithoutColumns();
    void failedSaveIsReported();
    void failedSaveKeepsOlderFile_data();
    void failedSaveKeepsOlderFile();
    void reportsFolderThatCannotBeMade();
    void realDialogAndSuccessText();

private:
    QString path(const QString& name) const { return workDir->path() + "/" + name; }

    std::unique_ptr<QTemporaryDir> workDir;
    QString previousDir;
};

void tst_ExcelReport::init()
{
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(workDir->isValid());
    previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(workDir->path()));
}

void tst_ExcelReport::cleanup()
{
    QDir::setCurrent(previousDir);
    workDir.reset();
}

void tst_ExcelReport::tableCellsBordersAndWidths()
{
    auto model = sampleModel(3);
    ModalAnswers user;
    Answered<ExcelTableReport> report(model.get());
    report.answer = path("table.xlsx");
    report.create();
    QCOMPARE(report.proposed, path("Reports/report.xlsx"));

    const QJsonObject book = readWorkbook(path("table.xlsx"));
    QCOMPARE(book.value("sheets").toInt(), 1);
    QCOMPARE(book.value("cells").toObject().keys(),
             QStringList({"B2", "B3", "B4", "B5", "C2", "C3", "C4", "C5", "D2", "D3", "D4", "D5"}));
    QCOMPARE(cellText(book, "B2"), QStringLiteral("Дата и время"));
    QCOMPARE(cellText(book, "B3"), QStringLiteral("15.03.2021 10:00:00"));
    QCOMPARE(cellText(book, "C4"), QStringLiteral("1.500"));
    QCOMPARE(cellText(book, "D5"), QStringLiteral("-1.000"));
    // Numbers stay texts exactly as the model shows them.
    QCOMPARE(cell(book, "C4").value("type").toString(), QStringLiteral("s"));
    for (const char* name : {"B2", "C2", "D2"}) {
        QCOMPARE(cell(book, name).value("borders").toArray(),
                 QJsonArray({"medium", "medium", "medium", "medium"}));
        QCOMPARE(cell(book, name).value("horizontal").toString(), QStringLiteral("left"));
        QCOMPARE(cell(book, name).value("vertical").toString(), QStringLiteral("center"));
    }
    for (const char* name : {"B3", "C5", "D4"}) {
        QCOMPARE(cell(book, name).value("borders").toArray(), QJsonArray({"thin", "thin", "thin", "thin"}));
        QCOMPARE(cell(book, name).value("horizontal").toString(), QStringLiteral("left"));
        QCOMPARE(cell(book, name).value("vertical").toString(), QStringLiteral("center"));
    }
    // Longest text + 5, at least 13: a date-time of 19 characters, texts under 8, a 16-character header.
    const QJsonObject widths = book.value("widths").toObject();
    QCOMPARE(widths.value("B").toDouble(), storedWidth(24));
    QCOMPARE(widths.value("C").toDouble(), storedWidth(13));
    QCOMPARE(widths.value("D").toDouble(), storedWidth(21));
    QCOMPARE(user.boxTexts, QStringList({QStringLiteral("Файл экспорта успешно сформирован и сохранен по адресу \"%1\"")
                                             .arg(path("table.xlsx"))}));
    QCOMPARE(user.boxTitles, QStringList({QStringLiteral("Информация")}));
}

void tst_ExcelReport::suffixRule_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no suffix") << "report" << "report.xlsx";
    QTest::newRow("xlsx stays") << "report.xlsx" << "report.xlsx";
    QTest::newRow("capital XLSX") << "report.XLSX" << "report.XLSX.xlsx";
    QTest::newRow("other suffix") << "report.txt" << "report.txt.xlsx";
    QTest::newRow("dot in a folder name") << "v1.2/report" << "v1.2/report.xlsx";
}

void tst_ExcelReport::suffixRule()
{
    QFETCH(QString, chosen);
    QFETCH(QString, saved);
    QVERIFY(QDir(workDir->path()).mkpath("v1.2"));
    auto model = sampleModel(1);
    ModalAnswers user;
    Answered<ExcelTableReport> report(model.get());
    report.answer = path(chosen);
    report.create();
    QCOMPARE(report.fileName, path(saved));
    QVERIFY(QFile::exists(path(saved)));
}

void tst_ExcelReport::cancelSavesNothingButMakesFolder()
{
    auto model = sampleModel(1);
    ModalAnswers user;
    Answered<ExcelTableReport> report(model.get());
    report.create();
    QVERIFY(QDir(path("Reports")).exists());
    QCOMPARE(QDir(path("Reports")).entryList(QDir::Files), QStringList());
    QCOMPARE(QDir(workDir->path()).entryList(QDir::Files), QStringList());
    QCOMPARE(user.boxTexts, QStringList());
}

void tst_ExcelReport::periodLinesAboveTable_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QString>("startText");
    QTest::addColumn<QString>("endText");
    QTest::addColumn<double>("widthB");
    QTest::newRow("two date-times") << QDateTime(QDate(2021, 3, 1), QTime(0, 0)) << QDateTime(QDate(2021, 3, 31), QTime(23, 59, 59))
                                    << "Начало: 01.03.2021 00:00:00" << "Окончание: 31.03.2021 23:59:59" << 32.0;
    QTest::newRow("no period") << QDateTime() << QDateTime() << "Начало: " << "Окончание: " << 13.0;
}

void tst_ExcelReport::periodLinesAboveTable()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(QString, startText);
    QFETCH(QString, endText);
    QFETCH(double, widthB);
    auto model = sampleModel(2);
    ModalAnswers user;
    Answered<ExcelTableForPeriodReport> report(start, end, model.get());
    report.answer = path("period.xlsx");
    report.create();

    const QJsonObject book = readWorkbook(path("period.xlsx"));
    QCOMPARE(cellText(book, "B2"), startText);
    QCOMPARE(cellText(book, "B3"), endText);
    QCOMPARE(cell(book, "B2").value("borders").toArray(), QJsonArray({QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue()}));
    QCOMPARE(cellText(book, "B4"), QStringLiteral("Дата и время"));
    QCOMPARE(cell(book, "B4").value("borders").toArray().first().toString(), QStringLiteral("medium"));
    QCOMPARE(cellText(book, "B6"), QStringLiteral("15.03.2021 11:00:00"));
    QVERIFY(!book.value("cells").toObject().contains("B7"));
    QCOMPARE(book.value("widths").toObject().value("B").toDouble(), storedWidth(widthB));
    QCOMPARE(user.boxTexts.size(), 1);
}

void tst_ExcelReport::imagesBelowTable_data()
{
    QTest::addColumn<int>("images");
    QTest::addColumn<QString>("anchors");
    QTest::addColumn<int>("dpi");
    // Zero-based rows: the table's 10 rows end at sheet row 12, the images start at row 14 (13).
    // The third image goes 300 / 15 = 20 rows further down. The density is the one a screen gives
    // every image drawn there; the workbook library used to divide the picture's size by it.
    QTest::newRow("one image, 96 dpi") << 1 << "13:1" << 96;
    QTest::newRow("one image, 72 dpi") << 1 << "13:1" << 72;
    QTest::newRow("two images, 100 dpi") << 2 << "13:1 13:2" << 100;
    QTest::newRow("three images, 120 dpi") << 3 << "13:1 13:2 33:1" << 120;
}

void tst_ExcelReport::imagesBelowTable()
{
    QFETCH(int, images);
    QFETCH(QString, anchors);
    QFETCH(int, dpi);
    auto model = sampleModel(10);
    QList<QImage> pictures;
    for (int i = 0; i < images; ++i) {
        QImage picture(300, 300, QImage::Format_RGB32);
        picture.fill(Qt::white);
        picture.setDotsPerMeterX(qRound(dpi / 0.0254));
        picture.setDotsPerMeterY(qRound(dpi / 0.0254));
        pictures << picture;
    }
    ModalAnswers user;
    Answered<ExcelTableAndImagesReport> report(pictures, model.get());
    report.answer = path("images.xlsx");
    report.create();

    const QJsonObject book = readWorkbook(path("images.xlsx"));
    QStringList found;
    for (const QJsonValue& anchor : book.value("anchors").toArray())
        found << QStringLiteral("%1:%2").arg(anchor.toArray().at(0).toInt()).arg(anchor.toArray().at(1).toInt());
    QCOMPARE(found.join(' '), anchors);
    // Each picture at its own pixel size, 9525 EMU to a pixel.
    const QJsonArray sizes = book.value("sizes").toArray();
    QCOMPARE(sizes.size(), images);
    for (const QJsonValue& size : sizes)
        QCOMPARE(size.toArray(), QJsonArray({300 * 9525, 300 * 9525}));
    QCOMPARE(cellText(book, "B12"), QStringLiteral("15.03.2021 19:00:00"));
    QVERIFY(!book.value("cells").toObject().contains("B13"));
}

void tst_ExcelReport::nameWithoutSuffixAsksBeforeReplacing_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("yes: replaced") << true;
    QTest::newRow("no: the dialog again") << false;
}

// The dialog asks about the name typed; the suffix comes after, so the report asks in its place.
void tst_ExcelReport::nameWithoutSuffixAsksBeforeReplacing()
{
    QFETCH(bool, replace);
    QVERIFY(QDir(workDir->path()).mkpath("Reports"));
    {
        QFile older(path("Reports/month.xlsx"));
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older");
    }
    auto model = sampleModel(1);
    // The stand-in user answers a question yes; a no comes from the report below.
    ModalAnswers user({path("Reports/month"), path("Reports/other")});
    class Refused : public ExcelTableReport
    {
    public:
        using ExcelTableReport::ExcelTableReport;
        QStringList asked;

    protected:
        bool confirmReplace(const QString& name) override
        {
            asked << name;
            return false;
        }
    };
    if (replace) {
        ExcelTableReport report(model.get());
        report.create();
        QCOMPARE(user.boxTexts.first(),
                 QStringLiteral("Файл \"%1\" уже существует. Заменить его?").arg(path("Reports/month.xlsx")));
        QCOMPARE(user.boxTitles.size(), 2);
        QCOMPARE(report.fileName, path("Reports/month.xlsx"));
        QCOMPARE(cellText(readWorkbook(path("Reports/month.xlsx")), "B3"), QStringLiteral("15.03.2021 10:00:00"));
    } else {
        Refused report(model.get());
        report.create();
        QCOMPARE(report.asked, QStringList({path("Reports/month.xlsx")}));
        // The dialog came again, proposing the name it was refused.
        QCOMPARE(user.proposed, QStringList({path("Reports/report.xlsx"), path("Reports/month.xlsx")}));
        QCOMPARE(report.fileName, path("Reports/other.xlsx"));
        QFile older(path("Reports/month.xlsx"));
        QVERIFY(older.open(QIODevice::ReadOnly));
        QCOMPARE(older.readAll(), QByteArray("older"));
        QVERIFY(QFile::exists(path("Reports/other.xlsx")));
    }
}

void tst_ExcelReport::workbookMode_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    // 0: no file yet. A mask of 0, so that only the program's own choice can keep the file from
    // others, and one that would take the owner's own write.
    QTest::newRow("new workbook") << 0 << 0 << 0600;
    QTest::newRow("new workbook, mask without the owner's write") << 0277 << 0 << 0600;
    QTest::newRow("replacing one its owner shared with the group") << 0 << 0640 << 0640;
}

// A new workbook is its owner's alone whatever the process's mask, a replaced one keeps its mode, and
// the mask itself is never touched.
void tst_ExcelReport::workbookMode()
{
    QFETCH(int, mask);
    QFETCH(int, before);
    QFETCH(int, after);
    if (before != 0) {
        QVERIFY(makeFile(path("mode.xlsx")));
        QVERIFY(::chmod(QFile::encodeName(path("mode.xlsx")).constData(), mode_t(before)) == 0);
    }
    const mode_t previousMask = umask(mode_t(mask));
    auto model = sampleModel(1);
    ModalAnswers user;
    Answered<ExcelTableReport> report(model.get());
    report.answer = path("mode.xlsx");
    umaskCalls = 0;
    report.create();
    const int calls = umaskCalls.load();
    umask(previousMask);
    QCOMPARE(calls, 0);
    struct stat status = {};
    QVERIFY(::stat(QFile::encodeName(path("mode.xlsx")).constData(), &status) == 0);
    QCOMPARE(int(status.st_mode & 0777), after);
    QCOMPARE(cellText(readWorkbook(path("mode.xlsx")), "B3"), QStringLiteral("15.03.2021 10:00:00"));
}

void tst_ExcelReport::noModelSavesNothing()
{
    ModalAnswers user;
    Answered<ExcelTableReport> report(nullptr);
    report.answer = path("none.xlsx");
    report.create();
    QVERIFY(!QFile::exists(path("none.xlsx")));
    QCOMPARE(user.boxTexts, QStringList());
}

void tst_ExcelReport::modelWithoutColumns()
{
    QStandardItemModel empty;
    ModalAnswers user;
    Answered<ExcelTableForPeriodReport> report(QDateTime(QDate(2021, 1, 1), QTime(0, 0)), QDateTime(QDate(2021, 2, 1), QTime(0, 0)), &empty);
    report.answer = path("empty.xlsx");
    report.create();
    const QJsonObject book = readWorkbook(path("empty.xlsx"));
    QCOMPARE(book.value("cells").toObject().keys(), QStringList({"B2", "B3"}));
    QCOMPARE(user.boxTexts.size(), 1);
}

void tst_ExcelReport::failedSaveIsReported()
{
    QVERIFY(makeFile(path("plain-file")));
    auto model = sampleModel(1);
    ModalAnswers user;
    Answered<ExcelTableReport> report(model.get());
    report.answer = path("plain-file/report.xlsx");
    report.create();
    QCOMPARE(user.boxTitles, QStringList({QStringLiteral("Ошибка")}));
    QVERIFY2(user.boxTexts.first().startsWith(QStringLiteral("Не удалось сохранить файл экспорта \"%1\"")
                                                  .arg(path("plain-file/report.xlsx"))),
             qPrintable(user.boxTexts.first()));
}

void tst_ExcelReport::failedSaveKeepsOlderFile_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("a folder in the way: the workbook cannot replace it") << false;
    QTest::newRow("disk full half-way") << true;
}

// Whatever makes the save fail, the older file stays and the hidden temporary file goes.
void tst_ExcelReport::failedSaveKeepsOlderFile()
{
    QFETCH(bool, diskFull);
    if (diskFull)
        QVERIFY(writeBytes(path("taken.xlsx"), "older file"));
    else
        QVERIFY(QDir(workDir->path()).mkpath("taken.xlsx"));
    auto model = sampleModel(50);
    ModalAnswers user;
    Answered<ExcelTableReport> report(model.get());
    report.answer = path("taken.xlsx");
    if (diskFull) {
        // Every file of the process stops growing at 1000 bytes.
        FileSizeLimit limit(1000);
        QVERIFY(limit.isActive());
        report.create();
    } else {
        report.create();
    }
    QCOMPARE(user.boxTitles, QStringList({QStringLiteral("Ошибка")}));
    if (diskFull)
        QCOMPARE(readBytes(path("taken.xlsx")), QByteArray("older file"));
    else
        QVERIFY(QFileInfo(path("taken.xlsx")).isDir());
    QCOMPARE(QDir(workDir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList(diskFull ? QStringList{"taken.xlsx"} : QStringList()));
}

void tst_ExcelReport::reportsFolderThatCannotBeMade()
{
    QVERIFY(makeFile(path("Reports")));
    auto model = sampleModel(1);
    ModalAnswers user;
    Answered<ExcelTableReport> report(model.get());
    report.answer = path("elsewhere.xlsx");
    report.create();
    QCOMPARE(report.proposed, path("report.xlsx"));
    QCOMPARE(user.boxTitles, QStringList({QStringLiteral("Ошибка"), QStringLiteral("Информация")}));
    QCOMPARE(user.boxTexts.first(), QStringLiteral("Не удалось создать папку для отчетов \"%1\".").arg(path("Reports")));
    QVERIFY(QFile::exists(path("elsewhere.xlsx")));
}

// The program's own dialog, answered as a user would: it proposes the reports folder, and the
// success note names the file saved.
void tst_ExcelReport::realDialogAndSuccessText()
{
    auto model = sampleModel(1);
    ModalAnswers user({path("Reports/chosen")});
    ExcelTableReport report(model.get());
    report.create();
    QCOMPARE(user.proposed, QStringList({path("Reports/report.xlsx")}));
    QVERIFY2(QFile::exists(path("Reports/chosen.xlsx")), qPrintable(user.boxTexts.join('|')));
    QCOMPARE(user.boxTexts, QStringList({QStringLiteral("Файл экспорта успешно сформирован и сохранен по адресу \"%1\"")
                                             .arg(path("Reports/chosen.xlsx"))}));
    QCOMPARE(QFileInfo(path("Reports/chosen.xlsx")).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
}

KORVANE_TEST(tst_ExcelReport)
#include "tst_excelreport.moc"
