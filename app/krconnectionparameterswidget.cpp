/*
 * Edits the connection part of the settings record. The constructor reads the whole record through
 * XmlSettingsHelper and display copies it into the form; checkValidData keeps OK enabled only
 * while the fields the current tab needs are filled; accept checks formats and ranges, then save
 * rebuilds ConnectionParams from the form and writes the whole record back. Message boxes run
 * through showBox, whose flag makes accept and reject ignore presses while a box is open. reject
 * hides the dialog and schedules its deletion, and the closing flag makes that happen only once.
 */
#include "app/krconnectionparameterswidget.h"

#include "ui_krconnectionparameterswidget.h"

#include "app/xmlsettingshelper.h"
#include "widgets/krmessagebox.h"

#include <QAction>
#include <QIcon>
#include <QLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSerialPortInfo>

namespace {

const char* const comboBoxStyle =
    "QComboBox{border-style: solid;border-width: 1px; border-radius: 2px; border-color: #D1D1D1; }"
    "QComboBox::drop-down{border: 0px;}QComboBox::down-arrow{image: url(:/resources/images/Arrow.png);}";
const char* const showPasswordIcon = ":/resources/images/16x16/ShowPasswordColorA.png";
const char* const hidePasswordIcon = ":/resources/images/16x16/HidePasswordColorA.png";
// Checks only the shape, one to three digits in each of four groups; isIpv4Address adds the 0 to
// 255 bound.
const char* const hostPattern = "[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}";

// Tab indexes of typeConnection: the serial page comes first.
constexpr int serialTab = 0;
constexpr int networkTab = 1;

// The ranges the fields of the settings record can hold and the meter or the modem accept.
constexpr int addressMax = 16383;  // HDLC upper and lower addresses of two bytes
constexpr int commandWaitMax = 60;
constexpr int connectionWaitMax = 300;
constexpr int responseWaitMax = 9999;
constexpr int packetSizeMin = 33;
constexpr int packetSizeMax = 128;
constexpr int netPortMax = 65535;

bool isIpv4Address(const QString& text)
{
    if (!QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(hostPattern))).match(text).hasMatch())
        return false;
    const QStringList octets = text.split(QLatin1Char('.'));
    for (const QString& octet : octets) {
        if (octet.toInt() > 255)
            return false;
    }
    return true;
}

const Qt::WindowFlags boxFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                                 | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// Falls back to the first item when the text is absent, for example a saved port name that is not
// among the ports found now.
int selectText(QComboBox* comboBox, const QString& text)
{
    const int index = comboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return index < 0 ? 0 : index;
}

} // namespace

KRConnectionParametersWidget::KRConnectionParametersWidget(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , ui(new Ui_KRConnectionParametersWidget)
    , settingsStore(new XmlSettingsHelper)
    , passwordAction(nullptr)
{
    ui->setupUi(this);
    setStyleSheet(QLatin1String(comboBoxStyle));
    // Reading comes before display; a store that cannot read leaves the record's defaults, which
    // are then shown.
    settingsStore->read(settings);
    setWindowIcon(QIcon());

    // The port list is taken once, when the dialog is built, and is not refreshed while it is
    // open.
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        ui->comPort->addItem(port.portName());

    // A page that has not been current yet gives too small a size hint, so the right column would
    // move with the tab shown first: the tabs take the width of their widest page from the start.
    ensurePolished();
    // A combo box measures its items only when first shown; the hidden page's would not count.
    for (QComboBox* comboBox : findChildren<QComboBox*>())
        comboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Walks the pages from last to first, so page 0 is current at the end; display then switches
    // to the saved tab.
    QSize tabsSize = ui->typeConnection->minimumSize();
    for (int page = ui->typeConnection->count() - 1; page >= 0; --page) {
        ui->typeConnection->setCurrentIndex(page);
        tabsSize = tabsSize.expandedTo(ui->typeConnection->sizeHint());
    }
    ui->typeConnection->setMinimumSize(tabsSize);
    // The form's size is the least it takes; larger platform fonts grow it instead of pressing
    // labels onto the fields above them.
    setMinimumSize(minimumSize().expandedTo(layout()->totalMinimumSize()));
    // Only grows the window, never shrinks it.
    resize(size().expandedTo(minimumSize()));

    display(settings.connectionParams);

    // finished is emitted by both accept and reject, so every way of closing reaches reject and
    // ends in deleteLater. When QDialog::reject itself emits finished, the closing flag turns that
    // second call away.
    connect(this, &QDialog::finished, this, &KRConnectionParametersWidget::reject);

    // The modem takes these dial characters; the length is left to the modem.
    ui->phoneNumber->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9+*#,PTWptw ]*")), ui->phoneNumber));
    // The validator lets a partly typed address through while editing; the full address check
    // waits for accept.
    ui->host->setValidator(new QRegularExpressionValidator(QRegularExpression(QLatin1String(hostPattern)), ui->host));

    // The trailing action toggles the echo mode, and its icon shows the mode it will switch to
    // next.
    passwordAction = ui->password->addAction(QIcon(QLatin1String(showPasswordIcon)), QLineEdit::TrailingPosition);
    connect(passwordAction, &QAction::triggered, this, &KRConnectionParametersWidget::onOffPassordMode);

    connect(ui->modemConnection, &QCheckBox::stateChanged, this, &KRConnectionParametersWidget::setEnabledModemConnection);
    connect(ui->limitPacketSize, &QCheckBox::stateChanged, this, &KRConnectionParametersWidget::setEnabledPacketSize);
    // Changing the level empties the password, and clearPassword disables the field at the public
    // level.
    connect(ui->accessLevel, &QComboBox::currentTextChanged, this, &KRConnectionParametersWidget::clearPassword);

    // display has already set these boxes before they were connected, so setChecked emits nothing
    // here; the explicit calls below apply the enabling anyway.
    ui->modemConnection->setChecked(settings.connectionParams.serialParams.IsModemConnection);
    ui->limitPacketSize->setChecked(settings.connectionParams.dlmsParams.LimitPacketSize);
    setEnabledModemConnection(ui->modemConnection->checkState());
    setEnabledPacketSize(ui->limitPacketSize->checkState());

    // Every edit that can change the outcome runs checkValidData again; the port spin box reports
    // through textChanged.
    connect(ui->typeConnection, &QTabWidget::currentChanged, this, &KRConnectionParametersWidget::checkValidData);
    connect(ui->phoneNumber, &QLineEdit::textChanged, this, &KRConnectionParametersWidget::checkValidData);
    connect(ui->password, &QLineEdit::textChanged, this, &KRConnectionParametersWidget::checkValidData);
    connect(ui->host, &QLineEdit::textChanged, this, &KRConnectionParametersWidget::checkValidData);
    connect(ui->netPort, &QSpinBox::textChanged, this, &KRConnectionParametersWidget::checkValidData);
}

KRConnectionParametersWidget::~KRConnectionParametersWidget()
{
    delete settingsStore;
    delete ui;
}

// Chooses combo items by matching text, or by index with out-of-range values sent to index 0.
void KRConnectionParametersWidget::display(ConnectionParams& params)
{
    const SerialParams& serial = params.serialParams;
    const DlmsParams& dlms = params.dlmsParams;

    ui->comPort->setCurrentIndex(selectText(ui->comPort, serial.PortName));
    ui->speed->setCurrentIndex(selectText(ui->speed, QString::number(serial.BaudRate)));
    ui->dataBit->setCurrentIndex(selectText(ui->dataBit, QString::number(serial.DataBits)));
    // Parity 0 to 4 and stop bits 0 to 2 are combo indexes; any other stored value shows the first
    // item.
    ui->parityCheck->setCurrentIndex(serial.Parity < 5 ? int(serial.Parity) : 0);
    ui->stopBit->setCurrentIndex(serial.StopBits <= 2 ? serial.StopBits : 0);

    ui->setDTR->setChecked(serial.DtrEnable);
    ui->setRTS->setChecked(serial.RtsEnable);
    ui->modemConnection->setChecked(serial.IsModemConnection);
    ui->commandTimeout->setValue(serial.CommandWaitTime);
    ui->connectionTimeout->setValue(serial.ConnectionWaitTime);
    if (serial.PhoneNumber.isEmpty())
        ui->phoneNumber->clear();
    else
        ui->phoneNumber->setText(serial.PhoneNumber);
    ui->host->setText(params.netParams.HostName);
    // Clamped so that the quint32 fits the spin box: a stored port of 70000 shows as 65535.
    ui->netPort->setValue(int(qMin<quint32>(params.netParams.Port, netPortMax)));
    ui->physicalAddress->setValue(dlms.PhysicalId);
    ui->logicalAddress->setValue(dlms.LogicalId);
    ui->timeoutWaitingResponse->setValue(int(qMin<quint32>(dlms.MaxWaitTime, responseWaitMax)));
    ui->limitPacketSize->setChecked(dlms.LimitPacketSize);
    ui->packetSize->setValue(dlms.PacketSize);

    // Only 48 and 32 pick their own entries; 16 and any unknown value show the public level.
    if (dlms.Association == AccessConfigurator) {
        ui->accessLevel->setCurrentIndex(2);
    } else if (dlms.Association == AccessReader) {
        ui->accessLevel->setCurrentIndex(1);
    } else {
        clearPassword();
        ui->accessLevel->setCurrentIndex(0);
    }
    // The password is set after the level, so a level change, which empties the field once the
    // signal is connected, cannot wipe it.
    ui->password->setText(dlms.Password);

    // Any MediaType other than network opens the serial tab.
    ui->typeConnection->setCurrentIndex(params.MediaType == MediaNetwork ? networkTab : serialTab);
}

// Builds a fresh ConnectionParams from the widgets instead of editing the record field by field,
// then replaces the record's connection part as a whole.
bool KRConnectionParametersWidget::save()
{
    ConnectionParams params;
    // The protocol has no field in the form and is always written as TCP.
    params.netParams.Protocol = QStringLiteral("TCP");
    params.netParams.HostName = ui->host->text();
    params.netParams.Port = quint32(ui->netPort->value());

    SerialParams& serial = params.serialParams;
    serial.PortName = ui->comPort->currentText();
    // toUInt gives 0 for text that is not a number.
    serial.BaudRate = ui->speed->currentText().toUInt();
    serial.DataBits = quint8(ui->dataBit->currentText().toUInt());
    serial.Parity = quint32(ui->parityCheck->currentIndex());
    serial.StopBits = quint8(ui->stopBit->currentIndex());
    serial.DtrEnable = ui->setDTR->isChecked();
    serial.RtsEnable = ui->setRTS->isChecked();
    serial.IsModemConnection = ui->modemConnection->isChecked();
    serial.PhoneNumber = ui->phoneNumber->text();
    serial.CommandWaitTime = quint8(ui->commandTimeout->value());
    serial.ConnectionWaitTime = quint16(ui->connectionTimeout->value());

    DlmsParams& dlms = params.dlmsParams;
    const int level = ui->accessLevel->currentIndex();
    // The inverse of display's mapping: index 2 gives 48, index 1 gives 32, and anything else
    // gives 16.
    dlms.Association = level == 2 ? AccessConfigurator : level == 1 ? AccessReader : AccessPublic;
    dlms.Password = ui->password->text();
    dlms.PhysicalId = quint16(ui->physicalAddress->value());
    dlms.LogicalId = quint16(ui->logicalAddress->value());
    dlms.MaxWaitTime = quint32(ui->timeoutWaitingResponse->value());
    dlms.PacketSize = quint8(ui->packetSize->value());
    // Any state other than unchecked counts, so a partly checked box also limits the packet size.
    dlms.LimitPacketSize = ui->limitPacketSize->checkState() != Qt::Unchecked;
    // Delay has no field in the form; it keeps the value read when the dialog was built.
    dlms.Delay = settings.connectionParams.dlmsParams.Delay;

    params.MediaType = ui->typeConnection->currentIndex() == networkTab ? MediaNetwork : MediaSerial;

    // The record takes the new values before the write, so after a failed write the typed values
    // stay in the window and in the record.
    settings.connectionParams = params;
    // Called before the write; a non-empty result names the copy that the information box reports
    // once the write has succeeded.
    const QString damagedCopy = settingsStore->KeepDamagedFile();
    if (!settingsStore->write(settings)) {
        KRMessageBox box(QMessageBox::Critical, QMessageBox::Ok, this, boxFlags);
        box.setText(
            tr("Настройки не сохранены в файл %1: %2.").arg(settingsStore->filePath(), settingsStore->lastWriteError())
            + QLatin1Char('\n') + tr("Введенные параметры остались в окне."));
        showBox(box);
        return false;
    }
    if (damagedCopy.isEmpty())
        return true;
    // Parented to the dialog's parent, because the dialog closes as soon as save returns true.
    KRMessageBox box(QMessageBox::Information, QMessageBox::Ok, parentWidget(), boxFlags);
    box.setText(tr("Файл настроек был поврежден и записан заново. Прежний файл сохранен как %1").arg(damagedCopy));
    showBox(box);
    return true;
}

void KRConnectionParametersWidget::clearPassword()
{
    ui->password->clear();
    // The password is editable for the reader and the configurator (indexes 1 and 2) and disabled
    // for the public level.
    ui->password->setEnabled(ui->accessLevel->currentIndex() != 0);
    checkValidData();
}

void KRConnectionParametersWidget::setEnabledModemConnection(int state)
{
    // state comes from stateChanged: 0 is unchecked, and a partly checked box counts as on.
    const bool on = state != 0;
    ui->phoneNumberLabel->setEnabled(on);
    ui->phoneNumber->setEnabled(on);
    ui->commandTimeoutLabel->setEnabled(on);
    ui->commandTimeout->setEnabled(on);
    ui->connectionTimeoutLabel->setEnabled(on);
    ui->connectionTimeout->setEnabled(on);
    checkValidData();
}

void KRConnectionParametersWidget::setEnabledPacketSize(int state)
{
    ui->packetSize->setEnabled(state != 0);
}

void KRConnectionParametersWidget::onOffPassordMode()
{
    if (ui->password->echoMode() == QLineEdit::Password) {
        ui->password->setEchoMode(QLineEdit::Normal);
        passwordAction->setIcon(QIcon(QLatin1String(hidePasswordIcon)));
    } else {
        ui->password->setEchoMode(QLineEdit::Password);
        passwordAction->setIcon(QIcon(QLatin1String(showPasswordIcon)));
    }
}

// Rules in order: a non-public level needs a password; on the network tab the host must not be
// empty and the port must not be 0; on the serial tab a checked modem needs a phone number. Only
// OK's enabled state changes here; ranges wait for accept.
void KRConnectionParametersWidget::checkValidData()
{
    bool valid;
    if (ui->accessLevel->currentIndex() != 0 && ui->password->text().isEmpty())
        valid = false;
    else if (ui->typeConnection->currentIndex() == networkTab)
        valid = !ui->host->text().isEmpty() && ui->netPort->value() != 0;
    else
        valid = !(ui->modemConnection->isChecked() && ui->phoneNumber->text().isEmpty());
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(valid);
}

void KRConnectionParametersWidget::accept()
{
    // An OK press that reaches the dialog while a box is open is ignored.
    if (boxShown)
        return;
    const QString problem = invalidFieldText();
    if (!problem.isEmpty()) {
        KRMessageBox box(QMessageBox::Warning, QMessageBox::Ok, this, boxFlags);
        box.setText(problem);
        showBox(box);
        return;
    }
    // save has already shown the reason for a failed write; the dialog stays open with the typed
    // values.
    if (!save())
        return;
    // Hides the dialog and emits finished, which reaches reject and schedules the deletion.
    QDialog::accept();
}

void KRConnectionParametersWidget::reject()
{
    if (closing || boxShown)
        return;
    closing = true;
    // After OK the dialog is already hidden and finished; only the deletion is left to do.
    if (isVisible())
        QDialog::reject();
    // Deferred, because reject can run inside the dialog's own signal emission.
    deleteLater();
}

void KRConnectionParametersWidget::showBox(QMessageBox& box)
{
    // exec runs its own event loop, so presses on the dialog can arrive meanwhile; the flag,
    // cleared once the box returns, makes accept and reject ignore them.
    boxShown = true;
    box.exec();
    boxShown = false;
}

QString KRConnectionParametersWidget::checkSpinBox(QSpinBox* spinBox, const QString& name, int minimum, int maximum)
{
    // Text that the spin box has not taken (empty, or out of its range) would otherwise be
    // replaced silently by the last value it held.
    if (spinBox->hasAcceptableInput() && spinBox->value() >= minimum && spinBox->value() <= maximum)
        return {};
    spinBox->setFocus();
    // For example, a packet size of 20 checked against 33 and 128 gives the message naming that
    // field with 33 and 128.
    return tr("Значение поля «%1» должно быть целым числом от %2 до %3.").arg(name).arg(minimum).arg(maximum);
}

QString KRConnectionParametersWidget::invalidFieldText()
{
    // The number is only editable, and only dialled, with the modem on.
    if (ui->modemConnection->isChecked() && !isDialString(ui->phoneNumber->text())) {
        ui->phoneNumber->setFocus();
        return tr("Номер телефона может содержать только цифры, пробелы и символы + * # , P T W.");
    }

    // The settings file would turn an incomplete address into 127.0.0.1 when read back.
    if (!isIpv4Address(ui->host->text())) {
        ui->host->setFocus();
        return tr("Адрес хоста должен состоять из четырех чисел от 0 до 255, разделенных точками.");
    }

    struct Range {
        QSpinBox* spinBox;
        QString name;
        int minimum;
        int maximum;
    };
    const Range ranges[] = {
        {ui->commandTimeout, tr("Таймаут команд, сек."), 1, commandWaitMax},
        {ui->connectionTimeout, tr("Таймаут соединения, сек."), 1, connectionWaitMax},
        {ui->netPort, tr("Порт"), 0, netPortMax},
        {ui->physicalAddress, tr("Физический адрес"), 1, addressMax},
        {ui->logicalAddress, tr("Логический адрес"), 1, addressMax},
        {ui->timeoutWaitingResponse, tr("Таймаут ожидания ответа, сек."), 1, responseWaitMax},
        {ui->packetSize, tr("Размер пакета, байт"), packetSizeMin, packetSizeMax},
    };
    for (const Range& range : ranges) {
        const QString text = checkSpinBox(range.spinBox, range.name, range.minimum, range.maximum);
        if (!text.isEmpty())
            return text;
    }
    return {};
}
