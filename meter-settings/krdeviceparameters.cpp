/*
 * Reads and writes a meter's identity and setup values: serial number, software identifiers,
 * ratios, profile periods, port speeds, RS-485 address and test output mode. Each value is one
 * DLMS object indexed by ObjectIndex, with its name chosen by firmware. GetObjectsForRead builds
 * the request list by access level and firmware and restarts readTracker. RefreshData decodes what
 * was read into result, which then serves as the last reading that writes compare with.
 * setParametersForWrite copies a task's values, GetObjectsForWrite checks them and sends only what
 * differs, and GetListReadObjectsAfterWriting reads back serial, speed and address writes.
 */
#include "meter-settings/krdeviceparameters.h"

#include "dlms/objects/cgxdlmsdata.h"
#include "dlms/objects/cgxdlmsiechdlcsetup.h"
#include "link/gxdlmsobjectwrite.h"
#include "link/orlitdlmsdevice.h"
#include "meter-settings/deviceparameterstask.h"
#include "meter-settings/settingsrequests.h"

namespace {

// Each write request carries this retry count.
const int retries = 3;
const int configuratorLevel = 2;

// Holds the logical name for firmware 5 and for older firmware, and whether the object is an IEC
// HDLC setup rather than a data object.
struct ObjectName
{
    const char* firmware5;
    const char* older;
    bool hdlcSetup;
};

// By KRDeviceParameters::ObjectIndex.
const ObjectName objectNames[KRDeviceParameters::ObjectCount] = {
    {"0.0.96.1.0.255", "0.0.96.1.0.255", false},
    {"0.0.96.1.1.255", "0.0.96.1.1.255", false},
    {"0.0.96.1.2.255", "0.0.96.1.2.255", false},
    {"0.0.96.75.1.255", "0.0.96.1.3.255", false},
    {"0.0.96.75.2.255", "0.0.96.1.4.255", false},
    {"0.0.96.1.8.255", "0.0.96.1.8.255", false},
    {"0.0.96.75.3.255", "0.0.96.1.5.255", false},
    {"0.0.96.1.3.255", "0.0.96.1.6.255", false},
    {"0.0.42.0.0.255", "0.0.42.0.0.255", false},
    {"0.0.96.75.4.255", "0.0.96.1.7.255", false},
    {"1.0.0.4.2.255", "1.0.0.4.2.255", false},
    {"1.0.0.4.3.255", "1.0.0.4.3.255", false},
    {"1.0.0.8.4.255", "1.0.0.8.4.255", false},
    {"1.0.0.8.7.255", "1.0.0.8.7.255", false},
    {"0.0.22.0.0.255", "0.0.22.0.0.255", true},
    {"0.1.22.0.0.255", "0.1.22.0.0.255", true},
    {"0.1.22.0.0.255", "0.1.22.0.0.255", true},
    {"0.0.96.4.2.255", "0.0.96.4.2.255", false},
};

// comm_speed of the IEC HDLC setup (IEC 62056-6-2), by code.
const int baudRates[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// The serial number must be exactly this many characters.
const int serialNumberLength = 13;
const int minimumDeviceAddress = 16;
// The address range is checked only when the address changes.
const int maximumDeviceAddress = 16381;
const int minimumCurrentRatio = 1;
const int maximumCurrentRatio = 127;  // the attribute is a signed byte

int attributeOf(KRDeviceParameters::ObjectIndex index)
{
    // The RS-485 address lives in attribute 9 of its HDLC setup; every other value is in attribute
    // 2.
    return index == KRDeviceParameters::Rs485AddressSetupObject ? 9 : 2;
}

CGXDLMSIecHdlcSetup* hdlcSetup(CGXDLMSObject* object)
{
    // Unchecked cast: callers pass only entries created as CGXDLMSIecHdlcSetup.
    return static_cast<CGXDLMSIecHdlcSetup*>(object);
}

}

KRDeviceParameters::KRDeviceParameters(OrlitDLMSDevice* device)
    : KRContainerData(device)
    , readTracker(device)
{
    result.read.clear();
    // A null device gets the older names.
    const bool firmware5 = device && device->firmwareV5;
    for (int i = 0; i < ObjectCount; ++i) {
        const std::string name = firmware5 ? objectNames[i].firmware5 : objectNames[i].older;
        // The flag picks the class. Entries that share a logical name still get separate objects.
        if (objectNames[i].hdlcSetup)
            objects[i] = new CGXDLMSIecHdlcSetup(name);
        else
            objects[i] = new CGXDLMSData(name);
    }
}

KRDeviceParameters::~KRDeviceParameters()
{
    FreeObjects();
}

void KRDeviceParameters::FreeObjects()
{
    // Taking the pointer by reference lets each slot be nulled, so a second call deletes nothing
    // twice.
    for (CGXDLMSObject*& object : objects) {
        delete object;
        object = nullptr;
    }
}

QList<QVariant> KRDeviceParameters::GetObjectsForRead(QString& error)
{
    readRequests = GetGxDlmsReadObjectsList(error);
    // Each read starts a new batch, which Decodable consults while it runs.
    readTracker.Restart();
    // The written flags are cleared so that a later read-back covers only writes made after this
    // read.
    serialNumberWritten = false;
    optoportRateWritten = false;
    rs485RateWritten = false;
    deviceAddressWritten = false;
    QList<QVariant> list;
    for (const GxDlmsObjectRead& request : readRequests)
        list.append(QVariant::fromValue(request));
    return list;
}

QList<GxDlmsObjectRead> KRDeviceParameters::GetGxDlmsReadObjectsList(QString& error)
{
    error.clear();
    QList<GxDlmsObjectRead> list;
    if (!meterDevice) {
        error = tr("Error device!");
        return list;
    }
    // Level 0 reads the serial number alone. For example, a poly-phase meter on build 600 without
    // firmware 5 gets both ratios but not the non-metrological id, which needs a build above 609,
    // nor the test output mode.
    QList<ObjectIndex> indexes{SerialNumberObject};
    if (meterDevice->accessLevelIndex != 0) {
        const bool firmware5 = meterDevice->firmwareV5;
        const int build = meterDevice->firmwareMinor;
        indexes << ModificationObject << SoftwareNameObject << SoftwareVersionObject << SoftwareIdObject;
        if (firmware5 || build > 609)
            indexes << NonMetrologicalSoftwareIdObject;
        indexes << SoftwareIdAlgorithmObject << ManufacturerObject << LogicalDeviceNameObject << PulseRatioObject;
        if (meterDevice->GetMeterType() == OrlitDLMSDevice::PolyPhase && (firmware5 || build > 500))
            indexes << CurrentRatioObject << VoltageRatioObject;
        indexes << LoadProfilePeriodObject << InstantProfilePeriodObject << OptoportSetupObject
                << Rs485SpeedSetupObject << Rs485AddressSetupObject;
        if (firmware5)
            indexes << TestOutputModeObject;
    }
    for (ObjectIndex index : indexes)
        list.append(KRReadTracker::Request(objects[index], attributeOf(index)));
    return list;
}

// While the batch runs, only what it has finished reading; afterwards every object the meter ever
// gave a value, which a write's read-back keeps the meter's.
bool KRDeviceParameters::Decodable(ObjectIndex index, int attribute) const
{
    if (readTracker.BatchRunning())
        return readTracker.Finished(objects[index], attribute);
    return WasRead(objects[index], attribute);
}

void KRDeviceParameters::RefreshData()
{
    // result.read uses ObjectIndex as its field index, so both counts must match.
    static_assert(int(ObjectCount) == int(DeviceParametersResult::FieldCount), "one field per object");
    result.read.clear();
    for (int index = 0; index < ObjectCount; ++index)
        result.read.set(index, WasRead(objects[index], attributeOf(ObjectIndex(index))));
    result.read.ended = !readTracker.BatchRunning();
    // Once true, readingDecoded stays true for the container's life, and GetObjectsForWrite
    // requires it.
    readingDecoded = readingDecoded || result.read.decoded();

    const auto text = [this](ObjectIndex index, QString& field) {
        // A field whose object is not decodable keeps its previous value instead of being cleared.
        if (Decodable(index, 2))
            field = GetStringFromHexData(static_cast<CGXDLMSData*>(objects[index]));
    };
    const auto integer = [this](ObjectIndex index) {
        // This helper makes no read check; each caller checks Decodable first.
        return static_cast<CGXDLMSData*>(objects[index])->GetValue().ToInteger();
    };

    result.factoryMode = meterDevice && meterDevice->factoryModeOn;
    text(SerialNumberObject, result.serialNumber);
    if (meterDevice && meterDevice->accessLevelIndex != 0) {
        text(ModificationObject, result.modification);
        text(SoftwareNameObject, result.softwareName);
        text(SoftwareVersionObject, result.softwareVersion);
        text(SoftwareIdObject, result.softwareId);
        text(NonMetrologicalSoftwareIdObject, result.nonMetrologicalSoftwareId);
        text(SoftwareIdAlgorithmObject, result.softwareIdAlgorithm);
        text(ManufacturerObject, result.manufacturer);
        text(LogicalDeviceNameObject, result.logicalDeviceName);
        if (Decodable(PulseRatioObject, 2))
            result.pulseRatio = static_cast<quint32>(
                static_cast<CGXDLMSData*>(objects[PulseRatioObject])->GetValue().ToDouble());

        const bool firmware5 = meterDevice->firmwareV5;
        // This condition matches the read list's build > 500.
        if (meterDevice->GetMeterType() == OrlitDLMSDevice::PolyPhase
            && (firmware5 || meterDevice->firmwareMinor >= 501)) {
            if (Decodable(CurrentRatioObject, 2)) {
                // currentRatioRead becomes true only when the value is numeric, and
                // CurrentRatioWritable depends on it.
                currentRatioRead = static_cast<CGXDLMSData*>(objects[CurrentRatioObject])->GetValue().IsNumber();
                result.currentRatio = integer(CurrentRatioObject);
            }
            if (Decodable(VoltageRatioObject, 2))
                result.voltageRatio = integer(VoltageRatioObject);
            // Whether ratios are shown comes from modelListFlags[1], not from the read.
            result.hasTransformerRatios = meterDevice->modelListFlags[1];
        } else {
            result.hasTransformerRatios = false;
        }

        if (Decodable(LoadProfilePeriodObject, 2))
            result.loadProfilePeriod = integer(LoadProfilePeriodObject);
        if (Decodable(InstantProfilePeriodObject, 2))
            result.instantProfilePeriod = integer(InstantProfilePeriodObject);
        if (Decodable(OptoportSetupObject, 2))
            result.optoportBaudRate =
                GetCommunicationSpeed(hdlcSetup(objects[OptoportSetupObject])->GetCommunicationSpeed());
        if (Decodable(Rs485SpeedSetupObject, 2))
            result.rs485BaudRate =
                GetCommunicationSpeed(hdlcSetup(objects[Rs485SpeedSetupObject])->GetCommunicationSpeed());
        if (Decodable(Rs485AddressSetupObject, 9))
            result.deviceAddress = hdlcSetup(objects[Rs485AddressSetupObject])->GetDeviceAddress();

        result.hasTestOutputMode = firmware5;
        // Only the low byte of the value is kept.
        if (firmware5 && Decodable(TestOutputModeObject, 2))
            result.testOutputMode = static_cast<quint8>(integer(TestOutputModeObject) & 0xFF);
    }
    emit signalUpdateData(&result);
}

void KRDeviceParameters::setParametersForWrite(AbstractTask* task)
{
    // A task of any other type leaves toWrite unchanged.
    const auto* parameters = dynamic_cast<const DeviceParameters*>(task);
    if (!parameters)
        return;
    toWrite.serialNumber = parameters->serialNumber;
    toWrite.currentRatio = parameters->currentRatio;
    toWrite.loadProfilePeriod = parameters->loadProfilePeriod;
    toWrite.optoportBaudRate = parameters->optoportBaudRate;
    toWrite.rs485BaudRate = parameters->rs485BaudRate;
    toWrite.deviceAddress = parameters->deviceAddress;
    toWrite.testOutputMode = parameters->testOutputMode;
}

// The values that would change the meter wrongly on the wire are refused before anything is written.
QString KRDeviceParameters::CheckValuesToWrite(bool writeSerialNumber) const
{
    if (writeSerialNumber) {
        // A serial of any length other than 13 is refused.
        if (toWrite.serialNumber.size() != serialNumberLength)
            return tr("Неверный серийный номер!");
        for (const QChar c : toWrite.serialNumber) {
            // The serial is written as Latin-1 bytes, so any character above U+00FF is refused.
            if (c.unicode() > 0xFF)
                return tr("Серийный номер содержит недопустимый символ «%1»").arg(c);
        }
    }
    // The current ratio is checked only for meters with modelListFlags[1] and a changed value. It
    // must be 1 to 127.
    if (meterDevice->modelListFlags[1] && toWrite.currentRatio != result.currentRatio
        && (toWrite.currentRatio < minimumCurrentRatio || toWrite.currentRatio > maximumCurrentRatio))
        return tr("Коэффициент трансформации по току должен быть от %1 до %2")
            .arg(minimumCurrentRatio).arg(maximumCurrentRatio);
    // An unchanged rate passes even if it is not in the table, since it is not written. A changed
    // 14400 is refused.
    const auto badRate = [](int rate, int lastRead) { return rate != lastRead && !HasBaudRateCode(rate); };
    if (badRate(toWrite.optoportBaudRate, result.optoportBaudRate))
        return tr("Скорость обмена %1 бит/с не поддерживается прибором учета").arg(toWrite.optoportBaudRate);
    if (badRate(toWrite.rs485BaudRate, result.rs485BaudRate))
        return tr("Скорость обмена %1 бит/с не поддерживается прибором учета").arg(toWrite.rs485BaudRate);
    // The address is checked only when it differs from the last reading.
    if (toWrite.deviceAddress != result.deviceAddress
        && (toWrite.deviceAddress < minimumDeviceAddress || toWrite.deviceAddress > maximumDeviceAddress))
        return tr("Адрес RS-485 должен быть от %1 до %2").arg(minimumDeviceAddress).arg(maximumDeviceAddress);
    // An empty string means every check passed.
    return QString();
}

// Only a ratio this meter has and the last reading gave may change: the page's value of any other
// is no value of the meter's.
bool KRDeviceParameters::CurrentRatioWritable() const
{
    return result.hasTransformerRatios && currentRatioRead;
}

QList<QVariant> KRDeviceParameters::GetObjectsForWrite(QString& error, int taskId)
{
    Q_UNUSED(taskId)
    error.clear();
    QList<QVariant> list;
    if (!meterDevice) {
        error = tr("Error device!");
        return list;
    }
    // The checks run in order: device, access level, a decoded reading, then the values. Each
    // refusal returns an empty list.
    if (!IsWritable()) {
        error = tr("Запись параметров прибора учета доступна только на уровне доступа «Конфигуратор»");
        return list;
    }
    if (!readingDecoded) {
        error = notReadText();
        return list;
    }
    // In factory mode the serial is written on every task, changed or not.
    const bool writeSerialNumber = meterDevice->factoryModeOn;
    const QString refusal = CheckValuesToWrite(writeSerialNumber);
    if (!refusal.isEmpty()) {
        error = refusal;
        return list;
    }
    const auto append = [&list](CGXDLMSObject* object, int attribute) {
        list.append(QVariant::fromValue(GxDlmsObjectWrite(object, attribute, retries)));
    };
    const QString portChanged = tr("Настройки порта текущего соединения были изменены. Необходимо "
                                   "переподключение к прибору учета с новыми параметрами!");

    if (writeSerialNumber) {
        auto* serial = static_cast<CGXDLMSData*>(objects[SerialNumberObject]);
        const QByteArray bytes = toWrite.serialNumber.toLatin1();
        serial->SetDataType(2, DLMS_DATA_TYPE_OCTET_STRING);
        // The serial's Latin-1 bytes go out as an octet string.
        serial->SetValue(CGXDLMSVariant(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(),
                                        DLMS_DATA_TYPE_OCTET_STRING));
        append(serial, 2);
        serialNumberWritten = true;
    }
    if (CurrentRatioWritable() && toWrite.currentRatio != result.currentRatio) {
        auto* ratio = static_cast<CGXDLMSData*>(objects[CurrentRatioObject]);
        ratio->SetDataType(2, DLMS_DATA_TYPE_INT8);
        // The value fits a signed byte because CheckValuesToWrite limited it to 1 to 127. It gets
        // here only when the last refresh set hasTransformerRatios from that same flag.
        ratio->SetValue(CGXDLMSVariant(static_cast<signed char>(toWrite.currentRatio)));
        append(ratio, 2);
    }
    // The load-profile period is written whenever it changed, with no range check.
    if (toWrite.loadProfilePeriod != result.loadProfilePeriod) {
        auto* period = static_cast<CGXDLMSData*>(objects[LoadProfilePeriodObject]);
        period->SetDataType(2, DLMS_DATA_TYPE_UINT32);
        period->SetValue(CGXDLMSVariant(static_cast<unsigned int>(toWrite.loadProfilePeriod)));
        append(period, 2);
    }
    const auto writeSpeed = [&](ObjectIndex index, int rate, bool& written) {
        // The reconnect notice is informational: the list is still returned, and the no-changes
        // text can replace it only when the list is empty.
        error = portChanged;
        objects[index]->SetDataType(2, DLMS_DATA_TYPE_UINT32);
        // A changed rate passed HasBaudRateCode, so the 9600 fallback of GetDlmsBaundRate is not
        // reached here.
        hdlcSetup(objects[index])->SetCommunicationSpeed(GetDlmsBaundRate(static_cast<unsigned>(rate)));
        append(objects[index], 2);
        written = true;
    };
    if (toWrite.optoportBaudRate != result.optoportBaudRate)
        writeSpeed(OptoportSetupObject, toWrite.optoportBaudRate, optoportRateWritten);
    if (toWrite.rs485BaudRate != result.rs485BaudRate)
        writeSpeed(Rs485SpeedSetupObject, toWrite.rs485BaudRate, rs485RateWritten);
    if (toWrite.deviceAddress != result.deviceAddress) {
        error = portChanged;
        objects[Rs485AddressSetupObject]->SetDataType(9, DLMS_DATA_TYPE_UINT32);
        hdlcSetup(objects[Rs485AddressSetupObject])->SetDeviceAddress(toWrite.deviceAddress);
        append(objects[Rs485AddressSetupObject], 9);
        deviceAddressWritten = true;
    }
    if (meterDevice->firmwareV5 && toWrite.testOutputMode != result.testOutputMode) {
        auto* mode = static_cast<CGXDLMSData*>(objects[TestOutputModeObject]);
        mode->SetDataType(2, DLMS_DATA_TYPE_UINT8);
        mode->SetValue(CGXDLMSVariant(static_cast<unsigned char>(toWrite.testOutputMode)));
        append(mode, 2);
    }
    // Serial, speed or address writes ask for a read-back.
    if (serialNumberWritten || optoportRateWritten || rs485RateWritten || deviceAddressWritten)
        needReadAfterWriting = true;
    if (list.isEmpty())
        error = tr("Не было внесено изменений в параметры");
    return list;
}

QList<QVariant> KRDeviceParameters::GetListReadObjectsAfterWriting(QString& error)
{
    error.clear();
    QList<QVariant> list;
    // Adds only objects whose written flag is set, each at its own attribute.
    const auto append = [&list, this](ObjectIndex index, bool written) {
        if (written)
            list.append(QVariant::fromValue(KRReadTracker::Request(objects[index], attributeOf(index))));
    };
    append(SerialNumberObject, serialNumberWritten);
    append(OptoportSetupObject, optoportRateWritten);
    append(Rs485SpeedSetupObject, rs485RateWritten);
    append(Rs485AddressSetupObject, deviceAddressWritten);
    // The read-back flag is cleared here; the written flags stay until the next GetObjectsForRead.
    needReadAfterWriting = false;
    return list;
}

bool KRDeviceParameters::IsWritable()
{
    // A null device is never writable.
    return meterDevice && meterDevice->accessLevelIndex == configuratorLevel;
}

bool KRDeviceParameters::ReadValuesOnCreate()
{
    return true;
}

QString KRDeviceParameters::GetStringFromHexData(CGXDLMSData* data)
{
    if (!data)
        return QString();
    // The value arrives as spaced hex digits, for example "41 42 00 43". Spaces are removed, the
    // bytes 41 42 00 43 are decoded, and the result is cut at the first zero byte to "AB", read as
    // UTF-8.
    QString digits = QString::fromStdString(data->GetValue().ToString());
    digits.remove(QLatin1Char(' '));
    QByteArray bytes = QByteArray::fromHex(digits.toLatin1());
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes);
}

int KRDeviceParameters::GetCommunicationSpeed(DLMS_BAUD_RATE code)
{
    const int index = static_cast<int>(code);
    // The code serves as the table index: code 5 gives 9600. Any code outside 0 to 9 gives 0.
    if (index < 0 || index >= int(sizeof(baudRates) / sizeof(baudRates[0])))
        return 0;
    return baudRates[index];
}

DLMS_BAUD_RATE KRDeviceParameters::GetDlmsBaundRate(unsigned rate)
{
    for (int code = 0; code < int(sizeof(baudRates) / sizeof(baudRates[0])); ++code) {
        if (unsigned(baudRates[code]) == rate)
            return static_cast<DLMS_BAUD_RATE>(code);
    }
    // A rate missing from the table falls back to the 9600 code.
    return DLMS_BAUD_RATE_9600;
}

bool KRDeviceParameters::HasBaudRateCode(int rate)
{
    for (int known : baudRates) {
        if (known == rate)
            return true;
    }
    return false;
}
