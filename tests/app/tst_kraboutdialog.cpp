// Builds KRAboutDialog offscreen and reads its texts, picture and form; reads build dates and
// times in the form the compiler gives them.

#include "app/kraboutdialog.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include "testregistry.h"

#include <QtTest>

// Each slot builds its own dialog, with no parent, and checks its texts and widget sizes by object
// name.
class TestKRAboutDialog : public QObject
{
    Q_OBJECT

private slots:
    void buildDate_data();
    void buildDate();
    void texts();
    void okCloses();
};

// Each row gives a date as "Mmm dd yyyy", with a blank before a one-digit day, a time as
// "hh:mm:ss", and the local date and time buildDateTime must return for them.
void TestKRAboutDialog::buildDate_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QDateTime>("expected");

    // The two spaces check that the padding blank is skipped rather than read as part of the day.
    QTest::newRow("day below 10 led by a blank") << "Mar  5 2024" << "09:07:03"
                                                 << QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3));
    QTest::newRow("two-digit day") << "Dec 25 2023" << "23:59:59" << QDateTime(QDate(2023, 12, 25), QTime(23, 59, 59));
    // Midnight checks that 00:00:00 turns into QTime(0, 0) and not into an invalid time.
    QTest::newRow("first of January") << "Jan  1 2026" << "00:00:00" << QDateTime(QDate(2026, 1, 1), QTime(0, 0));
}

void TestKRAboutDialog::buildDate()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QDateTime, expected);
    QCOMPARE(buildDateTime(date, time), expected);
}

void TestKRAboutDialog::texts()
{
    KRAboutDialog dialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                                      | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("О программе"));
    // Equal minimum and maximum sizes check that the dialog is fixed at 394 by 160.
    QCOMPARE(dialog.minimumSize(), QSize(394, 160));
    QCOMPARE(dialog.maximumSize(), QSize(394, 160));
    QVERIFY(dialog.windowIcon().isNull());

    auto* name = dialog.findChild<QLabel*>(QStringLiteral("nameProgrammLabel"));
    auto* version = dialog.findChild<QLabel*>(QStringLiteral("versionInfoLabel"));
    auto* image = dialog.findChild<QLabel*>(QStringLiteral("imageLabel"));
    QVERIFY(name && version && image);
    QCOMPARE(name->text(), QStringLiteral("Конфигуратор КОРВЕЙН"));

    // The version comes from the embedded Korvane.ini, the date and time from the build.
    const QRegularExpression form(QStringLiteral("^Версия 0\\.1\\.0 \\((\\d\\d\\.\\d\\d\\.\\d{4}) (\\d\\d:\\d\\d:\\d\\d)\\)$"));
    // The pattern fixes version 0.1.0 and captures the date as dd.MM.yyyy and the time as
    // hh:mm:ss, so both must be zero-padded.
    const QRegularExpressionMatch match = form.match(version->text());
    QVERIFY2(match.hasMatch(), qPrintable(version->text()));
    const QDateTime built = QDateTime::fromString(match.captured(1) + ' ' + match.captured(2),
                                                  QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    QVERIFY(built.isValid());
    // The build necessarily came before the test run, so a later time means the date or time was
    // parsed wrongly.
    QVERIFY(built <= QDateTime::currentDateTime());

    const QPixmap shown = image->pixmap(Qt::ReturnByValue);
    QVERIFY(!shown.isNull());
    // The picture itself is 32 by 32 inside a label fixed at 50 by 50.
    QCOMPARE(shown.size(), QSize(32, 32));
    QCOMPARE(image->minimumSize(), QSize(50, 50));
    QCOMPARE(image->maximumSize(), QSize(50, 50));
}

void TestKRAboutDialog::okCloses()
{
    KRAboutDialog dialog(nullptr, Qt::Dialog);
    // The dialog is shown first, so that its invisibility after the click shows the Ok button
    // closed it.
    dialog.show();
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("okPushButton"));
    QVERIFY(ok);
    QCOMPARE(ok->minimumSize(), QSize(75, 24));
    QCOMPARE(ok->maximumSize(), QSize(75, 24));
    ok->click();
    QVERIFY(!dialog.isVisible());
}

KORVANE_TEST(TestKRAboutDialog)
#include "tst_kraboutdialog.moc"
