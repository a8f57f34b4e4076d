// Builds each of the main window's actions offscreen and checks caption, tool tip, icon and check
// state, the connect action's two forms, and that the about action runs its dialog modally.

#include "app/kraboutdialog.h"
#include "app/krconnectaction.h"
#include "app/krexitaction.h"
#include "app/krexportaction.h"
#include "app/krlogaction.h"
#include "app/krprogramminformationaction.h"
#include "app/krreadaction.h"
#include "app/krstopaction.h"
#include "app/krtoolsaction.h"
#include "app/krwriteaction.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include "testregistry.h"

#include <QtTest>

#include <memory>

namespace {

// The icon is rendered at 48 by 48 and converted to ARGB32, so that icons from different sources
// compare pixel by pixel whatever format they were loaded in.
QImage picture(const QIcon& icon)
{
    return icon.pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage resource(const QString& name)
{
    // A wrong name gives a null image. actions() checks for this, because two null images would
    // compare equal.
    return picture(QIcon(QStringLiteral(":/resources/images/") + name));
}

QAction* makeAction(const QString& kind, QWidget* parent)
{
    // An unknown kind returns nullptr, which actions() rejects with QVERIFY.
    if (kind == "connect") return new KRConnectAction(parent);
    if (kind == "read") return new KRReadAction(parent);
    if (kind == "write") return new KRWriteAction(parent);
    if (kind == "stop") return new KRStopAction(parent);
    if (kind == "export") return new KRExportAction(parent);
    if (kind == "exit") return new KRExitAction(parent);
    if (kind == "tools") return new KRToolsAction(parent);
    if (kind == "log") return new KRLogAction(parent);
    if (kind == "about") return new KRProgrammInformationAction(parent);
    return nullptr;
}

} // namespace

// One table-driven case checks every action, and the remaining cases cover the connect action's
// two forms and the about dialog.
class TestKRActions : public QObject
{
    Q_OBJECT

private slots:
    void actions_data();
    void actions();
    void connectToggles_data();
    void connectToggles();
    void aboutOpensItsDialogModally();
    void aboutWithoutParentDeletesDialog();
};

void TestKRActions::actions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("checkable");

    // Each row is the kind passed to makeAction, then the caption, tool tip, icon file under the
    // resource prefix and whether the action is checkable.
    QTest::newRow("connect") << "connect" << "Подключить" << "Подключить прибор учета" << "Connect.png" << false;
    QTest::newRow("read") << "read" << "Прочитать" << "Прочитать данные" << "Read.png" << false;
    QTest::newRow("write") << "write" << "Записать" << "Записать данные" << "Record.png" << false;
    QTest::newRow("stop") << "stop" << "Стоп" << "Остановить сбор" << "Cancel.png" << false;
    QTest::newRow("export") << "export" << "Экспорт" << "Экспорт данных" << "Export.png" << false;
    QTest::newRow("exit") << "exit" << "Выход" << "Выход из приложения" << "Exit.png" << false;
    QTest::newRow("tools") << "tools" << "Настройки" << "Настройки подключения" << "ToolsD.png" << false;
    // Log is the only checkable action in the table.
    QTest::newRow("log") << "log" << "Журнал" << "Журнал обмена" << "LogD.png" << true;
    QTest::newRow("about") << "about" << "О программе" << "О программе" << "Info.png" << false;
}

void TestKRActions::actions()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);
    QFETCH(QString, icon);
    QFETCH(bool, checkable);

    QWidget window;
    QAction* action = makeAction(kind, &window);
    QVERIFY(action);
    QCOMPARE(action->parent(), &window);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->toolTip(), toolTip);
    QVERIFY(!action->icon().isNull());
    QVERIFY(!resource(icon).isNull());
    QCOMPARE(picture(action->icon()), resource(icon));
    QCOMPARE(action->isCheckable(), checkable);
    // isChecked is compared with checkable, so the checkable log action must start checked and
    // every other action unchecked.
    QCOMPARE(action->isChecked(), checkable);
}

void TestKRActions::connectToggles_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("icon");
    QTest::newRow("connected") << true << "Отключить" << "Отключить прибор учета" << "Disconnect.png";
    QTest::newRow("not connected") << false << "Подключить" << "Подключить прибор учета" << "Connect.png";
}

void TestKRActions::connectToggles()
{
    QFETCH(bool, connected);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);
    QFETCH(QString, icon);

    KRConnectAction action(nullptr);
    // Calling first with the opposite value shows that the caption, tool tip and icon follow the
    // last call rather than the initial state.
    action.connectAction(!connected);
    action.connectAction(connected);
    QCOMPARE(action.text(), caption);
    QCOMPARE(action.toolTip(), toolTip);
    QCOMPARE(picture(action.icon()), resource(icon));
}

void TestKRActions::aboutOpensItsDialogModally()
{
    QWidget window;
    KRProgrammInformationAction action(&window);
    // The dialog exists before any trigger and belongs to the action's parent widget.
    KRAboutDialog* dialog = action.aboutDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), &window);
    const Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                                  | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    // Masking checks only that these flags are set; other flags may be present as well.
    QCOMPARE(dialog->windowFlags() & flags, flags);

    // Each trigger shows the same dialog modally; the timer closes it again.
    for (int run = 0; run < 2; ++run) {
        QPointer<QWidget> seen;
        // A zero-delay single shot runs inside the dialog's modal event loop, once the trigger is
        // blocked in it. It records the active modal widget and closes it, which lets the trigger
        // return. If the dialog were not run modally, the shot would fire only later and `seen`
        // would still be null at the comparison.
        QTimer::singleShot(0, [&seen] {
            seen = QApplication::activeModalWidget();
            if (seen)
                seen->close();
        });
        action.trigger();
        // Both runs must see the very same dialog object.
        QCOMPARE(seen.data(), static_cast<QWidget*>(dialog));
        QVERIFY(!dialog->isVisible());
    }
}

void TestKRActions::aboutWithoutParentDeletesDialog()
{
    // With no parent widget, destroying the action must destroy the dialog too. The check runs
    // without processing any events, so the deletion has to happen at once rather than being
    // deferred.
    auto action = std::make_unique<KRProgrammInformationAction>(nullptr);
    QPointer<KRAboutDialog> dialog = action->aboutDialog();
    QVERIFY(dialog);
    action.reset();
    QVERIFY(dialog.isNull());
}

KORVANE_TEST(TestKRActions)
#include "tst_kractions.moc"
