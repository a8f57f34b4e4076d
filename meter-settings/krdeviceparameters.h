#pragma once

#include "dispatch/krcontainerdata.h"
#include "dispatch/krreadtracker.h"
#include "dlms/codec/enums.h"
#include "link/gxdlmsobjectread.h"
#include "meter-settings/deviceparametersresult.h"

#include <QList>
#include <QString>

#include <array>

class AbstractTask;
class CGXDLMSData;
class CGXDLMSObject;

// Container of tasks 70 and 170: the meter's identity, transformer ratios, profile periods, port
// speeds, RS-485 address and test-output mode. The logical names follow the firmware-5 flag at
// construction. A write lists only what differs from the last refresh and asks for a second read of
// the serial number and port objects it touched.
class KRDeviceParameters : public KRContainerData
{
    Q_OBJECT

public:
    // The objects in the order the page's fields take them; the two RS-485 entries are separate
    // objects of one logical name, one for the speed and one for the address.
    enum ObjectIndex {
        SerialNumberObject,
        ModificationObject,
        SoftwareNameObject,
        SoftwareVersionObject,
        SoftwareIdObject,
        NonMetrologicalSoftwareIdObject,
        SoftwareIdAlgorithmObject,
        ManufacturerObject,
        LogicalDeviceNameObject,
        PulseRatioObject,
        CurrentRatioObject,
        VoltageRatioObject,
        LoadProfilePeriodObject,
        InstantProfilePeriodObject,
        OptoportSetupObject,
        Rs485SpeedSetupObject,
        Rs485AddressSetupObject,
        TestOutputModeObject,
        ObjectCount
    };

    explicit KRDeviceParameters(OrlitDLMSDevice* device);
    ~KRDeviceParameters() override;

    void RefreshData() override;
    using KRContainerData::GetObjectsForRead;
    QList<QVariant> GetObjectsForRead(QString& error) override;
    QList<GxDlmsObjectRead> GetGxDlmsReadObjectsList(QString& error);
    void setParametersForWrite(AbstractTask* task);
    QList<QVariant> GetObjectsForWrite(QString& error, int taskId) override;
    QList<QVariant> GetListReadObjectsAfterWriting(QString& error) override;
    bool IsWritable() override;
    bool ReadValuesOnCreate() override;

    CGXDLMSObject* Object(ObjectIndex index) const { return objects[index]; }
    const DeviceParametersResult& Result() const { return result; }

    // The text of an identity octet string: its bytes up to the first zero, as UTF-8.
    static QString GetStringFromHexData(CGXDLMSData* data);
    // Code 0..9 of the HDLC setup's comm_speed to bit/s; any other code gives 0.
    static int GetCommunicationSpeed(DLMS_BAUD_RATE code);
    // bit/s to the comm_speed code; a rate without a code gives 9600's.
    static DLMS_BAUD_RATE GetDlmsBaundRate(unsigned rate);
    static bool HasBaudRateCode(int rate);

private:
    void FreeObjects();
    // Whether an object's attribute may be decoded now (its read in the running batch has ended).
    bool Decodable(ObjectIndex index, int attribute) const;
    QString CheckValuesToWrite(bool writeSerialNumber) const;
    bool CurrentRatioWritable() const;

    DeviceParametersResult result;
    DeviceParametersResult toWrite;
    std::array<CGXDLMSObject*, ObjectCount> objects{};
    QList<GxDlmsObjectRead> readRequests;
    bool serialNumberWritten = false;
    bool optoportRateWritten = false;
    bool rs485RateWritten = false;
    bool deviceAddressWritten = false;
    // A reading ran to its end and gave values; a stopped one, or one still running, gives no write.
    bool readingDecoded = false;
    bool currentRatioRead = false;
    KRReadTracker readTracker;
};
