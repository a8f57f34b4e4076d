// Drives the exchange log directly: the form of its rows, its line limit and how a burst of rows
// goes in.
#include "testregistry.h"
#include "app/krlogwidget.h"

#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

class tst_KRLogWidget : public QObject
{
    Q_OBJECT

private slots:
    void rowFormat_data();
    void rowFormat();
    void burstKeepsNewestRows_data();
    void burstKeepsNewestRows();
    void viewAfterBurst_data();
    void viewAfterBurst();
    void longRowsInSlices();
};

void tst_KRLogWidget::rowFormat_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("no direction") << 0 << "^\\d\\d:\\d\\d:\\d\\d frame 7E A0$";
    QTest::newRow("transmitted") << 1 << "^\\d\\d:\\d\\d:\\d\\d Tx frame 7E A0$";
    QTest::newRow("received") << 2 << "^\\d\\d:\\d\\d:\\d\\d Rx frame 7E A0$";
    QTest::newRow("unknown type") << 9 << "^\\d\\d:\\d\\d:\\d\\d frame 7E A0$";
}

void tst_KRLogWidget::rowFormat()
{
    QFETCH(int, type);
    QFETCH(QString, pattern);
    KRLogWidget log;
    const QTime before = QTime::currentTime();
    log.addRow(QStringLiteral("frame 7E A0"), static_cast<KRLogWidget::TypeInformation>(type));
    const QTime after = QTime::currentTime();
    const QString line = log.document()->firstBlock().text();
    QVERIFY2(QRegularExpression(pattern).match(line).hasMatch(), qPrintable(line));
    const QTime stamp = QTime::fromString(line.left(8), QStringLiteral("hh:mm:ss"));
    // Around midnight the stamp may fall on either side.
    QVERIFY(stamp.secsTo(before) <= 0 || stamp.secsTo(after) >= 0 || before > after);
    QCOMPARE(log.document()->blockCount(), 1);
}

void tst_KRLogWidget::burstKeepsNewestRows_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("bursts");
    QTest::newRow("default limit, one line over") << 1000 << 1001 << 1;
    QTest::newRow("small limit, many over") << 3 << 10 << 1;
    QTest::newRow("under the limit") << 1000 << 5 << 1;
    QTest::newRow("a long read past a full log") << 1000 << 3000 << 3;
    QTest::newRow("a few rows past a full log") << 1000 << 40 << 27;
}

// Bursts of rows, as a long read brings them: the first row shows at once, the others wait (never
// more than the limit) and go into the document together; the newest rows of the limit stay, in
// the order they came.
void tst_KRLogWidget::burstKeepsNewestRows()
{
    QFETCH(int, limit);
    QFETCH(int, rows);
    QFETCH(int, bursts);
    KRLogWidget log;
    log.setMaximumBlockCount(limit);
    log.show();
    QSignalSpy changes(log.document(), &QTextDocument::contentsChange);
    int added = 0;
    for (int burst = 0; burst < bursts; ++burst) {
        for (int i = 0; i < rows; ++i) {
            log.addRow(QStringLiteral("row %1").arg(++added), KRLogWidget::NoDirection);
            QVERIFY(log.waitingRows() <= limit);
        }
        if (burst == 0) {
            QCOMPARE(log.document()->blockCount(), 1);
            QVERIFY(log.document()->firstBlock().text().endsWith(QStringLiteral(" row 1")));
        }
        // The last burst waits for the log's own timer; the earlier ones go in as it would take them.
        if (burst + 1 < bursts)
            log.appendWaitingRows();
        QTRY_COMPARE(log.waitingRows(), 0);
    }
    const int kept = qMin(limit, added);
    QCOMPARE(log.document()->blockCount(), kept);
    QCOMPARE(log.maximumBlockCount(), limit);
    int expected = added - kept + 1;
    for (QTextBlock block = log.document()->firstBlock(); block.isValid(); block = block.next(), ++expected)
        QVERIFY2(block.text().endsWith(QStringLiteral(" row %1").arg(expected)), qPrintable(block.text()));
    // Per burst: its first row, the rest together, the oldest rows leaving; not a layout per row.
    QVERIFY2(changes.size() <= 3 * bursts, qPrintable(QString::number(changes.size())));
}

void tst_KRLogWidget::viewAfterBurst_data()
{
    QTest::addColumn<bool>("following");
    QTest::newRow("following the newest rows") << true;
    QTest::newRow("reading older rows") << false;
}

// A burst into a full log: a view at the end shows the newest rows after it, a view scrolled back
// keeps the rows it showed, though older ones left.
void tst_KRLogWidget::viewAfterBurst()
{
    QFETCH(bool, following);
    KRLogWidget log;
    log.setMaximumBlockCount(100);
    log.resize(300, 200);
    log.show();
    int added = 0;
    for (; added < 100; ++added)
        log.addRow(QStringLiteral("row %1").arg(added + 1), KRLogWidget::NoDirection);
    log.appendWaitingRows();
    QScrollBar* bar = log.verticalScrollBar();
    QCOMPARE(bar->value(), bar->maximum());
    if (!following)
        bar->setValue(50);
    const QString top = log.cursorForPosition(QPoint(0, 0)).block().text();
    for (int i = 0; i < 10; ++i, ++added)
        log.addRow(QStringLiteral("row %1").arg(added + 1), KRLogWidget::NoDirection);
    log.appendWaitingRows();
    QVERIFY(log.document()->firstBlock().text().endsWith(QStringLiteral(" row 11")));
    if (following)
        QCOMPARE(bar->value(), bar->maximum());
    else
        QCOMPARE(log.cursorForPosition(QPoint(0, 0)).block().text(), top);
}

// A try's Rx text on a line that chatters, after every read of a burst: each goes in whole, in
// order, but no more of them at a time than the budget or an eighth of what the document holds
// already (a change costs it a copy of all its text anyway); the log ends with every row, as it
// would have taken them all at once.
void tst_KRLogWidget::longRowsInSlices()
{
    KRLogWidget log;
    log.resize(600, 200);
    log.show();
    QSignalSpy changes(log.document(), &QTextDocument::contentsChange);
    const int rows = 40;
    const int readChars = 5000;
    QStringList texts;
    QString text = QStringLiteral(" Rx:");
    for (int i = 0; i < rows; ++i) {
        text += QLatin1Char(' ') + QString(readChars - 4, QLatin1Char('7')) + QStringLiteral("%1_").arg(i, 2, 10, QLatin1Char('0'));
        texts << text;
        log.addRow(text, KRLogWidget::NoDirection);
    }
    // The burst does not go in at once, and the timer takes the next slice by itself; the rest is
    // drained here, as the timer would at its own pace (5/6 of the time left to the window).
    const int afterBurst = log.waitingRows();
    QVERIFY(afterBurst > 0);
    QTRY_VERIFY_WITH_TIMEOUT(log.waitingRows() < afterBurst, 10000);
    log.appendWaitingRows();
    QStringList shown;
    for (QTextBlock block = log.document()->firstBlock(); block.isValid(); block = block.next())
        shown << block.text().mid(9);
    QCOMPARE(shown, texts);
    // A change takes in no more than the budget, or an eighth of what the document held before it,
    // and a row.
    int held = 1;
    for (const QList<QVariant>& change : changes) {
        const int added = change.at(2).toInt();
        QVERIFY2(added <= qMax(KRLogWidget::appendBudget, held / 8) + text.size() + 10,
                 qPrintable(QStringLiteral("%1 added to %2").arg(added).arg(held)));
        held += added - change.at(1).toInt();
    }
}

KORVANE_TEST(tst_KRLogWidget)
#include "tst_krlogwidget.moc"
