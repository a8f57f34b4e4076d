// Every reading page exported as a user does it: connect through the main window, open the page from
// the tree, let it read (the period pages over the last day), press Export, name the file in the
// dialog, and read the workbook back. It must hold the table the page shows: the same titles, as many
// rows, and the same values (the period pages export their unformatted model in the order of the
// result, so values are compared as numbers and times, row by row in any order). No error box.
#include "../readingpages/pagecheck.h"
#include "../readingpages/reportcheck.h"
#include "app/appsettings.h"
#include "app/krexportaction.h"
#include "app/krreadaction.h"
#include "app/krsingletypetabwidget.h"
#include "app/mainwindow.h"
#include "dispatch/report.h"
#include "programfixture.h"
#include "readingpages/krvectordiagram.h"
#include "readingpages/krvectordiagrammbyphase.h"
#include "testregistry.h"
#include "widgets/krselectedtimeperiod.h"

#include <QDir>
#include <QFileDialog>
#include <QJsonArray>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>
#include <QtTest>

#include <algorithm>
#include <utility>

namespace {

// Sheet column k (1 = A).
QString columnLetters(int k)
{
    QString letters;
    for (; k > 0; k = (k - 1) / 26)
        letters.prepend(QChar('A' + (k - 1) % 26));
    return letters;
}

// One cell as a comparable value: numbers with three decimals, date-times in one form (an interval
// label "dd.MM.yyyy hh:mm:ss-hh:mm:ss" stands for the end of its interval, as the model keeps it).
QString valueKey(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool number = false;
    const double value = trimmed.toDouble(&number);
    if (number)
        return QString::number(value, 'f', 3);
    const QString shown = QStringLiteral("dd.MM.yyyy hh:mm:ss");
    static const QRegularExpression interval(
        QStringLiteral("^(\\d\\d\\.\\d\\d\\.\\d{4}) (\\d\\d:\\d\\d:\\d\\d)-(\\d\\d:\\d\\d:\\d\\d)$"));
    const QRegularExpressionMatch match = interval.match(trimmed);
    if (match.hasMatch()) {
        const QDateTime start = QDateTime::fromString(match.captured(1) + ' ' + match.captured(2), shown);
        int length = start.time().secsTo(QTime::fromString(match.captured(3), QStringLiteral("hh:mm:ss")));
        if (length <= 0)
            length += 24 * 3600;
        return start.addSecs(length).toString(shown);
    }
    for (const QDateTime& time :
         {QDateTime::fromString(trimmed, shown), QDateTime::fromString(trimmed, Qt::ISODateWithMs)}) {
        if (time.isValid())
            return time.toString(shown);
    }
    return trimmed;
}

QStringList tableRows(const QAbstractItemModel* model)
{
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << valueKey(model->data(model->index(row, column)).toString());
        rows << cells.join(QLatin1Char('|'));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

QStringList sheetRow(const QJsonObject& book, int row, int columns)
{
    QStringList cells;
    for (int column = 0; column < columns; ++column)
        cells << cellText(book, columnLetters(column + 2) + QString::number(row));
    return cells;
}

// Rows written below the title row in column B.
int sheetRowCount(const QJsonObject& book, int titleRow)
{
    int rows = 0;
    while (book.value(QStringLiteral("cells")).toObject().contains(QStringLiteral("B%1").arg(titleRow + 1 + rows)))
        ++rows;
    return rows;
}

QStringList sheetRows(const QJsonObject& book, int firstRow, int rows, int columns)
{
    QStringList keys;
    for (int row = firstRow; row < firstRow + rows; ++row) {
        QStringList cells;
        for (const QString& text : sheetRow(book, row, columns))
            cells << valueKey(text);
        keys << cells.join(QLatin1Char('|'));
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

class tst_WholeProgramExport : public QObject
{
    Q_OBJECT

private slots:
    void everyReadingPage_data();
    void everyReadingPage();
};

void tst_WholeProgramExport::everyReadingPage_data()
{
    QTest::addColumn<QString>("meter");
    QTest::newRow("single phase") << QStringLiteral("single-fw916.json");
    QTest::newRow("three phase") << QStringLiteral("three-fw920.json");
}

void tst_WholeProgramExport::everyReadingPage()
{
    QFETCH(QString, meter);
    ProgramFixture program;
    QVERIFY2(program.start(meter, AccessConfigurator), qPrintable(program.error));
    MainWindow* window = program.window();
    auto* read = window->findChild<KRReadAction*>();
    auto* exportAction = window->findChild<KRExportAction*>();
    QVERIFY(read && exportAction);
    QString fileName;
    // The dialog stays open until its queued accept runs: answer it once.
    program.boxes.otherModal = [&fileName](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog && !fileName.isEmpty())
            answerFileDialog(dialog, std::exchange(fileName, QString()));
    };

    // The reading pages live in the groups of current values, energy and journals.
    int exported = 0;
    for (int group = 1; group <= 3; ++group) {
        for (KRAbstractButton* button : program.buttons(group)) {
            QWidget* page = program.open(button);
            QVERIFY(page);
            const QString caption = program.tabs()->tabText(program.tabs()->currentIndex());
            const auto named = qScopeGuard([&caption] {
                if (QTest::currentTestFailed())
                    qWarning("on the page %s", qPrintable(caption));
            });
            auto* report = dynamic_cast<Report*>(page);
            QTRY_VERIFY_WITH_TIMEOUT(program.idle(), 60000);
            if (!report) {
                QVERIFY2(!exportAction->isEnabled(), qPrintable(caption));
                continue;
            }
            const bool periodPage = page->findChild<KRSelectedTimePeriod*>() != nullptr;
            if (periodPage) {
                const QDateTime now = QDateTime::currentDateTime();
                setPeriod(page, now.addDays(-1), now);
                const int before = program.results();
                read->trigger();
                QTRY_VERIFY2_WITH_TIMEOUT(program.results() > before || !program.boxes.texts.isEmpty(),
                                          qPrintable(caption), 60000);
                QTRY_VERIFY_WITH_TIMEOUT(program.idle(), 60000);
            }
            QVERIFY2(program.boxes.texts.isEmpty(), qPrintable(caption + ": " + program.boxes.texts.join("; ")));

            const QString path = QDir::current().absoluteFilePath(QStringLiteral("page%1.xlsx").arg(exported));
            fileName = path;
            QTRY_VERIFY(exportAction->isEnabled());
            exportAction->trigger();
            const QString saved = QCoreApplication::translate(
                                      "QWidget", "Файл экспорта успешно сформирован и сохранен по адресу \"%1\"")
                                      .arg(path);
            QVERIFY2(program.boxes.texts == QStringList{saved},
                     qPrintable(caption + ": " + program.boxes.texts.join("; ")));
            program.boxes.texts.clear();

            const QJsonObject book = readWorkbook(path);
            QVERIFY2(!book.isEmpty(), qPrintable(caption));
            const QAbstractItemModel* shown = page->findChild<QTableView*>(QStringLiteral("parametersTable"))->model();
            const int titleRow = periodPage ? 4 : 2;
            if (periodPage) {
                QVERIFY2(cellText(book, "B2")
                             .startsWith(QCoreApplication::translate("QWidget", "Начало: %1").arg(QString())),
                         qPrintable(caption));
                QVERIFY2(cellText(book, "B3")
                             .startsWith(QCoreApplication::translate("QWidget", "Окончание: %1").arg(QString())),
                         qPrintable(caption));
            }
            QCOMPARE(sheetRow(book, titleRow, shown->columnCount()), titles(shown));
            QVERIFY2(cellText(book, columnLetters(shown->columnCount() + 2) + QString::number(titleRow)).isEmpty(),
                     qPrintable(caption));
            QCOMPARE(sheetRowCount(book, titleRow), shown->rowCount());
            QCOMPARE(sheetRows(book, titleRow + 1, shown->rowCount(), shown->columnCount()), tableRows(shown));
            const int diagrams
                = page->findChildren<KRVectorDiagram*>().size() + page->findChildren<KRVectorDiagrammByPhase*>().size();
            QCOMPARE(book.value(QStringLiteral("anchors")).toArray().size(), periodPage ? 0 : diagrams);
            ++exported;
        }
    }
    // Current values, profile, quality; energy readings, daily, monthly, energy profile; the journals.
    QVERIFY2(exported >= 15, qPrintable(QString::number(exported)));
}

KORVANE_TEST(tst_WholeProgramExport)
#include "tst_wholeprogramexport.moc"
