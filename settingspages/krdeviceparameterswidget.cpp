/*
 * Builds the device page: read-only identity fields, transformer ratios, profile periods, port
 * speeds and address, and a test-output mode that is hidden until the meter reports one. setResult
 * copies the reading into reference, shows each field or marks it unread, and records in
 * shownAddress and shownCurrentRatio what the boxes display. edited gathers the values to write
 * and falls back to reference where a box is unread, out of the list or left as shown.
 * CheckingChanges grades that against reference for task(1), and the bold-caption slots use the
 * same helpers so captions agree with what would be written. The access level fixes what is
 * editable, and level 16 shows the serial number alone.
 */
#include "settingspages/krdeviceparameterswidget.h"

#include "meter-settings/deviceparametersresult.h"
#include "meter-settings/deviceparameterstask.h"
#include "settingspages/krsettingspage.h"
#include "widgets/krgroupwidget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

using KRSettingsPage::addRow;
using KRSettingsPage::readOnlyField;

namespace {

// Sets the object name and the shared 160 by 22 size, and returns the same pointer with its own
// type so a new widget can be built, sized and kept in one expression.
template <class Field>
Field* sized(Field* field, const QString& name)
{
    field->setObjectName(name);
    field->setFixedSize(160, 22);
    return field;
}

// Fills a box with the four listed speeds and selects 9600 (index 3); the constructor then marks
// the box unread.
QComboBox* baudRates(const QString& name)
{
    auto* box = sized(new QComboBox(), name);
    box->addItems({QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600")});
    box->setCurrentIndex(3);
    return box;
}

// The number of fixed entries in each list: seven periods, four speeds, two modes. They must match
// the addItems lists, because showValue and the shown helpers treat any index at or past them as
// the entry of its own.
constexpr int periodItems = 7;
constexpr int rateItems = 4;
constexpr int modeItems = 2;

// A value the list does not offer (a speed of 19200 and above, a period of 2 minutes, a test-output
// mode with no name here) is shown as read, as an entry of its own after the list, so the page never
// shows the meter with a setting it does not have.
void showValue(QComboBox* box, int listed, const QString& text)
{
    // Drops the entry of its own left by an earlier reading, so repeated readings never add more
    // than one.
    while (box->count() > listed)
        box->removeItem(listed);
    // An exact text match selects a listed entry. For example, 900 s shows as "15" and is found,
    // while 120 s shows as "2" and is added at index 7.
    const int index = box->findText(text);
    if (index >= 0) {
        box->setCurrentIndex(index);
    } else {
        box->addItem(text);
        box->setCurrentIndex(listed);
    }
}

// An unread rate shows nothing.
void showRate(QComboBox* box, int baud)
{
    // Zero or less stands for an unread speed, which is how setResult passes one.
    if (baud <= 0)
        KRSettingsPage::showUnread(box);
    else
        showValue(box, rateItems, QString::number(baud));
}

QString periodMinutes(unsigned int seconds)
{
    // Whole minutes print as an integer, and anything else prints with up to four significant
    // digits: 90 s gives "1.5" and 100 s gives "1.667", which no listed entry matches.
    return seconds % 60 ? QString::number(seconds / 60.0, 'g', 4) : QString::number(seconds / 60);
}

// A ratio the meter did not give, or one beyond the box's range, shows nothing rather than the
// box's minimum.
void showRatio(QSpinBox* box, int ratio)
{
    // Clearing instead of calling setValue keeps the box from clamping the ratio to 1 or 9999 and
    // showing a value the meter does not have.
    if (ratio >= box->minimum() && ratio <= box->maximum())
        box->setValue(ratio);
    else
        box->clear();
}

int shownRate(const QComboBox* box, int read)
{
    // A cleared box has index -1 and gives back the read speed. The entry of its own holds the
    // read speed as text, so it parses back to the same number.
    return box->currentIndex() < 0 ? read : box->currentText().toInt();
}

quint8 shownMode(const QComboBox* box, quint8 read)
{
    // Only the two named modes map to their index; the entry of its own and an unread box give
    // back the read mode.
    return box->currentIndex() < 0 || box->currentIndex() >= modeItems ? read : quint8(box->currentIndex());
}

// The entry of its own stands for the period as read, which minutes may not hold exactly.
unsigned int shownPeriod(const QComboBox* box, unsigned int read)
{
    // A listed entry in minutes becomes seconds, so "15" gives 900. The entry of its own may hold
    // a fraction such as "1.667" and is therefore never parsed.
    return box->currentIndex() < 0 || box->currentIndex() >= periodItems ? read : box->currentText().toUInt() * 60;
}

}  // namespace

KRDeviceParametersWidget::KRDeviceParametersWidget(int accessLevel, QWidget* parent)
    : QWidget(parent), accessLevel(accessLevel)
{
    leSerialNumber = readOnlyField(QStringLiteral("leSerialNumber"));
    leSerialNumber->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    leModificationPU = readOnlyField(QStringLiteral("leModificationPU"));
    leModificationPU->setMinimumWidth(160);
    leModificationPU->setMaximumWidth(190);
    leIdNamedPO = readOnlyField(QStringLiteral("leIdNamedPO"));
    leNumVersionPO = readOnlyField(QStringLiteral("leNumVersionPO"));
    leIdPO = readOnlyField(QStringLiteral("leIdPO"));
    leIdNonMetrologPO = readOnlyField(QStringLiteral("leIdNonMetrologPO"));
    leAlgoritmIdPO = readOnlyField(QStringLiteral("leAlgoritmIdPO"));
    leManufacture = readOnlyField(QStringLiteral("leManufacture"));
    leLogicalNamePO = readOnlyField(QStringLiteral("leLogicalNamePO"));
    leTransNumberPulses = readOnlyField(QStringLiteral("leTransNumberPulses"));
    auto* identity = new QGridLayout();
    const QList<std::tuple<const char*, QString, QLineEdit*>> identityRows{
        {"labelSerialNumber", tr("Серийный номер"), leSerialNumber},
        {"labelModificationPU", tr("Модификация прибора учета"), leModificationPU},
        {"labelIdNamePO", tr("Идентификационное наименование ПО"), leIdNamedPO},
        {"labelNumVersionPO", tr("Номер версии ПО"), leNumVersionPO},
        {"labelIdPO", tr("Идентификатор ПО"), leIdPO},
        {"labelIdNoMetrologPO", tr("Идентификатор не метрологической части ПО"), leIdNonMetrologPO},
        {"labelAlgoritmIdPO", tr("Алгоритм вычисления идентификатора ПО"), leAlgoritmIdPO},
        {"labelManufacture", tr("Изготовитель"), leManufacture},
        {"labelLogicalName", tr("Логическое имя устройства"), leLogicalNamePO},
        {"labelCntImpuls", tr("Передаточное число импульсов"), leTransNumberPulses}};
    // Each label goes into the row that matches its place in the list, so identityLabels holds the
    // labels in display order for the access check below.
    for (const auto& row : identityRows)
        identityLabels << addRow(identity, identityLabels.size(), QString::fromLatin1(std::get<0>(row)),
                                 std::get<1>(row), std::get<2>(row));

    sbCurrentTransCoefficient = sized(new QSpinBox(), QStringLiteral("sbCurrentTransCoefficient"));
    sbCurrentTransCoefficient->setRange(1, 9999);
    sbCurrentTransCoefficient->setReadOnly(true);  // editable only on a meter with transformer ratios
    sbViltageTransCoefficient = sized(new QSpinBox(), QStringLiteral("sbViltageTransCoefficient"));
    sbViltageTransCoefficient->setRange(1, 9999);
    sbViltageTransCoefficient->setReadOnly(true);
    auto* ratios = new QGridLayout();
    labelKTT = addRow(ratios, 0, QStringLiteral("labelKTT"), tr("Коэффициент трансформации по току"),
                      sbCurrentTransCoefficient);
    labelKTN = addRow(ratios, 1, QStringLiteral("labelKTN"), tr("Коэффициент трансформации по напряжению"),
                      sbViltageTransCoefficient);

    cbLoadProfile = sized(new QComboBox(), QStringLiteral("cbLoadProfile"));
    cbLoadProfile->addItems({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("10"),
                             QStringLiteral("15"), QStringLiteral("30"), QStringLiteral("60")});
    leProfileInstantValues = readOnlyField(QStringLiteral("leProfileInstantValues"));
    auto* periods = new QGridLayout();
    labelLoadProfile = addRow(periods, 0, QStringLiteral("labelLoadProfile"), tr("Профиль энергии (мощности), мин"),
                              cbLoadProfile);
    addRow(periods, 1, QStringLiteral("labelInsValue"), tr("Профиль мгновенных величин, мин"), leProfileInstantValues);

    cbOptoportExchangeRate = baudRates(QStringLiteral("cbOptoportExchangeRate"));
    cbRS485ExchangeRate = baudRates(QStringLiteral("cbRS485ExchangeRate"));
    sbAddres = sized(new QSpinBox(), QStringLiteral("sbAddres"));
    sbAddres->setRange(0, 9999);
    auto* ports = new QGridLayout();
    labelOptoportRate = addRow(ports, 0, QStringLiteral("labelOptoportRate"), tr("Скорость обмена оптопорта, бит/с"),
                               cbOptoportExchangeRate);
    labelRS485Rate = addRow(ports, 1, QStringLiteral("labelRS485Rate"), tr("Скорость обмена RS-485, бит/с"),
                            cbRS485ExchangeRate);
    labelAddres = addRow(ports, 2, QStringLiteral("labelAddres"), tr("Адрес"), sbAddres);

    cbLoadIndicatorMode = sized(new QComboBox(), QStringLiteral("cbLoadIndicatorMode"));
    cbLoadIndicatorMode->addItems({tr("Активная"), tr("Реактивная")});
    auto* mode = new QGridLayout();
    labelMode = addRow(mode, 0, QStringLiteral("labelMode"), tr("Режим работы"), cbLoadIndicatorMode);

    frameDataMeter = KRSettingsPage::group(QStringLiteral("frameDataMeter"), QStringLiteral("page"),
                                           tr("Данные прибора учета"), QSize(434, 284), identity);
    frameCoefficients = KRSettingsPage::group(QStringLiteral("frameCoefficients"), QStringLiteral("page_2"),
                                              tr("Коэффициенты"), QSize(434, 84), ratios);
    // Stays disabled until setResult finds a configurator-level user and a meter with transformer
    // ratios.
    frameCoefficients->setEnabled(false);
    framePeriodProfile = KRSettingsPage::group(QStringLiteral("framePeriodProfile"), QStringLiteral("page_3"),
                                               tr("Периоды профилей"), QSize(434, 84), periods);
    framePortsSettings = KRSettingsPage::group(QStringLiteral("framePortsSettings"), QStringLiteral("page_4"),
                                               tr("Настройки портов"), QSize(434, 109), ports);
    frameLoadIndicatorMode = KRSettingsPage::group(QStringLiteral("frameLoadIndicatorMode"), QStringLiteral("page_5"),
                                                   tr("Настройки поверочного выхода"), QSize(434, 65), mode);
    KRSettingsPage::alignWidths(
        {frameDataMeter, frameCoefficients, framePeriodProfile, framePortsSettings, frameLoadIndicatorMode});
    auto* column = new QVBoxLayout();
    column->setSpacing(5);
    column->setContentsMargins(2, 2, 2, 2);
    for (KRGroupWidget* box :
         {frameDataMeter, frameCoefficients, framePeriodProfile, framePortsSettings, frameLoadIndicatorMode})
        column->addWidget(box);
    KRSettingsPage::buildFrame(this, QStringLiteral("KRDeviceParametersWidget"), column);
    resize(627, 683);
    // Shown only when a reading reports that the meter has a test-output mode.
    frameLoadIndicatorMode->hide();

    // The configurator level may edit the address. Level 16 sees only the serial number, with
    // everything else blanked and disabled. Any other level gets the choice boxes disabled and the
    // address read-only.
    if (accessLevel == KRSettingsPage::configuratorLevel) {
        sbAddres->setReadOnly(false);
    } else if (accessLevel == 16) {
        for (QLabel* label : identityLabels)
            label->setEnabled(false);
        // The public level reads the serial number alone; the other fields stay empty and greyed.
        for (QLineEdit* field : {leModificationPU, leIdNamedPO, leNumVersionPO, leIdPO, leIdNonMetrologPO,
                                 leAlgoritmIdPO, leManufacture, leLogicalNamePO, leTransNumberPulses})
            field->setEnabled(false);
        sbCurrentTransCoefficient->clear();
        sbViltageTransCoefficient->clear();
        for (QComboBox* box : {cbLoadProfile, cbOptoportExchangeRate, cbRS485ExchangeRate, cbLoadIndicatorMode})
            box->clear();
        sbAddres->clear();
        for (KRGroupWidget* box : {frameCoefficients, framePeriodProfile, framePortsSettings, frameLoadIndicatorMode})
            box->setEnabled(false);
    } else {
        for (QComboBox* box : {cbLoadProfile, cbOptoportExchangeRate, cbRS485ExchangeRate, cbLoadIndicatorMode})
            box->setEnabled(false);
        sbAddres->setReadOnly(true);
    }
    // Nothing is the meter's until a reading brings it, not even a designer's 9600.
    for (QWidget* field :
         std::initializer_list<QWidget*>{sbCurrentTransCoefficient, sbViltageTransCoefficient, cbLoadProfile,
                                         cbOptoportExchangeRate, cbRS485ExchangeRate, sbAddres, cbLoadIndicatorMode})
        KRSettingsPage::showUnread(field);
    // Before any reading, shown values and reference both take the boxes' current values, so
    // captions stay plain and edited writes reference back.
    shownAddress = sbAddres->value();
    shownCurrentRatio = sbCurrentTransCoefficient->value();
    reference.currentRatio = shownCurrentRatio;
    reference.deviceAddress = shownAddress;

    connect(sbCurrentTransCoefficient, qOverload<int>(&QSpinBox::valueChanged), this,
            &KRDeviceParametersWidget::setBoldTextKTT);
    connect(cbLoadProfile, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &KRDeviceParametersWidget::setBoldTextLoadProfile);
    connect(cbOptoportExchangeRate, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &KRDeviceParametersWidget::setBoldTextOptoportExchangeRate);
    connect(cbRS485ExchangeRate, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &KRDeviceParametersWidget::setBoldTextRS485ExchangeRate);
    connect(cbLoadIndicatorMode, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &KRDeviceParametersWidget::setBoldTextIndicatorMode);
    connect(sbAddres, qOverload<int>(&QSpinBox::valueChanged), this, &KRDeviceParametersWidget::setBoldTextAddres);

    // The meter attribute each field writes.
    unsaved.add(QStringLiteral("0.0.96.1.0.255"), 2, [this] { return QVariant(leSerialNumber->text()); },
                [this](const QVariant& typed) { leSerialNumber->setText(typed.toString()); });
    // A spin box is saved as its integer value, and a choice box below as its index and not its
    // text.
    const auto addSpinBox = [this](const char* logicalName, int attribute, QSpinBox* box) {
        unsaved.add(QLatin1String(logicalName), attribute, [box] { return QVariant(box->value()); },
                    [box](const QVariant& typed) { box->setValue(typed.toInt()); });
    };
    addSpinBox("1.0.0.4.2.255", 2, sbCurrentTransCoefficient);
    // The address and the RS-485 speed share one logical name and differ only in attribute, 9
    // against 2.
    addSpinBox("0.1.22.0.0.255", 9, sbAddres);
    const auto addChoice = [this](const char* logicalName, int attribute, QComboBox* box) {
        unsaved.add(QLatin1String(logicalName), attribute, [box] { return QVariant(box->currentIndex()); },
                    [box](const QVariant& typed) { box->setCurrentIndex(typed.toInt()); });
    };
    addChoice("1.0.0.8.4.255", 2, cbLoadProfile);
    addChoice("0.0.22.0.0.255", 2, cbOptoportExchangeRate);
    addChoice("0.1.22.0.0.255", 2, cbRS485ExchangeRate);
    addChoice("0.0.96.4.2.255", 2, cbLoadIndicatorMode);
}

KRDeviceParametersWidget::~KRDeviceParametersWidget() = default;

// Gives the period's place in the list of 3 to 60 minutes, counting from 1: 900 s gives 4,
// matching the index of "15" in cbLoadProfile. Every other value, 60 s included, gives 0, which is
// also the index of "1".
int KRDeviceParametersWidget::GetInterval(unsigned int seconds)
{
    static const unsigned int periods[] = {180, 300, 600, 900, 1800, 3600};
    for (int i = 0; i < 6; ++i) {
        if (periods[i] == seconds)
            return i + 1;
    }
    return 0;
}

// Gives the index of the speed in baudRates. 1200 and any speed not listed both give 0.
int KRDeviceParametersWidget::GetNumIndexSpeed(int baud)
{
    switch (baud) {
    case 2400:
        return 1;
    case 4800:
        return 2;
    case 9600:
        return 3;
    default:
        return 0;
    }
}

void KRDeviceParametersWidget::setBoldTextLabel(QLabel* label, bool bold)
{
    KRSettingsPage::markChanged(label, bold);
}

// Results of another type are ignored. reference is stored before the boxes are filled, because
// the change signals fired while filling compare against it.
void KRDeviceParametersWidget::setResult(AbstractResult* result)
{
    const auto* device = KRSettingsPage::resultOf<DeviceParametersResult>(result);
    if (!device)
        return;
    const KRSettingsPage::UnsavedEdits::Kept kept = takeResult(result, device->read.decoded());
    reference = *device;
    // A field the reading did not give shows nothing; the value it then carries stays the record's, so
    // a write leaves it as it is.
    const auto read = [device](DeviceParametersResult::Field field) { return device->read.has(field); };
    const auto showText = [&read](QLineEdit* box, DeviceParametersResult::Field field, const QString& text) {
        box->setText(read(field) ? text : QString());
    };
    showText(leSerialNumber, DeviceParametersResult::SerialNumber, device->serialNumber);
    // At level 16 only the serial number is shown; every other field keeps the blank it was given
    // in the constructor.
    if (accessLevel == 16)
        return;
    if (accessLevel == KRSettingsPage::configuratorLevel) {
        // The serial number becomes editable only at the configurator level on a meter in factory
        // mode, and the current ratio only on a meter with transformer ratios.
        if (device->factoryMode)
            leSerialNumber->setReadOnly(false);
        if (device->hasTransformerRatios) {
            frameCoefficients->setEnabled(true);
            sbCurrentTransCoefficient->setReadOnly(false);
        }
    }
    if (read(DeviceParametersResult::CurrentRatio))
        showRatio(sbCurrentTransCoefficient, device->currentRatio);
    else
        KRSettingsPage::showUnread(sbCurrentTransCoefficient);
    if (read(DeviceParametersResult::VoltageRatio))
        showRatio(sbViltageTransCoefficient, device->voltageRatio);
    else
        KRSettingsPage::showUnread(sbViltageTransCoefficient);
    // Taken from the box after showRatio or showUnread, so an out-of-range ratio that was cleared
    // counts as its old value and not as the meter's.
    shownCurrentRatio = sbCurrentTransCoefficient->value();
    showText(leModificationPU, DeviceParametersResult::Modification, device->modification);
    showText(leIdNamedPO, DeviceParametersResult::SoftwareName, device->softwareName);
    showText(leNumVersionPO, DeviceParametersResult::SoftwareVersion, device->softwareVersion);
    showText(leIdPO, DeviceParametersResult::SoftwareId, device->softwareId);
    showText(leIdNonMetrologPO, DeviceParametersResult::NonMetrologicalSoftwareId, device->nonMetrologicalSoftwareId);
    showText(leAlgoritmIdPO, DeviceParametersResult::SoftwareIdAlgorithm, device->softwareIdAlgorithm);
    showText(leManufacture, DeviceParametersResult::Manufacturer, device->manufacturer);
    showText(leLogicalNamePO, DeviceParametersResult::LogicalDeviceName, device->logicalDeviceName);
    // A pulse ratio of 0 shows as an empty field even when it was read.
    showText(leTransNumberPulses, DeviceParametersResult::PulseRatio,
             device->pulseRatio ? QString::number(device->pulseRatio) : QString());
    if (read(DeviceParametersResult::LoadProfilePeriod))
        showValue(cbLoadProfile, periodItems, periodMinutes(device->loadProfilePeriod));
    else
        KRSettingsPage::showUnread(cbLoadProfile);
    // Instant periods are shown as whole minutes, truncated: 90 s shows as 1.
    showText(leProfileInstantValues, DeviceParametersResult::InstantProfilePeriod,
             QString::number(device->instantProfilePeriod / 60));
    showRate(cbOptoportExchangeRate, read(DeviceParametersResult::OptoportBaudRate) ? device->optoportBaudRate : 0);
    showRate(cbRS485ExchangeRate, read(DeviceParametersResult::Rs485BaudRate) ? device->rs485BaudRate : 0);
    if (read(DeviceParametersResult::DeviceAddress)) {
        // An HDLC address may lie beyond the box's range; the box then reaches as far as the meter's.
        sbAddres->setMaximum(std::max(9999, device->deviceAddress));
        sbAddres->setValue(device->deviceAddress);
    } else {
        // An unread address is still put in the box, so the box carries reference's value and a
        // write leaves it as it is.
        sbAddres->setValue(device->deviceAddress);
        KRSettingsPage::showUnread(sbAddres);
    }
    shownAddress = sbAddres->value();
    if (device->hasTestOutputMode) {
        frameLoadIndicatorMode->show();
        if (read(DeviceParametersResult::TestOutputMode))
            showValue(cbLoadIndicatorMode, modeItems,
                      device->testOutputMode < modeItems ? cbLoadIndicatorMode->itemText(device->testOutputMode)
                                                         : QString::number(device->testOutputMode));
        else
            KRSettingsPage::showUnread(cbLoadIndicatorMode);
    }
    currentTaskClear();
    // Filling the boxes fired the change slots, so every caption is reset to plain here.
    for (QLabel* label : {labelKTT, labelKTN, labelLoadProfile, labelMode, labelOptoportRate, labelRS485Rate, labelAddres})
        setBoldTextLabel(label, false);
    // Pending edits are put back after the captions are reset, and their change signals make the
    // edited captions bold again.
    kept.restore();
}

DeviceParameters KRDeviceParametersWidget::edited() const
{
    DeviceParameters values;
    values.serialNumber = leSerialNumber->text();
    // A ratio the page does not offer, or one left as shown, goes back as read.
    values.currentRatio = sbCurrentTransCoefficient->isReadOnly() || !frameCoefficients->isEnabled()
                              ? reference.currentRatio
                              : static_cast<qint32>(KRSettingsPage::unlessTouched(
                                    sbCurrentTransCoefficient->value(), shownCurrentRatio, reference.currentRatio));
    // Period, speeds and mode go through the same helpers the caption slots use, so a bold caption
    // means a value that differs from reference.
    values.loadProfilePeriod = shownPeriod(cbLoadProfile, reference.loadProfilePeriod);
    values.optoportBaudRate = shownRate(cbOptoportExchangeRate, reference.optoportBaudRate);
    values.rs485BaudRate = shownRate(cbRS485ExchangeRate, reference.rs485BaudRate);
    values.deviceAddress =
        static_cast<int>(KRSettingsPage::unlessTouched(sbAddres->value(), shownAddress, reference.deviceAddress));
    values.testOutputMode = shownMode(cbLoadIndicatorMode, reference.testOutputMode);
    return values;
}

// Returns 1 when the load-profile period differs from reference, even if other fields differ too.
// It returns 2 when only other written fields differ, and 0 when nothing differs. The voltage
// ratio is never compared.
int KRDeviceParametersWidget::CheckingChanges() const
{
    const DeviceParameters values = edited();
    if (values.loadProfilePeriod != reference.loadProfilePeriod)
        return 1;
    if (values.serialNumber != reference.serialNumber || values.currentRatio != reference.currentRatio
        || values.optoportBaudRate != reference.optoportBaudRate || values.rs485BaudRate != reference.rs485BaudRate
        || values.deviceAddress != reference.deviceAddress || values.testOutputMode != reference.testOutputMode)
        return 2;
    return 0;
}

AbstractTask* KRDeviceParametersWidget::task(int mode)
{
    currentTaskClear();
    if (mode == 0) {
        currentTask = new DeviceParametersTask();
        return currentTask;
    }
    if (mode != 1)
        return nullptr;
    const int changes = CheckingChanges();
    // With nothing changed the user is warned and no task is made, so currentTask stays cleared.
    if (changes == 0) {
        KRSettingsPage::warn(this, tr("Не было внесено изменений в параметры"));
        return nullptr;
    }
    // A period change still writes, after advising a reset of the power profile.
    if (changes == 1)
        KRSettingsPage::inform(this, tr("Рекомендуется выполнить сброс профиля мощности!"));
    auto* write = new DeviceParametersWriteTask();
    // Computed again from the same boxes that CheckingChanges just read, so it matches the grade
    // given.
    const DeviceParameters values = edited();
    write->serialNumber = values.serialNumber;
    write->currentRatio = values.currentRatio;
    write->loadProfilePeriod = values.loadProfilePeriod;
    write->optoportBaudRate = values.optoportBaudRate;
    write->rs485BaudRate = values.rs485BaudRate;
    write->deviceAddress = values.deviceAddress;
    write->testOutputMode = values.testOutputMode;
    currentTask = write;
    return currentTask;
}

bool KRDeviceParametersWidget::enableTask(int mode)
{
    return readGate.offers(mode);
}

void KRDeviceParametersWidget::setBoldTextKTT(int value)
{
    // Compares against the ratio as shown, so a ratio that was cleared for being out of range does
    // not turn bold on its own.
    setBoldTextLabel(labelKTT, value != shownCurrentRatio);
}

void KRDeviceParametersWidget::setBoldTextKTN(int value)
{
    // Compares against the ratio as read, not as shown.
    setBoldTextLabel(labelKTN, value != reference.voltageRatio);
}

void KRDeviceParametersWidget::setBoldTextLoadProfile(int)
{
    // An unread box or the entry of its own gives back the read period, so neither shows as a
    // change.
    setBoldTextLabel(labelLoadProfile, shownPeriod(cbLoadProfile, reference.loadProfilePeriod) != reference.loadProfilePeriod);
}

void KRDeviceParametersWidget::setBoldTextOptoportExchangeRate(int)
{
    setBoldTextLabel(labelOptoportRate,
                     shownRate(cbOptoportExchangeRate, reference.optoportBaudRate) != reference.optoportBaudRate);
}

void KRDeviceParametersWidget::setBoldTextRS485ExchangeRate(int)
{
    setBoldTextLabel(labelRS485Rate, shownRate(cbRS485ExchangeRate, reference.rs485BaudRate) != reference.rs485BaudRate);
}

void KRDeviceParametersWidget::setBoldTextAddres(int value)
{
    // Compares against the address as displayed after the reading, the same value edited passes to
    // unlessTouched.
    setBoldTextLabel(labelAddres, value != shownAddress);
}

void KRDeviceParametersWidget::setBoldTextIndicatorMode(int)
{
    setBoldTextLabel(labelMode, shownMode(cbLoadIndicatorMode, reference.testOutputMode) != reference.testOutputMode);
}
