// Opens KRConnectionParametersWidget in a temporary working directory over a settings file,
// edits its fields like a user, presses OK or Cancel, and reads the file back. Message boxes
// that the dialog raises are answered by a timer that records their text.

#include "app/krconnectionparameterswidget.h"

#include "app/xmlsettingshelper.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include "testregistry.h"

#include <QtTest>

namespace {

// A relative name, resolved against the current directory, which init points at a new temporary
// directory for every test function. readFile, the raw writes below and the dialog's saving
// therefore all reach the same file, and each test starts without it.
const QString fileName = QStringLiteral("ConfigKorvane.xml");
// Passed to the dialog's constructor in open. form then checks that every one of these flags is
// still set on the shown window.
const Qt::WindowFlags dialogFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                                    | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// Answers every message box that becomes the active modal widget and keeps its text.
class BoxAnswerer : public QObject
{
public:
    // A modal QMessageBox runs its own event loop, and that loop keeps processing this timer. So
    // the lambda gets to see each box while the dialog's code is still waiting on it. Answering
    // with done(Ok) lets that waiting call return, and the dialog's code goes on as if the user
    // had pressed OK.
    BoxAnswerer()
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            // Any other active modal widget, or none, leaves the tick without effect. Only message
            // boxes are recorded and answered.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Texts and titles are kept in the order the boxes came. Tests compare whole
                // lists, which checks both the wording and that no extra box appeared.
                texts.append(box->text());
                titles.append(box->windowTitle());
                box->done(QMessageBox::Ok);
            }
        });
        // Polls every 5 ms for as long as the object lives. Destroying the object destroys the
        // timer, so boxes raised after that are not answered here.
        timer.start(5);
    }
    QStringList texts;
    QStringList titles;

private:
    QTimer timer;
};

// Presses the dialog's Отмена while a box of the dialog is up, as an accessibility client can,
// and answers the box only at a later turn of the box's own event loop, which would run a deletion
// the press asked for.
class CancelUnderBox : public QObject
{
public:
    // Works in two ticks per box. The first tick that sees a new box records its text and clicks
    // the dialog's Cancel. A later tick that finds the same box still active closes it with Ok.
    // Between the two, the box's event loop has run at least once more after the press.
    explicit CancelUnderBox(const QPointer<KRConnectionParametersWidget>& dialog)
    {
        connect(&timer, &QTimer::timeout, this, [this, dialog] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // pressedUnder is a QPointer, so it turns null once its box is destroyed. A new box
            // created at the same address is then not mistaken for one already pressed under.
            if (box == pressedUnder) {
                box->done(QMessageBox::Ok);
                return;
            }
            pressedUnder = box;
            texts.append(box->text());
            // The dialog is captured as a QPointer. A tick after the dialog has gone skips the
            // press instead of dereferencing freed memory.
            if (dialog)
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        });
        timer.start(5);
    }
    QStringList texts;

private:
    QTimer timer;
    QPointer<QMessageBox> pressedUnder;
};

// Returns an empty array when the file cannot be opened, for example when it is absent. An absent
// file before and after an action therefore compares equal in the byte checks.
QByteArray readFile()
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every field the dialog shows gets a value unlike the default. The window and document parts,
// which the dialog does not show, get values as well, so okSavesWhatWasTyped can check that saving
// leaves them as read.
AppSettings storedSettings()
{
    AppSettings settings;
    settings.windowParams.Width = 1300;
    settings.windowParams.PhysicalQuantity = 2;
    settings.documentsParams.UseListDocuments = true;
    // Gives documentsParams a list of size 1, against the default list size that
    // okSavesWhatWasTyped compares when there is no file.
    settings.documentsParams.ListDocuments = {{QStringLiteral("Руководство"), QStringLiteral("https://example.org/")}};
    ConnectionParams& c = settings.connectionParams;
    c.netParams.HostName = QStringLiteral("192.168.10.20");
    c.netParams.Port = 4059;
    c.serialParams.PortName = QStringLiteral("ttyTEST0");
    c.serialParams.BaudRate = 57600;
    c.serialParams.DataBits = 7;
    c.serialParams.Parity = 1;
    c.serialParams.StopBits = 2;
    c.serialParams.DtrEnable = false;
    c.serialParams.RtsEnable = true;
    c.serialParams.IsModemConnection = true;
    c.serialParams.CommandWaitTime = 5;
    c.serialParams.ConnectionWaitTime = 90;
    c.serialParams.PhoneNumber = QStringLiteral("+7 495 1234567");
    // showsStoredSettings expects Association 48 to select access level index 2.
    // okSavesWhatWasTyped expects index 1 to be saved as 32.
    c.dlmsParams.Association = 48;
    c.dlmsParams.Password = QStringLiteral("12345678");
    c.dlmsParams.PhysicalId = 17;
    c.dlmsParams.LogicalId = 1;
    c.dlmsParams.MaxWaitTime = 20;
    c.dlmsParams.LimitPacketSize = true;
    c.dlmsParams.PacketSize = 64;
    // Delay has no field in the dialog. okSavesWhatWasTyped checks that 42 survives a save
    // unchanged.
    c.dlmsParams.Delay = 42;
    // MediaType 0 is expected to open the dialog on the serial tab, index 0.
    c.MediaType = 0;
    return settings;
}

} // namespace

// init and cleanup give each test function its own directory and settings file. The dialog is held
// through a QPointer that turns null when the dialog is deleted, and the tests use that to tell
// whether it closed itself.
class TestKRConnectionParametersWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsStoredSettings();
    void okSavesWhatWasTyped_data();
    void okSavesWhatWasTyped();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void invalidInputRefused_data();
    void invalidInputRefused();
    void okButtonRules_data();
    void okButtonRules();
    void displayFallbacks_data();
    void displayFallbacks();
    void levelChangeEmptiesPassword();
    void passwordVisibility();
    void form();
    void saveOverDamagedFileKeepsIt();
    void failedSaveKeepsTheDialog_data();
    void failedSaveKeepsTheDialog();
    void staysUnderItsOwnBox_data();
    void staysUnderItsOwnBox();
    void everyLabelHasItsRoom();

private:
    KRConnectionParametersWidget* open();
    template <typename T> T* field(const char* name);
    void typeInto(QWidget* widget, const QString& text);

    // Owned here. cleanup deletes it, which removes the directory along with anything a test wrote
    // into it.
    QTemporaryDir* dir = nullptr;
    QString previousDir;
    QPointer<KRConnectionParametersWidget> dialog;
};

// If a QVERIFY in init fails, QtTest does not run the following test function, so no test runs
// outside a temporary directory.
void TestKRConnectionParametersWidget::init()
{
    previousDir = QDir::currentPath();
    dir = new QTemporaryDir;
    QVERIFY(dir->isValid());
    QVERIFY(QDir::setCurrent(dir->path()));
}

// delete on a null QPointer value does nothing, so this covers dialogs that already deleted
// themselves. The working directory is restored before the temporary one is removed, so the
// directory being removed is not the current one.
void TestKRConnectionParametersWidget::cleanup()
{
    delete dialog.data();
    QDir::setCurrent(previousDir);
    delete dir;
    dir = nullptr;
}

// The test expects a "Cannot read file" debug message once from the constructor and once from the
// read below whenever the file is absent. Each ignoreMessage call covers one occurrence, and
// QtTest fails the test if an expected message never arrives, so both calls are needed.
KRConnectionParametersWidget* TestKRConnectionParametersWidget::open()
{
    if (!QFile::exists(fileName))
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Cannot read file")));
    // There is no parent. Either the dialog deletes itself or cleanup does.
    dialog = new KRConnectionParametersWidget(nullptr, dialogFlags);
    // The ports of the machine running the test vary; give the list known names and show the file again.
    auto* comPort = field<QComboBox>("comPort");
    // With only these two names in the list, a stored port name either matches one of them or, as
    // displayFallbacks expects for COM9, falls back to ttyTEST0.
    comPort->clear();
    comPort->addItems({QStringLiteral("ttyTEST0"), QStringLiteral("ttyTEST1")});
    AppSettings settings;
    if (!QFile::exists(fileName))
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Cannot read file")));
    // Reads the file again because display has to run after the port list is replaced. Otherwise
    // the port selection would still refer to the machine's real list.
    XmlSettingsHelper().read(settings);
    dialog->display(settings.connectionParams);
    // Shown without exec, so clicking OK returns to the test. Whether the dialog deleted itself is
    // then seen after posted deferred deletes have run.
    dialog->show();
    return dialog;
}

// Looks up a child by objectName. A missing name aborts the whole run with that name, instead of
// failing later on a null pointer.
template <typename T>
T* TestKRConnectionParametersWidget::field(const char* name)
{
    T* widget = dialog->findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("no field %s", name);
    return widget;
}

// Ctrl+A followed by Delete empties the field first, so an empty text leaves it blank;
// invalidInputRefused relies on that for its empty rows. Characters then go through the widget's
// own input rules. A rejected one, such as the '-' in the phone number, is simply lost.
void TestKRConnectionParametersWidget::typeInto(QWidget* widget, const QString& text)
{
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_Delete);
    // Key events carry the text, so Cyrillic letters are typed like any other.
    for (const QChar ch : text) {
        // Key_unknown carries no key code, only text, so the widget handles each event as plain
        // text input.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

void TestKRConnectionParametersWidget::showsStoredSettings()
{
    AppSettings stored = storedSettings();
    XmlSettingsHelper().write(stored);
    open();
    QCOMPARE(field<QComboBox>("comPort")->currentText(), QStringLiteral("ttyTEST0"));
    QCOMPARE(field<QComboBox>("speed")->currentText(), QStringLiteral("57600"));
    // 57600 is expected to be the ninth entry of the speed list.
    QCOMPARE(field<QComboBox>("speed")->currentIndex(), 8);
    QCOMPARE(field<QComboBox>("dataBit")->currentText(), QStringLiteral("7"));
    // Stored Parity 1 is expected to show this entry. In displayFallbacks, 2 shows the even entry
    // and an unknown 7 shows the none entry.
    QCOMPARE(field<QComboBox>("parityCheck")->currentText(), QStringLiteral("Нечетность (Odd)"));
    QCOMPARE(field<QComboBox>("stopBit")->currentText(), QStringLiteral("2"));
    QVERIFY(!field<QCheckBox>("setDTR")->isChecked());
    QVERIFY(field<QCheckBox>("setRTS")->isChecked());
    QVERIFY(field<QCheckBox>("modemConnection")->isChecked());
    // Enabled because IsModemConnection is stored as true. displayFallbacks checks the disabled
    // state when there is no modem.
    QVERIFY(field<QLineEdit>("phoneNumber")->isEnabled());
    QCOMPARE(field<QLineEdit>("phoneNumber")->text(), QStringLiteral("+7 495 1234567"));
    QCOMPARE(field<QSpinBox>("commandTimeout")->value(), 5);
    QCOMPARE(field<QSpinBox>("connectionTimeout")->value(), 90);
    QCOMPARE(field<QLineEdit>("host")->text(), QStringLiteral("192.168.10.20"));
    QCOMPARE(field<QSpinBox>("netPort")->value(), 4059);
    QCOMPARE(field<QComboBox>("accessLevel")->currentIndex(), 2);
    QCOMPARE(field<QLineEdit>("password")->text(), QStringLiteral("12345678"));
    // A nonzero access level enables the password. levelChangeEmptiesPassword shows that level 0
    // disables it.
    QVERIFY(field<QLineEdit>("password")->isEnabled());
    QCOMPARE(field<QSpinBox>("physicalAddress")->value(), 17);
    QCOMPARE(field<QSpinBox>("logicalAddress")->value(), 1);
    QCOMPARE(field<QSpinBox>("timeoutWaitingResponse")->value(), 20);
    QVERIFY(field<QCheckBox>("limitPacketSize")->isChecked());
    // Follows LimitPacketSize, stored as true here.
    QVERIFY(field<QSpinBox>("packetSize")->isEnabled());
    QCOMPARE(field<QSpinBox>("packetSize")->value(), 64);
    QCOMPARE(field<QTabWidget>("typeConnection")->currentIndex(), 0);
}

void TestKRConnectionParametersWidget::okSavesWhatWasTyped_data()
{
    QTest::addColumn<bool>("freshInstall");
    QTest::newRow("over a settings file") << false;
    QTest::newRow("fresh install, no settings file") << true;
}

// Runs once over the stored file and once with no file at all. Fields are changed both through
// setters and by typing, then OK must accept without any box. The numbers typed are the upper ends
// of the ranges that invalidInputRefused reports: 60, 300, 16383, 9999 and 128. The network port
// is typed as 65535.
void TestKRConnectionParametersWidget::okSavesWhatWasTyped()
{
    QFETCH(bool, freshInstall);
    if (!freshInstall) {
        AppSettings stored = storedSettings();
        XmlSettingsHelper().write(stored);
    }
    open();

    field<QComboBox>("comPort")->setCurrentIndex(1);
    field<QComboBox>("speed")->setCurrentText(QStringLiteral("115200"));
    field<QComboBox>("dataBit")->setCurrentText(QStringLiteral("5"));
    field<QComboBox>("parityCheck")->setCurrentIndex(4);
    // Index 1 is saved as StopBits 1, which displayFallbacks shows as the text 1.5.
    field<QComboBox>("stopBit")->setCurrentIndex(1);
    field<QCheckBox>("setDTR")->setChecked(true);
    field<QCheckBox>("setRTS")->setChecked(false);
    field<QCheckBox>("modemConnection")->setChecked(true);
    typeInto(field<QLineEdit>("phoneNumber"), QStringLiteral("8 800 555-35 35,P*1#W"));
    typeInto(field<QSpinBox>("commandTimeout"), QStringLiteral("60"));
    typeInto(field<QSpinBox>("connectionTimeout"), QStringLiteral("300"));
    typeInto(field<QLineEdit>("host"), QStringLiteral("10.0.0.255"));
    typeInto(field<QSpinBox>("netPort"), QStringLiteral("65535"));
    field<QComboBox>("accessLevel")->setCurrentIndex(1);
    typeInto(field<QLineEdit>("password"), QStringLiteral("Пароль 7"));
    typeInto(field<QSpinBox>("physicalAddress"), QStringLiteral("16383"));
    typeInto(field<QSpinBox>("logicalAddress"), QStringLiteral("300"));
    typeInto(field<QSpinBox>("timeoutWaitingResponse"), QStringLiteral("9999"));
    field<QCheckBox>("limitPacketSize")->setChecked(true);
    typeInto(field<QSpinBox>("packetSize"), QStringLiteral("128"));
    // Selecting the network tab is expected to save MediaType 1 and Protocol TCP.
    field<QTabWidget>("typeConnection")->setCurrentIndex(1);

    QSignalSpy accepted(dialog.data(), &QDialog::accepted);
    QSignalSpy rejected(dialog.data(), &QDialog::rejected);
    QSignalSpy finished(dialog.data(), &QDialog::finished);
    // Created just before the click, so a box raised by OK would be answered and show up in texts.
    BoxAnswerer boxes;
    auto* ok = field<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok);
    QVERIFY(ok->isEnabled());
    ok->click();
    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('\n')));
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(rejected.count(), 0);
    // Runs the deferred deletion that accepting is expected to request. A null pointer afterwards
    // shows the dialog deleted itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog.isNull());

    // The result is read back through the same helper the application uses, so the check covers
    // values as the file stores them, not as the dialog held them.
    AppSettings saved;
    XmlSettingsHelper().read(saved);
    const ConnectionParams& c = saved.connectionParams;
    QCOMPARE(c.serialParams.PortName, QStringLiteral("ttyTEST1"));
    QCOMPARE(c.serialParams.BaudRate, 115200u);
    QCOMPARE(int(c.serialParams.DataBits), 5);
    QCOMPARE(c.serialParams.Parity, 4u);
    QCOMPARE(int(c.serialParams.StopBits), 1);
    QCOMPARE(c.serialParams.DtrEnable, true);
    QCOMPARE(c.serialParams.RtsEnable, false);
    QCOMPARE(c.serialParams.IsModemConnection, true);
    QCOMPARE(c.serialParams.PhoneNumber, QStringLiteral("8 800 55535 35,P*1#W"));  // '-' cannot be typed
    QCOMPARE(int(c.serialParams.CommandWaitTime), 60);
    QCOMPARE(int(c.serialParams.ConnectionWaitTime), 300);
    QCOMPARE(c.netParams.HostName, QStringLiteral("10.0.0.255"));
    QCOMPARE(c.netParams.Port, 65535u);
    QCOMPARE(c.netParams.Protocol, QStringLiteral("TCP"));
    QCOMPARE(c.dlmsParams.Association, 32);
    QCOMPARE(c.dlmsParams.Password, QStringLiteral("Пароль 7"));
    QCOMPARE(int(c.dlmsParams.PhysicalId), 16383);
    QCOMPARE(int(c.dlmsParams.LogicalId), 300);
    QCOMPARE(c.dlmsParams.MaxWaitTime, 9999u);
    QCOMPARE(c.dlmsParams.LimitPacketSize, true);
    QCOMPARE(int(c.dlmsParams.PacketSize), 128);
    QCOMPARE(c.MediaType, 1);

    // The parts the dialog does not show stay as they were read.
    const AppSettings before = freshInstall ? AppSettings() : storedSettings();
    // When there was no file, the unshown parts must equal a default AppSettings.
    QCOMPARE(int(c.dlmsParams.Delay), int(before.connectionParams.dlmsParams.Delay));
    QCOMPARE(saved.windowParams.Width, before.windowParams.Width);
    QCOMPARE(saved.windowParams.PhysicalQuantity, before.windowParams.PhysicalQuantity);
    QCOMPARE(saved.documentsParams.ListDocuments.size(), before.documentsParams.ListDocuments.size());
}

void TestKRConnectionParametersWidget::cancelWritesNothing_data()
{
    QTest::addColumn<bool>("freshInstall");
    QTest::addColumn<int>("how");  // 0 Cancel button, 1 Escape, 2 window close
    QTest::newRow("Cancel over a file") << false << 0;
    QTest::newRow("Escape over a file") << false << 1;
    QTest::newRow("window closed over a file") << false << 2;
    QTest::newRow("Cancel, no file") << true << 0;
}

// Values are edited, then the dialog is closed without OK in one of three ways. Each must reject
// exactly once, delete the dialog and leave the file byte for byte as before. With no file to
// begin with, none may be created.
void TestKRConnectionParametersWidget::cancelWritesNothing()
{
    QFETCH(bool, freshInstall);
    QFETCH(int, how);
    if (!freshInstall) {
        AppSettings stored = storedSettings();
        XmlSettingsHelper().write(stored);
    }
    // Read before open, so anything written by opening the dialog would also show up as a
    // difference.
    const QByteArray before = readFile();
    open();
    typeInto(field<QSpinBox>("physicalAddress"), QStringLiteral("99"));
    typeInto(field<QLineEdit>("host"), QStringLiteral("10.1.1.1"));

    QSignalSpy finished(dialog.data(), &QDialog::finished);
    QSignalSpy rejected(dialog.data(), &QDialog::rejected);
    if (how == 0)
        field<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
    else if (how == 1)
        QTest::keyClick(dialog.data(), Qt::Key_Escape);
    else
        dialog->close();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(rejected.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog.isNull());
    QCOMPARE(readFile(), before);
    QCOMPARE(QFile::exists(fileName), !freshInstall);
}

// Each row puts one bad value into otherwise valid stored settings. It names the exact warning OK
// must show, which gives the field's label and its allowed range.
void TestKRConnectionParametersWidget::invalidInputRefused_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    const QString phone = QStringLiteral("Номер телефона может содержать только цифры, пробелы и символы + * # , P T W.");
    const QString host = QStringLiteral("Адрес хоста должен состоять из четырех чисел от 0 до 255, разделенных точками.");
    // The stored settings turn the modem on, so the phone field is enabled. A number made only of
    // blanks is refused on OK.
    QTest::newRow("phone number of blanks") << "phoneNumber" << "   " << phone;
    QTest::newRow("incomplete host") << "host" << "10.1" << host;
    // Four numbers, but one is above 255, so it gets the same message as the incomplete host.
    QTest::newRow("host octet above 255") << "host" << "192.168.1.300" << host;
    QTest::newRow("physical address 0") << "physicalAddress" << "0"
        << QStringLiteral("Значение поля «Физический адрес» должно быть целым числом от 1 до 16383.");
    QTest::newRow("logical address empty") << "logicalAddress" << ""
        << QStringLiteral("Значение поля «Логический адрес» должно быть целым числом от 1 до 16383.");
    QTest::newRow("packet size below 33") << "packetSize" << "20"
        << QStringLiteral("Значение поля «Размер пакета, байт» должно быть целым числом от 33 до 128.");
    QTest::newRow("response time-out 0") << "timeoutWaitingResponse" << "0"
        << QStringLiteral("Значение поля «Таймаут ожидания ответа, сек.» должно быть целым числом от 1 до 9999.");
    QTest::newRow("command time-out 0") << "commandTimeout" << "0"
        << QStringLiteral("Значение поля «Таймаут команд, сек.» должно быть целым числом от 1 до 60.");
    QTest::newRow("connection time-out empty") << "connectionTimeout" << ""
        << QStringLiteral("Значение поля «Таймаут соединения, сек.» должно быть целым числом от 1 до 300.");
}

// OK must show exactly one warning, titled Предупреждение, and then leave the dialog open and
// unaccepted with the file unchanged.
void TestKRConnectionParametersWidget::invalidInputRefused()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, text);
    QFETCH(QString, message);

    AppSettings stored = storedSettings();
    XmlSettingsHelper().write(stored);
    const QByteArray before = readFile();
    open();
    QWidget* target = field<QWidget>(qPrintable(fieldName));
    typeInto(target, text);

    BoxAnswerer boxes;
    QSignalSpy accepted(dialog.data(), &QDialog::accepted);
    auto* ok = field<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok);
    // The button is still enabled, so the refusal has to come from the check run on OK and not
    // from a disabled button.
    QVERIFY(ok->isEnabled());
    ok->click();
    QCOMPARE(boxes.texts, QStringList{message});
    QCOMPARE(boxes.titles, QStringList{QStringLiteral("Предупреждение")});
    QCOMPARE(accepted.count(), 0);
    QVERIFY(dialog->isVisible());
    QCOMPARE(readFile(), before);
}

void TestKRConnectionParametersWidget::okButtonRules_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("modem");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("reader, no password, serial") << 1 << "" << 0 << false << "" << "1.2.3.4" << 10 << false;
    QTest::newRow("reader, no password, network") << 1 << "" << 1 << false << "" << "1.2.3.4" << 10 << false;
    QTest::newRow("reader, one character, serial") << 1 << "x" << 0 << false << "" << "1.2.3.4" << 10 << true;
    QTest::newRow("public client, network") << 0 << "" << 1 << false << "" << "1.2.3.4" << 10 << true;
    QTest::newRow("network, port 0") << 0 << "" << 1 << false << "" << "1.2.3.4" << 0 << false;
    QTest::newRow("network, empty host") << 0 << "" << 1 << false << "" << "" << 10 << false;
    QTest::newRow("modem without number, serial") << 0 << "" << 0 << true << "" << "1.2.3.4" << 10 << false;
    QTest::newRow("modem without number, network") << 0 << "" << 1 << true << "" << "1.2.3.4" << 10 << true;
    QTest::newRow("modem with number, serial") << 0 << "" << 0 << true << "123" << "1.2.3.4" << 10 << true;
}

// Starts without a file and sets values directly, so no input filter is involved. The tab is set
// last, and the button state is read at once without pressing it. This means the enabled state has
// to follow each change, including a change of tab.
void TestKRConnectionParametersWidget::okButtonRules()
{
    QFETCH(int, level);
    QFETCH(QString, password);
    QFETCH(int, tab);
    QFETCH(bool, modem);
    QFETCH(QString, phone);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(bool, enabled);

    open();
    field<QComboBox>("accessLevel")->setCurrentIndex(level);
    field<QLineEdit>("password")->setText(password);
    field<QCheckBox>("modemConnection")->setChecked(modem);
    field<QLineEdit>("phoneNumber")->setText(phone);
    field<QLineEdit>("host")->setText(host);
    field<QSpinBox>("netPort")->setValue(port);
    field<QTabWidget>("typeConnection")->setCurrentIndex(tab);
    QCOMPARE(field<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok)->isEnabled(), enabled);
}

// Each row gives the raw Serial element and what the four combo boxes must show. Known values
// select their entries. Unknown ones, a speed of 14400, parity 7, stop bits 3 and port COM9, must
// fall back to the entries named in the second row.
void TestKRConnectionParametersWidget::displayFallbacks_data()
{
    QTest::addColumn<QByteArray>("serial");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("parity");
    QTest::addColumn<QString>("stopBits");
    QTest::addColumn<QString>("port");

    QTest::newRow("known values") << QByteArray("<BaudRate>57600</BaudRate><Parity>2</Parity><StopBits>1</StopBits>"
                                                "<PortName>ttyTEST1</PortName>")
                                  << "57600" << "Четность (Even)" << "1.5" << "ttyTEST1";
    QTest::newRow("unknown values") << QByteArray("<BaudRate>14400</BaudRate><Parity>7</Parity><StopBits>3</StopBits>"
                                                  "<PortName>COM9</PortName>")
                                    << "300" << "Нет (None)" << "1" << "ttyTEST0";
}

// The file is written by hand, so it can hold values the helper would never write. Elements left
// out keep their defaults: no modem and no packet limit, and the Public association maps to level
// 0. That is why the password, phone and packet size fields are expected to be disabled.
void TestKRConnectionParametersWidget::displayFallbacks()
{
    QFETCH(QByteArray, serial);
    QFETCH(QString, speed);
    QFETCH(QString, parity);
    QFETCH(QString, stopBits);
    QFETCH(QString, port);

    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<Settings><Connection><Serial>" + serial + "</Serial><Dlms><Association>Public</Association>"
               "</Dlms><MediaType>Serial</MediaType></Connection></Settings>");
    file.close();
    open();
    QCOMPARE(field<QComboBox>("speed")->currentText(), speed);
    QCOMPARE(field<QComboBox>("parityCheck")->currentText(), parity);
    QCOMPARE(field<QComboBox>("stopBit")->currentText(), stopBits);
    QCOMPARE(field<QComboBox>("comPort")->currentText(), port);
    QVERIFY(!field<QLineEdit>("password")->isEnabled());
    QVERIFY(!field<QLineEdit>("phoneNumber")->isEnabled());
    QVERIFY(!field<QSpinBox>("packetSize")->isEnabled());
}

// Each change of access level empties the password, whether it came from the file or was typed.
// Going back to level 0 disables the field.
void TestKRConnectionParametersWidget::levelChangeEmptiesPassword()
{
    AppSettings stored = storedSettings();
    XmlSettingsHelper().write(stored);
    open();
    auto* password = field<QLineEdit>("password");
    QCOMPARE(password->text(), QStringLiteral("12345678"));
    field<QComboBox>("accessLevel")->setCurrentIndex(1);
    QVERIFY(password->text().isEmpty());
    password->setText(QStringLiteral("abc"));
    field<QComboBox>("accessLevel")->setCurrentIndex(2);
    QVERIFY(password->text().isEmpty());
    field<QComboBox>("accessLevel")->setCurrentIndex(0);
    QVERIFY(!password->isEnabled());
}

// Each call to onOffPassordMode switches the password between hidden and shown. Two calls return
// it to hidden.
void TestKRConnectionParametersWidget::passwordVisibility()
{
    open();
    auto* password = field<QLineEdit>("password");
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    dialog->onOffPassordMode();
    QCOMPARE(password->echoMode(), QLineEdit::Normal);
    dialog->onOffPassordMode();
    QCOMPARE(password->echoMode(), QLineEdit::Password);
}

void TestKRConnectionParametersWidget::form()
{
    open();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Параметры связи"));
    QCOMPARE(dialog->objectName(), QStringLiteral("KRConnectionParametersWidget"));
    // 532 by 324 at the least, more where the platform's fonts need it.
    QVERIFY(dialog->minimumWidth() >= 532 && dialog->minimumHeight() >= 324);
    // The maximum is unrestricted, so the dialog is not fixed in size even though its minimum is
    // set.
    QCOMPARE(dialog->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->windowFlags() & dialogFlags, dialogFlags);
    // The style sheet refers to an image in the Qt resources, and the next line checks that this
    // resource is actually compiled in.
    QVERIFY(dialog->styleSheet().contains(QLatin1String("url(:/resources/images/Arrow.png)")));
    QVERIFY(QFile::exists(QStringLiteral(":/resources/images/Arrow.png")));
    auto* tabs = field<QTabWidget>("typeConnection");
    QCOMPARE(tabs->tabText(0), QStringLiteral("Последовательный порт"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Сеть"));
    QCOMPARE(field<QSpinBox>("packetSize")->minimum(), 33);
    QCOMPARE(field<QSpinBox>("physicalAddress")->maximum(), 16383);
    // The response time-out field is capped at 70 pixels wide, while its range goes up to 9999.
    QCOMPARE(field<QSpinBox>("timeoutWaitingResponse")->maximumWidth(), 70);
}

// The user saves over a file that did not read whole: the old one stays beside it, and the user is
// told once.
void TestKRConnectionParametersWidget::saveOverDamagedFileKeepsIt()
{
    // Cut off in the middle of the Port element, so reading it cannot complete.
    const QByteArray damaged = "<?xml version=\"1.0\"?><Settings><Connection><Net><HostName>10.0.0.7</HostName>"
                               "<Port>40";
    {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(damaged), qint64(damaged.size()));
    }
    // One answerer serves both rounds, so its lists collect every box from either save.
    BoxAnswerer boxes;
    // The first round keeps a copy of the damaged file and writes a new one. The second round
    // opens that new, whole file, so it must make no second copy and raise no second box. That is
    // why one copy and one message are expected.
    for (int round = 0; round < 2; ++round) {
        open();
        typeInto(field<QLineEdit>("host"), QStringLiteral("10.0.0.8"));
        field<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        // The box is answered only on a later timer tick, and the dialog is deleted after that, so
        // the test waits instead of checking at once.
        QTRY_VERIFY(!dialog);
    }
    const QStringList copies = QDir().entryList({fileName + QStringLiteral(".*.bak")}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    QFile copy(copies.first());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), damaged);
    // The message ends with the copy's file name, which varies, so it is built from the copy that
    // was found.
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("Файл настроек был поврежден и записан заново. "
                                                     "Прежний файл сохранен как %1").arg(copies.first())});
    AppSettings saved;
    XmlSettingsHelper().read(saved);
    QCOMPARE(saved.connectionParams.netParams.HostName, QStringLiteral("10.0.0.8"));
}

void TestKRConnectionParametersWidget::failedSaveKeepsTheDialog_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder in its place") << false << "это не обычный файл (канал, устройство или папка)";
    // Also for root, whom the system lets write anything.
    QTest::newRow("read-only file") << true << "файл защищён от записи";
}

// The file cannot be written (a folder stands in its place, or the user made it read-only): OK says
// so in the window and why, and the dialog stays with what was typed, so that OK can be pressed
// again once the cause is gone. A read-only file keeps its text.
void TestKRConnectionParametersWidget::failedSaveKeepsTheDialog()
{
    // The read-only case starts from stored settings with write permission removed for everyone.
    // The folder case puts a directory at the file's name, and the test expects that to be logged
    // as not a regular file when the dialog reads.
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    if (readOnly) {
        AppSettings stored = storedSettings();
        XmlSettingsHelper().write(stored);
        QVERIFY(
            QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    } else {
        QVERIFY(QDir().mkdir(fileName));
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("^Settings file ConfigKorvane\\.xml is no regular")));
    }
    const QByteArray before = readFile();
    open();
    typeInto(field<QLineEdit>("host"), QStringLiteral("10.0.0.8"));
    typeInto(field<QSpinBox>("physicalAddress"), QStringLiteral("99"));
    BoxAnswerer boxes;
    // The failed save is expected to log this once, in both cases.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Cannot open file for write")));
    field<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("Настройки не сохранены в файл ConfigKorvane.xml: %1.\nВведенные "
                                                     "параметры остались в окне.")
                                          .arg(reason)});
    QCOMPARE(boxes.titles, QStringList{QStringLiteral("Ошибка")});
    // After posted deletions have run the dialog must still exist, so a failed save must not ask
    // for its deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(field<QLineEdit>("host")->text(), QStringLiteral("10.0.0.8"));
    QCOMPARE(field<QSpinBox>("physicalAddress")->value(), 99);
    // A read-only file keeps its stored bytes. In the folder case both reads come back empty.
    QCOMPARE(readFile(), before);

    // Removes the cause: the owner gets write permission back, or the directory goes so the file
    // can be created.
    if (readOnly)
        QVERIFY(QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    else
        QVERIFY(QDir().rmdir(fileName));
    field<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    // The second OK must save the values that stayed in the window and close the dialog, without
    // raising another box.
    QTRY_VERIFY(!dialog);
    QCOMPARE(boxes.texts.size(), 1);
    AppSettings saved;
    XmlSettingsHelper().read(saved);
    QCOMPARE(saved.connectionParams.netParams.HostName, QStringLiteral("10.0.0.8"));
    QCOMPARE(int(saved.connectionParams.dlmsParams.PhysicalId), 99);
}

// text holds only the start of the expected message, because the damaged case ends with a copy
// name that changes from run to run. saved tells whether that save reached the file.
void TestKRConnectionParametersWidget::staysUnderItsOwnBox_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("saved");
    QTest::newRow("a value out of range")
        << "range"
        << "Значение поля «Физический адрес» должно быть целым числом от 1 до 16383." << false;
    QTest::newRow("a save that failed")
        << "folder"
        << "Настройки не сохранены в файл ConfigKorvane.xml: это не обычный файл (канал, устройство или папка).\n"
           "Введенные параметры остались в окне."
        << false;
    QTest::newRow("a damaged file kept aside")
        << "damaged"
        << "Файл настроек был поврежден и записан заново. Прежний файл сохранен как " << true;
}

// Отмена pressed while a box of the dialog waits for the user: the dialog is not deleted under the
// box (the box's call would return into freed memory), nor closed; it stays with the typed values
// once the box is answered, and closes as usual afterwards. After a save that reached the file, it
// closes as saved.
void TestKRConnectionParametersWidget::staysUnderItsOwnBox()
{
    // Three setups make OK raise a box: stored settings with the physical address set to 0, a
    // folder in place of the file, or a damaged file. The folder case expects both the read log
    // and the write log.
    QFETCH(QString, cause);
    QFETCH(QString, text);
    QFETCH(bool, saved);
    if (cause == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(fileName));
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("^Settings file ConfigKorvane\\.xml is no regular")));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Cannot open file for write")));
    } else if (cause == QLatin1String("damaged")) {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?><Settings><Connection><Net><HostName>10.0.0.7</HostName><Port>40");
    } else {
        AppSettings stored = storedSettings();
        XmlSettingsHelper().write(stored);
    }
    const QByteArray before = readFile();
    open();
    typeInto(field<QLineEdit>("host"), QStringLiteral("10.0.0.8"));
    if (cause == QLatin1String("range"))
        typeInto(field<QSpinBox>("physicalAddress"), QStringLiteral("0"));
    QSignalSpy finished(dialog.data(), &QDialog::finished);
    {
        // Kept in its own scope so its timer is destroyed before the later Cancel. Otherwise it
        // could press or answer again.
        CancelUnderBox pressing(dialog);
        // The click returns only after the box has been answered. The single recorded text shows
        // that Cancel was pressed under exactly one box.
        field<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(pressing.texts.size(), 1);
        QVERIFY2(pressing.texts.first().startsWith(text), qPrintable(pressing.texts.first()));
    }
    // Runs any deletion the Cancel under the box might have requested, so that the next checks see
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // For the damaged file the save had already reached the file when the box came up, so the
    // dialog is gone and the new host is stored despite the Cancel.
    if (saved) {
        QVERIFY(!dialog);
        AppSettings reread;
        XmlSettingsHelper().read(reread);
        QCOMPARE(reread.connectionParams.netParams.HostName, QStringLiteral("10.0.0.8"));
        return;
    }
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // The Cancel pressed under the box must have had no lasting effect: the dialog has not
    // finished at all.
    QCOMPARE(finished.count(), 0);
    QCOMPARE(field<QLineEdit>("host")->text(), QStringLiteral("10.0.0.8"));
    QCOMPARE(readFile(), before);
    // With no box up, Cancel closes and deletes the dialog as usual, and the file is still
    // untouched.
    field<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(finished.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialog);
    QCOMPARE(readFile(), before);
}

// Shown with either tab first, no label is cut or touches another field, and the right column
// stays where it is.
void TestKRConnectionParametersWidget::everyLabelHasItsRoom()
{
    // The access parameters group's x position, in dialog coordinates, is collected from both
    // openings.
    QList<int> rightColumn;
    for (int media : {0, 1}) {
        AppSettings stored;
        // Only the media type differs from a default AppSettings, so the dialog opens with that
        // tab current.
        stored.connectionParams.MediaType = media;
        XmlSettingsHelper().write(stored);
        open();
        dialog->show();
        // Waits until the window is exposed, so layouts have given the widgets real geometries
        // before they are measured.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto* tabs = field<QTabWidget>("typeConnection");
        QCOMPARE(tabs->currentIndex(), media == 1 ? 1 : 0);
        rightColumn << field<QWidget>("accessParameters")->mapTo(dialog, QPoint()).x();
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            // Lets the layout of the page just selected take effect before its labels are
            // measured.
            QCoreApplication::processEvents();
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                if (!label->isVisible() || label->text().isEmpty())
                    continue;
                // A label shorter than its size hint has its text cut at the top or bottom.
                QVERIFY2(label->height() >= label->sizeHint().height(), qPrintable(label->objectName()));
                // Only direct children of the label's parent are compared. Their geometries share
                // the parent's coordinates, so intersects compares like with like.
                for (QWidget* other : label->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                    if (other == label || !other->isVisible())
                        continue;
                    QVERIFY2(!label->geometry().intersects(other->geometry()),
                             qPrintable(label->objectName() + QStringLiteral(" touches ") + other->objectName()));
                }
            }
        }
        // The QPointer turns null, so the next round's open starts a fresh dialog and cleanup has
        // nothing left to delete.
        delete dialog.data();
    }
    // The right column must start at the same x whichever tab was current when the dialog opened.
    QCOMPARE(rightColumn.first(), rightColumn.last());
}

KORVANE_TEST(TestKRConnectionParametersWidget)
#include "tst_krconnectionparameterswidget.moc"
