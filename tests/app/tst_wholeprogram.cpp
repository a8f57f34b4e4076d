// The whole program as a user drives it: start-up against a simulator meter, connect from the tool
// bar, then every button of the navigation tree opens its page and every page reads the meter (the
// pages that wait for the user get the Read action). Each read must bring a result and no error box,
// at the configurator level on every meter and at the lower levels on one single- and one
// three-phase meter.
#include "app/kractionpanelwidget.h"
#include "app/krconnectaction.h"
#include "app/krcreatewidgetbutton.h"
#include "app/krreadaction.h"
#include "app/krsingletypetabwidget.h"
#include "app/krstartup.h"
#include "app/krtreebuttonwidget.h"
#include "app/mainwindow.h"
#include "app/xmlsettingshelper.h"
#include "dispatch/krdlmscontainermanager.h"
#include "link/orlitdlmsdevice.h"
#include "sim/meterdescription.h"
#include "sim/meterserver.h"
#include "meterfixture.h"
#include "testregistry.h"

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// Answers every message box that becomes the active modal widget and keeps its text.
class BoxAnswerer : public QObject
{
public:
    BoxAnswerer()
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                box->done(QMessageBox::Ok);
            }
        });
        timer.start(5);
    }
    QStringList texts;

private:
    QTimer timer;
};

QList<KRAbstractButton*> buttonsOf(KRActionPanelWidget* panel, int group)
{
    QList<KRAbstractButton*> buttons;
    QTreeWidgetItem* item = panel->topLevelItem(group);
    for (int i = 0; i < item->childCount(); ++i) {
        if (auto* button = qobject_cast<KRAbstractButton*>(panel->tree()->itemWidget(item->child(i), 0)))
            buttons << button;
    }
    return buttons;
}

}  // namespace

class tst_WholeProgram : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyPage_data();
    void everyPage();

private:
    bool idle() const;

    std::unique_ptr<QTemporaryDir> workDir;
    QString previousDir;
    std::unique_ptr<MeterServer> server;
    std::unique_ptr<KRStartup> startup;
};

void tst_WholeProgram::init()
{
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(workDir->isValid());
    previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(workDir->path()));
}

void tst_WholeProgram::cleanup()
{
    startup.reset();
    server.reset();
    QDir::setCurrent(previousDir);
    workDir.reset();
}

bool tst_WholeProgram::idle() const
{
    return startup->window()->currentMeterState() == DeviceConnected && !startup->device()->IsBatchRunning();
}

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
    QString error;
    const MeterDescription description =
        MeterDescription::load(MeterDescription::meterDirectory() + "/" + meter, error);
    QVERIFY2(description.isValid(), qPrintable(error));
    server = std::make_unique<MeterServer>(description, QDateTime::currentDateTime());
    const quint16 port = server->listenTcp();
    QVERIFY(port != 0);
    writeSimulatorSettings(port, level);

    BoxAnswerer boxes;
    startup = std::make_unique<KRStartup>(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    MainWindow* window = startup->window();
    window->show();
    int results = 0;
    connect(startup->dispatcher(), &KRDLMSContainerManager::pushResult, this, [&results] { ++results; });
    window->findChild<KRConnectAction*>()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(idle(), 30000);
    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join("; ")));

    auto* panel = window->findChild<KRActionPanelWidget*>("actionPanel");
    auto* tabs = window->findChild<KRSingleTypeTabWidget*>("windowContainer");
    auto* read = window->findChild<KRReadAction*>();
    QVERIFY(panel && tabs && read);
    int pages = 0;
    for (int group = 0; group < panel->topLevelItemCount(); ++group) {
        panel->topLevelItem(group)->setExpanded(true);
        for (KRAbstractButton* button : buttonsOf(panel, group)) {
            const QString caption = button->buttonName();
            QTRY_VERIFY(button->isVisible());
            const int before = results;
            QTest::mousePress(button, Qt::LeftButton);
            QTest::mouseRelease(button, Qt::LeftButton);
            QTRY_VERIFY2(tabs->count() > 0 && tabs->tabText(tabs->currentIndex()) == caption, qPrintable(caption));
            QTRY_VERIFY_WITH_TIMEOUT(idle(), 60000);
            if (results == before && read->isEnabled()) {
                read->trigger();
                QTRY_VERIFY_WITH_TIMEOUT(results > before || !boxes.texts.isEmpty(), 60000);
                QTRY_VERIFY_WITH_TIMEOUT(idle(), 60000);
            }
            QVERIFY2(boxes.texts.isEmpty(), qPrintable(caption + ": " + boxes.texts.join("; ")));
            ++pages;
        }
    }
    QVERIFY(pages >= (level == AccessPublic ? 1 : 10));
}

KORVANE_TEST(tst_WholeProgram)
#include "tst_wholeprogram.moc"
