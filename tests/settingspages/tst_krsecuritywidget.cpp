// The security page: what it refuses with which warning, the task it hands over, the password
// fields that never echo and are wiped once the task is handed over, and a new password written to
// the simulator through the dispatcher.
#include "settingspages/krsecuritywidget.h"

#include "answerquestion.h"
#include "meter-settings/securitywritetask.h"
#include "meterfixture.h"
#include "pageshot.h"
#include "settingspages/krauthorizationwidget.h"

#include "testregistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

// Fills, in order, the low-level password, its confirmation, the high-level password and its
// confirmation; texts needs four entries.
void type(KRSecurityWidget& page, const QStringList& texts)
{
    page.llsAuthorizationWidget->passwordEdit->setText(texts[0]);
    page.llsAuthorizationWidget->confirmEdit->setText(texts[1]);
    page.hlsAuthorizationWidget->passwordEdit->setText(texts[2]);
    page.hlsAuthorizationWidget->confirmEdit->setText(texts[3]);
}

}  // namespace

class tst_KRSecurityWidget : public QObject
{
    Q_OBJECT

private slots:
    void refusals_data();
    void refusals();
    void taskCarriesPairs();
    void passwordsWipedAfterHandOver();
    void matchLine();
    void newReaderPassword();
};

void tst_KRSecurityWidget::refusals_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("warning");
    // Each row gives the four typed texts and the warning the refusal shows.
    QTest::newRow("all empty") << QStringList{"", "", "", ""} << "Не было внесено изменений в параметры";
    QTest::newRow("low pair differs") << QStringList{"a", "b", "c", "d"} << "Пароли низкого уровня не совпадают!";
    // A high-level pair with only the confirmation filled counts as differing.
    QTest::newRow("high: confirmation only") << QStringList{"a", "a", "", "x"}
                                             << "Пароли высокого уровня не совпадают!";
}

void tst_KRSecurityWidget::refusals()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, warning);
    KRSecurityWidget page;
    type(page, texts);
    // The warning is answered with Ok, and a refused write returns null from task(1).
    AnswerQuestion answer(QMessageBox::Ok);
    QVERIFY(!page.task(1));
    QCOMPARE(answer.text(), warning);
}

void tst_KRSecurityWidget::taskCarriesPairs()
{
    KRSecurityWidget page;
    // The page offers writing and never reading.
    QVERIFY(page.enableTask(1));
    QVERIFY(!page.enableTask(0));
    type(page, {"reader-2", "reader-2", "", ""});
    auto* write = dynamic_cast<SecurityWriteTask*>(page.task(1));
    QVERIFY(write);
    // The write has id 74 and carries the low-level pair as typed, with the high-level pair empty.
    QCOMPARE(write->id(), 74);
    QCOMPARE(write->llsPassword, "reader-2");
    QCOMPARE(write->llsConfirmation, "reader-2");
    QVERIFY(write->hlsPassword.isEmpty());
    QVERIFY(write->hlsConfirmation.isEmpty());
    type(page, {"", "", "conf-9", "conf-9"});
    // Retyping returns the same task object, refilled: the high-level pair is set and the
    // low-level pair is now empty.
    QCOMPARE(page.task(1), write);
    QCOMPARE(write->hlsPassword, "conf-9");
    QVERIFY(write->llsPassword.isEmpty());
}

void tst_KRSecurityWidget::passwordsWipedAfterHandOver()
{
    KRSecurityWidget page;
    QCOMPARE(page.llsAuthorizationWidget->title(), "Пароль низкого уровня доступа (\"Считыватель\")");
    QCOMPARE(page.hlsAuthorizationWidget->title(), "Пароль высокого уровня доступа (\"Конфигуратор\")");
    QCOMPARE(page.hlsAuthorizationWidget->passwordLabelText(), "Новый пароль");
    // Every line edit on the page echoes as password.
    for (QLineEdit* edit : page.findChildren<QLineEdit*>())
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
    type(page, {"reader-2", "reader-2", "conf-9", "conf-9"});
    auto* write = dynamic_cast<SecurityWriteTask*>(page.task(1));
    QVERIFY(write);
    QCOMPARE(write->hlsPassword, "conf-9");  // still there for the receiver
    // QTRY lets the event loop run, because the task's passwords and the page's fields are wiped
    // after the hand-over, not at once.
    QTRY_VERIFY(write->llsPassword.isEmpty());
    QVERIFY(write->hlsPassword.isEmpty());
    for (QLineEdit* edit : page.findChildren<QLineEdit*>())
        QVERIFY(edit->text().isEmpty());
}

void tst_KRSecurityWidget::matchLine()
{
    KRAuthorizationWidget panel;
    // Before setCheck(true) a mismatch leaves the line empty. Afterwards a match shows green, and
    // a differing or emptied confirmation shows the mismatch text.
    QVERIFY(panel.matchLabel->isHidden());
    panel.passwordEdit->setText("abc");
    panel.confirmEdit->setText("abd");
    QVERIFY(panel.matchLabel->text().isEmpty());
    panel.setCheck(true);
    panel.confirmEdit->setText("abc");
    QCOMPARE(panel.matchLabel->text(), "Пароли совпадают.");
    QCOMPARE(panel.matchLabel->styleSheet(), "color: #32CD32;");
    panel.passwordEdit->setText("abx");
    QCOMPARE(panel.matchLabel->text(), "Пароли не совпадают.");
    panel.confirmEdit->clear();
    QCOMPARE(panel.matchLabel->text(), "Пароли не совпадают.");
    QCOMPARE(panel.CheckingChanges(), 1);
}

void tst_KRSecurityWidget::newReaderPassword()
{
    MeterFixture fixture;
    QVERIFY(fixture.connectMeter("single-fw410.json", 48));
    KRSecurityWidget page;
    type(page, {"reader-2", "reader-2", "", ""});
    savePageShot(&page, "security");
    QVERIFY(fixture.runTask(page.task(1)));
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join('\n')));
    // Only the low-level secret changed to reader-2. The high-level secret still reads 12345678
    // because the empty high-level pair wrote nothing.
    QCOMPARE(fixture.server->model().secret("0.0.40.0.2.255"), QByteArray("reader-2"));
    QCOMPARE(fixture.server->model().secret("0.0.40.0.3.255"), QByteArray("12345678"));
    // The fields are wiped after the run, as after any hand-over.
    QVERIFY(page.llsAuthorizationWidget->passwordEdit->text().isEmpty());

    // Nothing typed: the page refuses before anything reaches the meter.
    type(page, {"", "", "", ""});
    // Ok dismisses the refusal warning.
    AnswerQuestion answer(QMessageBox::Ok);
    QVERIFY(!page.task(1));
}

KORVANE_TEST(tst_KRSecurityWidget)
#include "tst_krsecuritywidget.moc"
