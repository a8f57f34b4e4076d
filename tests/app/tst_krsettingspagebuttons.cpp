// The buttons of the settings pages beyond what every button does: the access level handed to the
// page, and the page's own tasks going out through the button.
#include "app/krabstractadditionalsettings.h"
#include "app/krcreatewidgetbutton.h"
#include "app/krnavigationtree.h"
#include "dispatch/abstracttask.h"
#include "settingspages/krcontrolelectricparameterswidget.h"
#include "settingspages/krloadcontrolwidget.h"

#include "testregistry.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(KRTreeButton)

namespace {

// Stands in for the user at the page's next question.
void answerYes()
{
    QTimer::singleShot(10, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Yes)->click();
        else
            answerYes();
    });
}

}  // namespace

class tst_KRSettingsPageButtons : public QObject
{
    Q_OBJECT

private slots:
    void accessLevel_data();
    void accessLevel();
    void pageTasksGoOut_data();
    void pageTasksGoOut();
};

void tst_KRSettingsPageButtons::accessLevel_data()
{
    QTest::addColumn<KRTreeButton>("button");
    using B = KRTreeButton;
    QTest::newRow("network limits") << B::ControlElectricParameters;
    QTest::newRow("load control") << B::LoadControl;
    QTest::newRow("load control 3 phase") << B::LoadControl3Phase;
    QTest::newRow("device parameters") << B::DeviceParameters;
    QTest::newRow("push") << B::PushSetup;
}

// The level the button is given reaches its page: below the configurator's every number box is
// read-only. (The display page's level is checked by its table.)
void tst_KRSettingsPageButtons::accessLevel()
{
    QFETCH(KRTreeButton, button);
    for (int level : {32, 48}) {
        KRAccessLevelSettings settings;
        settings.accessLevel = level;
        std::unique_ptr<KRAbstractButton> made(KRNavigationTree::makeButton(button, &settings));
        QVERIFY(made);
        std::unique_ptr<QWidget> widget(made->createWidget());
        bool anyEditable = false;
        for (QAbstractSpinBox* box : widget->findChildren<QAbstractSpinBox*>())
            anyEditable = anyEditable || !box->isReadOnly();
        QCOMPARE(anyEditable, level == 48);
    }
}

void tst_KRSettingsPageButtons::pageTasksGoOut_data()
{
    QTest::addColumn<KRTreeButton>("button");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("task");
    QTest::newRow("counter reset") << KRTreeButton::ControlElectricParameters << "reset" << 24;
    QTest::newRow("relay on") << KRTreeButton::LoadControl << "turnOnRele" << 54;
    QTest::newRow("relay off, 3 phase") << KRTreeButton::LoadControl3Phase << "turnOffRele" << 55;
}

void tst_KRSettingsPageButtons::pageTasksGoOut()
{
    QFETCH(KRTreeButton, button);
    QFETCH(QString, action);
    QFETCH(int, task);
    std::unique_ptr<KRAbstractButton> made(KRNavigationTree::makeButton(button, nullptr));
    std::unique_ptr<QWidget> widget(made->createWidget());
    QList<int> tasks;
    connect(made.get(), &KRAbstractButton::task, this, [&tasks](AbstractTask* sent) { tasks << sent->id(); });
    if (action == "reset") {
        static_cast<KRControlElectricParametersWidget*>(widget.get())->emitDumpTask(true);
    } else {
        answerYes();
        widget->findChild<QPushButton*>(action)->click();
    }
    QCOMPARE(tasks, QList<int>{task});
}

KORVANE_TEST(tst_KRSettingsPageButtons)
#include "tst_krsettingspagebuttons.moc"
