// The buttons of the settings pages: caption, page class, the read task sent at once, the access
// level handed to the page, and the page's own tasks going out through the button.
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
    void buttons_data();
    void buttons();
    void pageTasksGoOut_data();
    void pageTasksGoOut();
};

void tst_KRSettingsPageButtons::buttons_data()
{
    QTest::addColumn<KRTreeButton>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("taskAtOnce");
    QTest::addColumn<bool>("takesLevel");
    using B = KRTreeButton;
    QTest::newRow("date-time") << B::DateTime << "Дата и время" << "KRDateTimeWidget" << 10 << false;
    QTest::newRow("network limits") << B::ControlElectricParameters << "Контроль параметров электрической сети"
                                    << "KRControlElectricParametersWidget" << 23 << true;
    QTest::newRow("load control") << B::LoadControl << "Управление нагрузкой" << "KRLoadControlWidget" << 52 << true;
    QTest::newRow("security: nothing read") << B::Security << "Безопасность" << "KRSecurityWidget" << 0 << false;
    QTest::newRow("diagnosis") << B::Diagnosis << "Диагностика" << "KRDiagnosisWidget" << 73 << false;
    QTest::newRow("device parameters") << B::DeviceParameters << "Параметры прибора учета"
                                       << "KRDeviceParametersWidget" << 70 << true;
    QTest::newRow("load control 3 phase") << B::LoadControl3Phase << "Управление нагрузкой"
                                          << "KRLoadControl3PhaseWidget" << 52 << true;
    QTest::newRow("service functions") << B::ServiceFunctions << "Сервисные функции" << "KRServiceFunctionsWidget"
                                       << 91 << false;
    QTest::newRow("display: level checked by its table") << B::DisplaySettings << "Настройка дисплея"
                                                         << "KRDisplaySettingsWidget" << 71 << false;
    QTest::newRow("push") << B::PushSetup << "Настройка инициативного выхода" << "KRPushSetupWidget" << 72 << true;
    QTest::newRow("resets: nothing read") << B::Ressets << "Сбросы" << "KRRessetsWidget" << 0 << false;
    QTest::newRow("resets, reduced") << B::Ressets3Phase << "Сбросы" << "KRRessets3PhaseWidget" << 0 << false;
}

void tst_KRSettingsPageButtons::buttons()
{
    QFETCH(KRTreeButton, button);
    QFETCH(QString, caption);
    QFETCH(QString, page);
    QFETCH(int, taskAtOnce);
    QFETCH(bool, takesLevel);
    for (int level : {32, 48}) {
        KRAccessLevelSettings settings;
        settings.accessLevel = level;
        std::unique_ptr<KRAbstractButton> made(KRNavigationTree::makeButton(button, &settings));
        QVERIFY(made);
        QCOMPARE(made->buttonName(), caption);
        QList<int> tasks;
        connect(made.get(), &KRAbstractButton::task, this, [&tasks](AbstractTask* task) { tasks << task->id(); });
        std::unique_ptr<QWidget> widget(made->createWidget());
        QCOMPARE(widget->metaObject()->className(), qPrintable(page));
        QCOMPARE(tasks, taskAtOnce ? QList<int>{taskAtOnce} : QList<int>());
        if (takesLevel) {
            // Below the configurator level every number box is read-only.
            bool anyEditable = false;
            for (QAbstractSpinBox* box : widget->findChildren<QAbstractSpinBox*>())
                anyEditable = anyEditable || !box->isReadOnly();
            QCOMPARE(anyEditable, level == 48);
        }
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
