// Drives the exchange log directly: the form of its rows and its line limit.
#include "testregistry.h"
#include "app/krlogwidget.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>

class tst_KRLogWidget : public QObject
{
    Q_OBJECT

private slots:
    void rowFormat_data();
    void rowFormat();
    void lineLimit_data();
    void lineLimit();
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

void tst_KRLogWidget::lineLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("rows");
    QTest::newRow("default limit, one line over") << 1000 << 1001;
    QTest::newRow("small limit, many over") << 3 << 10;
    QTest::newRow("under the limit") << 1000 << 5;
}

void tst_KRLogWidget::lineLimit()
{
    QFETCH(int, limit);
    QFETCH(int, rows);
    KRLogWidget log;
    log.setMaximumBlockCount(limit);
    for (int i = 1; i <= rows; ++i)
        log.addRow(QStringLiteral("row %1").arg(i), KRLogWidget::NoDirection);
    const int kept = qMin(limit, rows);
    QCOMPARE(log.document()->blockCount(), kept);
    QVERIFY(log.document()->firstBlock().text().endsWith(QStringLiteral(" row %1").arg(rows - kept + 1)));
    QVERIFY(log.document()->lastBlock().text().endsWith(QStringLiteral(" row %1").arg(rows)));
}

KORVANE_TEST(tst_KRLogWidget)
#include "tst_krlogwidget.moc"
