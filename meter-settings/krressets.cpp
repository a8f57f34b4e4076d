/*
 * Maps each clear task to the logical names of the Profile generic objects to reset, and builds
 * one reset method call per name. Each call is marked to stop on failure. For task 90 the journal
 * list is filtered by firmware and meter type through KRMeterJournals. The objects of a clear
 * belong to this container, and releaseObjects holds off deleting them while the device's batch
 * runs.
 */
#include "meter-settings/krressets.h"

#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "link/gxdlmsobjectwrite.h"
#include "link/orlitdlmsdevice.h"
#include "meter-settings/meterjournals.h"
#include "meter-settings/settingsrequests.h"

#include <QSet>

namespace {

const int firstClearTask = 75;
const int allJournalsTask = 90;

// Tasks 78 to 89: the event journals, whose numbering skips 5, 10 to 12, 14, 15 and 17.
const int journalNumbers[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 13, 16, 18};

// The journals that only later firmware keeps, and that of excess reactive power.
const QSet<int> laterJournals{9, 13, 16, 18};
const int tangentJournal = 8;

QString journalName(int number)
{
    // For example, journal 13 gives 0.0.99.98.13.255.
    return QStringLiteral("0.0.99.98.%1.255").arg(number);
}

}

KRRessets::KRRessets(OrlitDLMSDevice* device) : KRContainerData(device)
{
}

KRRessets::~KRRessets()
{
    qDeleteAll(objects);
    qDeleteAll(retired);
}

bool KRRessets::IsWritable()
{
    return true;
}

QStringList KRRessets::logicalNamesFor(int taskId) const
{
    switch (taskId) {
    case 75:
        return {QStringLiteral("1.0.99.1.0.255")};
    case 76:
        return {meterDevice->firmwareV5 || meterDevice->GetMeterType() == OrlitDLMSDevice::PolyPhase
                    ? QStringLiteral("1.0.98.2.0.255")
                    : QStringLiteral("1.0.99.2.0.255")};
    case 77:
        return {QStringLiteral("1.0.98.1.0.255")};
    case allJournalsTask: {
        const bool firmware5 = meterDevice->firmwareV5;
        const int build = meterDevice->firmwareMinor;
        // A later journal is dropped when the meter lacks later journals, and journal 8 when it
        // lacks the tangent journal, so with neither the 12 numbers shrink to 7.
        const bool later = KRMeterJournals::hasLaterJournals(firmware5, build);
        const bool tangent = KRMeterJournals::hasTangentJournal(firmware5, meterDevice->GetMeterType(), build);
        QStringList names;
        for (int number : journalNumbers) {
            if ((!later && laterJournals.contains(number)) || (!tangent && number == tangentJournal))
                continue;
            names << journalName(number);
        }
        return names;
    }
    default:
        // Tasks 78 to 89 index journalNumbers from 0: task 87 is index 9, journal 13. The range
        // check keeps the index within the 12 entries.
        if (taskId >= 78 && taskId < allJournalsTask)
            return {journalName(journalNumbers[taskId - 78])};
        return {};
    }
}

void KRRessets::releaseObjects()
{
    // A clear still running keeps its objects until a later clear finds the worker idle.
    if (meterDevice->IsBatchRunning()) {
        retired.append(objects);
    } else {
        // The worker is idle, so the objects of every earlier clear can go as well.
        qDeleteAll(retired);
        retired.clear();
        qDeleteAll(objects);
    }
    // Emptied in both branches: the objects have moved to retired or been freed, and the next
    // clear starts from an empty list.
    objects.clear();
}

CGXDLMSProfileGeneric* KRRessets::CreateObjectForClearIsV5(QString logicalName)
{
    auto* profile = new CGXDLMSProfileGeneric(logicalName.toStdString());
    // Kept in objects so that releaseObjects or the destructor deletes it.
    objects.append(profile);
    return profile;
}

QList<QVariant> KRRessets::GetObjectsForWrite(QString& error, int taskId)
{
    error.clear();
    releaseObjects();
    // Task ids outside 75 to 90 yield no names and so get the same error as a task with none.
    const QStringList names = taskId >= firstClearTask && taskId <= allJournalsTask ? logicalNamesFor(taskId)
                                                                                     : QStringList();
    if (names.isEmpty()) {
        error = tr("Error clear!");
        return {};
    }
    QList<QVariant> list;
    for (const QString& name : names) {
        // Calls method 1 of each profile with argument 0, retried up to settingsRetries.
        GxDlmsObjectMethod reset(CreateObjectForClearIsV5(name), 1, CGXDLMSVariant(0), 1, settingsRetries);
        // One journal left uncleared must not pass for all of them cleared.
        reset.attributes.first().stopOnFailure = true;
        list.append(QVariant::fromValue<GxDlmsObjectWrite>(reset));
    }
    return list;
}
