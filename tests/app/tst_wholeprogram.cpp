// The whole program as a user drives it: start-up against a simulator meter, connect from the tool
// bar, then every button of the navigation tree opens its page and every page reads the meter (the
// pages that wait for the user get the Read action). Each read must bring a result and no error box,
// at the configurator level on every meter and at the lower levels on one single- and one
// three-phase meter.
#include "app/appsettings.h"
#include "app/krcreatewidgetbutton.h"
#include "app/krreadaction.h"
#include "app/krsingletypetabwidget.h"
#include "app/mainwindow.h"
#include "programfixture.h"
#include "sim/meterdescription.h"
#include "testregistry.h"

#include <QtTest>

class tst_WholeProgram : public QObject
{
    Q_OBJECT

private slots:
    void everyPage_data();
    void everyPage();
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
    BoxAnswerer& boxes = program.boxes;
    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join("; ")));

    auto* read = program.window()->findChild<KRReadAction*>();
    QVERIFY(read);
    int pages = 0;
    for (KRAbstractButton* button : program.allButtons()) {
        const QString caption = button->buttonName();
        const int before = program.results();
        QVERIFY2(program.open(button), qPrintable(caption));
        QTRY_VERIFY_WITH_TIMEOUT(program.idle(), 60000);
        if (program.results() == before && read->isEnabled()) {
            read->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(program.results() > before || !boxes.texts.isEmpty(), 60000);
            QTRY_VERIFY_WITH_TIMEOUT(program.idle(), 60000);
        }
        QVERIFY2(boxes.texts.isEmpty(), qPrintable(caption + ": " + boxes.texts.join("; ")));
        ++pages;
    }
    QVERIFY(pages >= (level == AccessPublic ? 1 : 10));
}

KORVANE_TEST(tst_WholeProgram)
#include "tst_wholeprogram.moc"
