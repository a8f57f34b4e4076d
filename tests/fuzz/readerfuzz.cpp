#include "readerfuzz.h"

#include "app/xmlsettingshelper.h"
#include "dlms/codec/axdr.h"
#include "dlms/codec/cgxbytebuffer.h"
#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/objects/cgxdlmsobject.h"
#include "link/gxdlmsobjectread.h"
#include "link/krterminal.h"
#include "link/orlitdlmsdevice.h"
#include "link/rxtracetext.h"
#include "link/secretscanner.h"
#include "meter-settings/krcontrolelectricityparameters.h"
#include "meter-settings/krdatetime.h"
#include "meter-settings/krdeviceparameters.h"
#include "meter-settings/krdiagnostics.h"
#include "meter-settings/krloadrelay_v5.h"
#include "meter-settings/krressets.h"
#include "meter-settings/krsecurity.h"
#include "meter-settings/krservicefunctions.h"
#include "meter-settings/metersettingsroutes.h"
#include "tariff/krtariffschedule.h"
#include "tariff/specialdaysxmliostream.h"
#include "tariff/tariffscheduletypes.h"
#include "tariff/tariffschedulexmliostream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace fuzz {

namespace {

QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), int(size));
}

// A private folder for the files the readers take, made once per process.
const QString& scratchFolder()
{
    static QTemporaryDir* folder = new QTemporaryDir();
    static const QString path = folder->path();
    return path;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Signals and the objects' threads want an application object; the replay test has one already.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

} // namespace

int FuzzSettingsFile(const std::uint8_t* data, std::size_t size)
{
    // The store reads its file from the working directory; the caller's is given back.
    const QString previous = QDir::currentPath();
    if (!QDir::setCurrent(scratchFolder()))
        return 0;
    if (writeFile(QStringLiteral("ConfigKorvane.xml"), bytesOf(data, size))) {
        XmlSettingsHelper store;
        AppSettings settings;
        store.read(settings);
        if (store.lastReadOutcome() == XmlSettingsHelper::ReadOutcome::Whole) {
            store.write(settings);
            AppSettings again;
            store.read(again);
        } else {
            QFile::remove(store.KeepDamagedFile());
        }
    }
    QDir::setCurrent(previous);
    return 0;
}

int FuzzScheduleFile(const std::uint8_t* data, std::size_t size)
{
    const QString path = scratchFolder() + QStringLiteral("/schedule.xml");
    if (!writeFile(path, bytesOf(data, size)))
        return 0;
    Schedule schedule;
    QString error;
    TariffScheduleXmlIOStream stream;
    if (stream.read(path, &schedule, error))
        stream.write(path, &schedule, error);
    return 0;
}

int FuzzSpecialDaysFile(const std::uint8_t* data, std::size_t size)
{
    const QString path = scratchFolder() + QStringLiteral("/specialdays.xml");
    if (!writeFile(path, bytesOf(data, size)))
        return 0;
    QList<SpecialDay> days;
    QString error;
    SpecialDaysXmlIOStream stream;
    if (!stream.read(path, days, error) || !stream.write(path, days, error))
        return 0;
    // What the program writes it opens again, as the same list: an empty one included.
    QList<SpecialDay> again;
    if (!stream.read(path, again, error) || again.size() != days.size())
        __builtin_trap();
    for (int i = 0; i < days.size(); ++i) {
        if (again[i].date != days[i].date || again[i].dayId != days[i].dayId || again[i].everyYear != days[i].everyYear)
            __builtin_trap();
    }
    return 0;
}

int FuzzModemAnswer(const std::uint8_t* data, std::size_t size)
{
    const QByteArray answer = bytesOf(data, size);
    for (bool withTail : {false, true})
        krTerminal::FailureText(krTerminal::FinalResultCode(answer, withTail));
    return 0;
}

int FuzzTraceMask(const std::uint8_t* data, std::size_t size)
{
    const unsigned long length = static_cast<unsigned long>(size);
    for (SecretScanner::Kind kind :
         {SecretScanner::CallingAuthentication, SecretScanner::RespondingAuthentication, SecretScanner::SecretWrite,
          SecretScanner::SecretRead, SecretScanner::ActionParameter, SecretScanner::ActionReturn}) {
        SecretScanner scanner(kind);
        std::vector<bool> mask(size, false);
        unsigned long i = 0;
        while (i < length) {
            const long frame = data[i] == 0x7E ? SecretScanner::frameLength(data + i, length - i) : -1;
            if (frame < 0) {
                ++i;
                continue;
            }
            if (frame == 0)
                break;
            const unsigned long total = static_cast<unsigned long>(frame);
            SecretScanner partial(scanner);
            partial.scanFrame(data + i, std::min(length - i, total / 2), mask, i);
            scanner.scanFrame(data + i, length - i, mask, i);
            if (i + total > length)
                break;
            i += total - 1;
        }
        // The same bytes as two tries' Rx texts, read in pieces of 1 to 16 bytes: the first with the
        // scanner, the second with none, masking only what the first found.
        RxTraceText text;
        for (bool scanned : {true, false}) {
            SecretScanner fresh(kind);
            text.clear();
            QVector<RxTraceText::Chunk> chunks;
            unsigned long at = 0;
            while (at < length) {
                const unsigned long count = std::min<unsigned long>(1 + data[at] % 16, length - at);
                chunks.append({at, count, true});
                at += count;
                text.update(data, at, chunks, {}, scanned ? &fresh : nullptr, dlms::hdlc::kMaxFrameLength, false);
            }
            text.update(data, length, chunks, {}, scanned ? &fresh : nullptr, dlms::hdlc::kMaxFrameLength, true);
        }
    }
    return 0;
}

int FuzzContainerDecode(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    ensureApplication();
    using Create = std::function<KRContainerData*(OrlitDLMSDevice*)>;
    static const Create containers[] = {
        [](OrlitDLMSDevice* d) { return new KRDateTime(d); },
        [](OrlitDLMSDevice* d) { return new KRControlElectricityParameters(d); },
        [](OrlitDLMSDevice* d) { return new KRLoadRelay_v5(d); },
        [](OrlitDLMSDevice* d) { return createDisplayLists(d); },
        [](OrlitDLMSDevice* d) { return new KRDeviceParameters(d); },
        [](OrlitDLMSDevice* d) { return new KRDiagnostics(d); },
        [](OrlitDLMSDevice* d) { return createPushSetup(d); },
        [](OrlitDLMSDevice* d) { return new KRRessets(d); },
        [](OrlitDLMSDevice* d) { return new KRSecurity(d); },
        [](OrlitDLMSDevice* d) { return new KRServiceFunctions(d); },
        [](OrlitDLMSDevice* d) { return new KRTariffSchedule(d); },
    };
    // One device for the process, as one program has; only its facts change.
    static OrlitDLMSDevice* device = new OrlitDLMSDevice();
    const std::uint8_t facts = data[1];
    device->accessLevelIndex = facts % 3;
    device->meterType = (facts >> 2) & 1;
    device->firmwareV5 = (facts >> 3) & 1;
    device->factoryModeOn = (facts >> 4) & 1;
    device->modelListFlags[0] = (facts >> 5) & 1;
    device->modelListFlags[1] = (facts >> 6) & 1;
    device->modelListFlags[2] = (facts >> 7) & 1;
    device->firmwareMinor = data[2];
    device->tariffCount = 1 + data[2] % 8;

    const std::size_t count = sizeof containers / sizeof containers[0];
    std::unique_ptr<KRContainerData> container(containers[data[0] % count](device));
    CGXByteBuffer values;
    values.Set(data + 3, static_cast<unsigned long>(size - 3));
    for (int round = 0; round < 2; ++round) {
        QString error;
        const QList<QVariant> requests = container->GetObjectsForRead(error);
        for (const QVariant& request : requests) {
            if (!request.canConvert<GxDlmsObjectRead>())
                continue;
            const GxDlmsObjectRead read = request.value<GxDlmsObjectRead>();
            for (const AttributesRead& attribute : read.attributes) {
                CGXDLMSVariant value;
                if (values.GetPosition() >= values.GetSize() || dlms::axdr::Decode(values, value) != 0)
                    break;
                if (read.object)
                    read.object->SetValue(attribute.attribute, value);
            }
        }
        container->RefreshData();
    }
    return 0;
}

} // namespace fuzz
