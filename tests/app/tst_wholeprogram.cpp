// The whole program as a user drives it: start-up against a simulator meter, connect from the tool
// bar, then every button of the navigation tree opens its page and every page reads the meter (the
// pages that wait for the user get the Read action). Each read must bring a result and no error box,
// at the configurator level on every meter and at the lower levels on one single- and one
// three-phase meter. A meter that numbers its answers with one invoke-id of its own shows the same
// pages as one that echoes the request's.
#include "app/appsettings.h"
#include "app/krcreatewidgetbutton.h"
#include "app/krreadaction.h"
#include "app/krsingletypetabwidget.h"
#include "app/mainwindow.h"
#include "programfixture.h"
#include "dlms/server/session.h"
#include "sim/meterdescription.h"
#include "sim/metermodel.h"
#include "testregistry.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTreeView>
#include <QtTest>

namespace {

// What a page shows of the meter: the cells of its tables and the texts of its fields and labels,
// with the computer's own time (a time from `since` on, and the clock's offset from it) masked, as
// it moves while the meter's clock stands.
QStringList shownOn(QWidget* page, const QDateTime& since)
{
    static const QRegularExpression dateTime(QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d"));
    static const QRegularExpression offset(QStringLiteral("\\d+ мин\\. \\d+ сек\\."));
    const auto masked = [&since](QString text) {
        for (QRegularExpressionMatchIterator it = dateTime.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QDateTime at = QDateTime::fromString(match.captured(), QStringLiteral("dd.MM.yyyy hh:mm:ss"));
            if (at >= since.addSecs(-1))
                text.replace(match.captured(), QStringLiteral("(now)"));
        }
        return text.replace(offset, QStringLiteral("(offset)"));
    };
    QStringList texts;
    for (QAbstractItemView* view : page->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        if (!model)
            continue;
        // Only a tree's rows have rows of their own; a table's model need not say it has none.
        const bool tree = qobject_cast<QTreeView*>(view);
        std::function<void(const QModelIndex&)> cells = [&](const QModelIndex& parent) {
            for (int row = 0; row < model->rowCount(parent); ++row) {
                QStringList line;
                for (int column = 0; column < model->columnCount(parent); ++column)
                    line << model->index(row, column, parent).data().toString();
                texts << masked(line.join('|'));
                if (tree)
                    cells(model->index(row, 0, parent));
            }
        };
        cells(QModelIndex());
    }
    for (QLineEdit* edit : page->findChildren<QLineEdit*>())
        texts << masked(edit->text());
    for (QLabel* label : page->findChildren<QLabel*>())
        texts << masked(label->text());
    return texts;
}

// Opens every page of the tree and reads it, as a user does; with `shown`, what each page shows
// after its read, by caption. The number of pages read.
int readEveryPage(ProgramFixture& program, QMap<QString, QStringList>* shown = nullptr)
{
    BoxAnswerer& boxes = program.boxes;
    const QDateTime since = QDateTime::currentDateTime();
    auto* read = program.window()->findChild<KRReadAction*>();
    if (!read)
        return 0;
    int pages = 0;
    for (KRAbstractButton* button : program.allButtons()) {
        const QString caption = button->buttonName();
        const int before = program.results();
        QWidget* page = program.open(button);
        [&] {
            QVERIFY2(page, qPrintable(caption));
            QTRY_VERIFY_WITH_TIMEOUT(program.idle(), 60000);
            if (program.results() == before && read->isEnabled()) {
                read->trigger();
                QTRY_VERIFY_WITH_TIMEOUT(program.results() > before || !boxes.texts.isEmpty(), 60000);
                QTRY_VERIFY_WITH_TIMEOUT(program.idle(), 60000);
            }
            QVERIFY2(boxes.texts.isEmpty(), qPrintable(caption + ": " + boxes.texts.join("; ")));
        }();
        if (QTest::currentTestFailed())
            return pages;
        if (shown)
            shown->insert(caption, shownOn(page, since));
        ++pages;
    }
    return pages;
}

} // namespace

class tst_WholeProgram : public QObject
{
    Q_OBJECT

private slots:
    void everyPage_data();
    void everyPage();
    void fixedInvokeIdMeter_data();
    void fixedInvokeIdMeter();
};

void tst_WholeProgram::everyPage_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<int>("level");
    const QStringList meters = QDir(MeterDescription::meterDirectory()).entryList({"*.json"}, QDir::Files);
    QVERIFY(meters.size() >= 8);
    for (const QString& meter : meters)
        QTest::addRow("%s, configurator", qPrintable(meter)) << meter << int(AccessConfigurator);
    for (const QString& meter : {QStringLiteral("single-fw512.json"), QStringLiteral("three-fw920.json")}) {
        QTest::addRow("%s, reader", qPrintable(meter)) << meter << int(AccessReader);
        QTest::addRow("%s, public client", qPrintable(meter)) << meter << int(AccessPublic);
    }
}

void tst_WholeProgram::everyPage()
{
    QFETCH(QString, meter);
    QFETCH(int, level);
    ProgramFixture program;
    QVERIFY2(program.start(meter, level), qPrintable(program.error));
    QVERIFY2(program.boxes.texts.isEmpty(), qPrintable(program.boxes.texts.join("; ")));
    const int pages = readEveryPage(program);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(pages >= (level == AccessPublic ? 1 : 10));
}

void tst_WholeProgram::fixedInvokeIdMeter_data()
{
    QTest::addColumn<int>("level");
    QTest::addRow("configurator") << int(AccessConfigurator);
    QTest::addRow("reader") << int(AccessReader);
    QTest::addRow("public client") << int(AccessPublic);
}

// Every page of a meter that answers every request with invoke-id 1 shows what the same meter
// shows when it echoes the request's id, and no request goes twice: no answer is taken for a late
// one, nor waited for in vain.
void tst_WholeProgram::fixedInvokeIdMeter()
{
    QFETCH(int, level);
    // The meter's clock stands an hour or more behind the computer's, so the clock page's offset
    // keeps one form.
    const QDateTime meterTime =
        QDateTime(QDate::currentDate(), QTime(QTime::currentTime().hour(), 0)).addSecs(-3600);
    QMap<QString, QStringList> shown[2];
    for (const bool fixed : {false, true}) {
        ProgramFixture program;
        program.meterStarted = [&meterTime, fixed](MeterServer& meter) {
            meter.model().clock().setRunning(false);
            meter.model().clock().set(meterTime);
            if (fixed) {
                dlms::server::SessionSettings settings = meter.sessions().settings();
                settings.answerInvokeId = dlms::server::SessionSettings::AnswerInvokeId::Fixed;
                meter.sessions().setSettings(settings);
            }
        };
        QVERIFY2(program.start(QStringLiteral("three-v5.json"), level), qPrintable(program.error));
        QVERIFY2(program.boxes.texts.isEmpty(), qPrintable(program.boxes.texts.join("; ")));
        program.meter()->clearExchanges();
        const int pages = readEveryPage(program, &shown[fixed]);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(pages >= (level == AccessPublic ? 1 : 10));
        QCOMPARE(program.meter()->repeatedClientFrames(), 0);
    }
    QCOMPARE(shown[1].keys(), shown[0].keys());
    for (const QString& caption : shown[0].keys())
        QCOMPARE(shown[1].value(caption), shown[0].value(caption));
}

KORVANE_TEST(tst_WholeProgram)
#include "tst_wholeprogram.moc"
