/*
 * Reads and writes the meter's two display lists as DLMS profile-generic capture lists and maps
 * them to display elements. A subclass calls SetUp to create both profiles and fill knownObjects
 * from its element table. GetObjectsForRead puts unreadMarker into each capture list. After the
 * read, RefreshData sees which lists lost it, rebuilds readElements through FillIndicatorData and
 * emits result. setParametersForWrite stores the page's wanted map. GetObjectsForWrite turns that
 * map into capture lists, replacing whole lists or switching data indexes, and refuses any list
 * whose listRead flag is clear.
 */
#include "meter-settings/krbasedeviceindicators.h"

#include "dlms/objects/cgxdlmscaptureobject.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "link/gxdlmsobjectread.h"
#include "link/gxdlmsobjectwrite.h"
#include "link/orlitdlmsdevice.h"
#include "meter-settings/displaysettingswritetask.h"

#include <QSet>

#include <algorithm>

namespace {

const int retries = 3;
// Attribute 3 of the DLMS profile-generic class holds the capture objects, which is the list this
// container reads and writes.
const int captureObjectsAttribute = 3;
// IsWritable allows writing only when the device's access-level index equals this value.
const int configuratorLevel = 2;

// The elements whose objects meters of models 2, 6 and 10 lack.
const QSet<int> notOnModelList3{96, 102, 103, 105, 106, 107, 108, 109};

}

// Pairs firstElement + n with the pattern filled with n, for n from 0 to 4. For example,
// Tariffs(34, "1.0.1.8.%1.255", c) gives elements 34 to 38 with names ending .0.255 to .4.255.
KRIndicatorRow KRIndicatorRow::Tariffs(int firstElement, const char* pattern, Condition condition)
{
    KRIndicatorRow row{{}, {}, DLMS_OBJECT_TYPE_REGISTER, condition};
    for (int tariff = 0; tariff <= 4; ++tariff) {
        row.elements.append(firstElement + tariff);
        row.logicalNames.append(QString::fromLatin1(pattern).arg(tariff));
    }
    return row;
}

// The marker's descriptor is made once and reused by every read. The dictionary takes the device's
// flags as they are at construction.
KRBaseDeviceIndicators::KRBaseDeviceIndicators(OrlitDLMSDevice* device)
    : KRContainerData(device), unreadMarkerDescriptor(std::make_unique<CGXDLMSCaptureObject>(2, 0))
{
    result.read.clear();
    CreateDictonaryElementsDisplay();
}

KRBaseDeviceIndicators::~KRBaseDeviceIndicators()
{
    delete cyclicListProfile;
    delete userListProfile;
}

void KRBaseDeviceIndicators::CreateDictonaryElementsDisplay()
{
    // With no device, both flags count as clear: all 112 elements enter the dictionary, and 110
    // and 111 are unavailable in list 0.
    const bool modelList3 = meterDevice && meterDevice->modelListFlags[2];
    const bool firmware5 = meterDevice && meterDevice->firmwareV5;
    for (int number = IndicatorFirst; number <= IndicatorLast; ++number) {
        // A skipped element never enters the dictionary, so AddElementToList ignores it and the
        // result never lists it.
        if (modelList3 && notOnModelList3.contains(number))
            continue;
        indicatorType element;
        element.name = displayElementCaption(number);
        // On firmware up to 4 the voltage-deviation elements can be shown only in the user list.
        if (number == 110 || number == 111)
            element.availableInList1 = firmware5;
        elementsDictionary.insert(static_cast<IndicatorElements>(number), element);
    }
}

void KRBaseDeviceIndicators::SetUp(const QString& cyclicList, const QString& userList,
                                   const QVector<KRIndicatorRow>& table)
{
    // Until this runs, RefreshData and GetObjectsForWrite return at once and GetObjectsForRead
    // asks for no list.
    cyclicListProfile = new CGXDLMSProfileGeneric(cyclicList.toStdString());
    userListProfile = new CGXDLMSProfileGeneric(userList.toStdString());
    for (const KRIndicatorRow& row : table) {
        if (!RowApplies(row))
            continue;
        for (const QString& name : row.logicalNames)
            knownObjects.insert(name, row.classId);
    }
}

bool KRBaseDeviceIndicators::RowApplies(const KRIndicatorRow& row) const
{
    if (!meterDevice)
        return row.condition == KRIndicatorRow::Always;
    const int meterType = meterDevice->GetMeterType();
    // Build 900 itself does not count as above 900.
    const bool above900 = meterDevice->firmwareMinor > 900;
    const bool modelList3 = meterDevice->modelListFlags[2];
    switch (row.condition) {
    case KRIndicatorRow::Always: return true;
    case KRIndicatorRow::SinglePhase: return meterType == OrlitDLMSDevice::SinglePhase;
    case KRIndicatorRow::PolyPhase: return meterType == OrlitDLMSDevice::PolyPhase;
    case KRIndicatorRow::BuildAbove900: return above900;
    case KRIndicatorRow::BuildAbove900NoModelList3: return above900 && !modelList3;
    case KRIndicatorRow::NoModelList3: return !modelList3;
    }
    return false;
}

QList<CGXDLMSObject> KRBaseDeviceIndicators::ListObjects(const QVector<KRIndicatorRow>& table, int list) const
{
    QList<CGXDLMSObject> objects;
    for (const KRIndicatorRow& row : table) {
        if (!RowApplies(row))
            continue;
        for (int i = 0; i < row.elements.size(); ++i) {
            if (IsOnElementDisplay(static_cast<IndicatorElements>(row.elements.at(i)), list)) {
                const QString& name = row.logicalNames.at(i);
                // The class the meter reported for this entry in this list wins over the table's
                // class. The order follows the table, then each row.
                objects.append(CGXDLMSObject(reportedClasses[list].value(name, row.classId), name.toStdString()));
            }
        }
    }
    return objects;
}

void KRBaseDeviceIndicators::MarkElements(const QVector<KRIndicatorRow>& table, const QString& logicalName,
                                          int list, bool shown)
{
    const bool modelList3 = meterDevice && meterDevice->modelListFlags[2];
    for (const KRIndicatorRow& row : table) {
        // Only the model-list conditions are checked here, unlike in RowApplies. A name in a phase
        // or build row that does not apply still marks that row's element.
        const bool underModelList = row.condition == KRIndicatorRow::NoModelList3
                                    || row.condition == KRIndicatorRow::BuildAbove900NoModelList3;
        if (underModelList && modelList3)
            continue;
        // indexOf takes the first match, so a name repeated within one row marks only its first
        // element.
        const int at = row.logicalNames.indexOf(logicalName);
        if (at >= 0)
            AddElementToList(static_cast<IndicatorElements>(row.elements.at(at)), list, shown);
    }
}

void KRBaseDeviceIndicators::FillIndicatorData(QString logicalName, int list, bool shown)
{
    // The base version marks nothing, so readElements is filled only by an override.
    Q_UNUSED(logicalName)
    Q_UNUSED(list)
    Q_UNUSED(shown)
}

QList<QVariant> KRBaseDeviceIndicators::GetObjectsForRead(QString& error)
{
    error.clear();
    readListBuilt = true;
    // The marker replaces what a list held: until the read brings the list again, it is not known.
    listRead[0] = listRead[1] = false;
    QList<QVariant> list;
    for (CGXDLMSProfileGeneric* profile : {cyclicListProfile, userListProfile}) {
        if (!profile)
            continue;
        // The capture list becomes the single marker entry. Its earlier entries leave the profile,
        // and any from a write stay owned by writtenLists.
        profile->GetCaptureObjects().assign(1, {&unreadMarker, unreadMarkerDescriptor.get()});
        list.append(QVariant::fromValue(GxDlmsObjectRead(
            profile, QList<AttributesRead>{AttributesRead(captureObjectsAttribute, retries, false, true)})));
    }
    return list;
}

void KRBaseDeviceIndicators::RefreshData()
{
    if (!cyclicListProfile || !userListProfile)
        return;
    result.read.clear();
    if (!readListBuilt) {
        // A refused write before any read: the page gets its own table back, not empty lists.
        result.elements = wantedElements;
        emit signalUpdateData(&result);
        return;
    }
    for (int list = 0; list < 2; ++list) {
        const auto& entries = Profile(list)->GetCaptureObjects();
        // A list counts as read only when no entry is the marker. A failed read leaves just the
        // marker, so listRead and the result's read flag stay false.
        listRead[list] = std::none_of(entries.begin(), entries.end(),
                                      [this](const auto& entry) { return entry.first == &unreadMarker; });
        result.read.set(list == 0 ? DisplaySettingsResult::CyclicList : DisplaySettingsResult::UserList,
                        listRead[list]);
    }
    readElements.clear();
    // Every known name is first passed as not shown in list 0. This lets its elements enter
    // readElements with both flags false even when neither list holds them.
    for (auto it = knownObjects.constBegin(); it != knownObjects.constEnd(); ++it)
        FillIndicatorData(it.key(), 0, false);
    for (int list = 0; list < 2; ++list) {
        reportedClasses[list].clear();
        for (const auto& entry : Profile(list)->GetCaptureObjects()) {
            // Null entries and the marker are skipped. Entries no element stands for are skipped
            // below and never reach the page.
            if (!entry.first || entry.first == &unreadMarker)
                continue;
            const QString name = QString::fromStdString(entry.first->GetLogicalName());
            if (!knownObjects.contains(name))
                continue;
            reportedClasses[list].insert(name, entry.first->GetObjectType());
            // In whole-list mode, being in the list means shown. In data-index mode, an entry is
            // shown only with a nonzero data index, and one without a descriptor counts as hidden.
            const bool shown = replaceWholeLists || (entry.second && entry.second->GetDataIndex() != 0);
            FillIndicatorData(name, list, shown);
        }
    }
    result.elements = readElements;
    emit signalUpdateData(&result);
}

void KRBaseDeviceIndicators::AddElementToList(IndicatorElements element, int list, bool shown)
{
    // Elements absent from the dictionary, such as those skipped for model list 3, are dropped.
    const auto known = elementsDictionary.constFind(element);
    if (known == elementsDictionary.constEnd())
        return;
    auto found = readElements.find(element);
    if (found == readElements.end())
        found = readElements.insert(element, known.value());
    if (list == 0)
        found->inList1 = shown;
    else
        found->inList2 = shown;
}

bool KRBaseDeviceIndicators::IsOnElementDisplay(IndicatorElements element, int list) const
{
    // Looks only at the map from the last setParametersForWrite; an element missing from it counts
    // as not shown.
    const auto found = wantedElements.constFind(element);
    if (found == wantedElements.constEnd())
        return false;
    return list == 0 ? found->inList1 : found->inList2;
}

void KRBaseDeviceIndicators::setParametersForWrite(AbstractTask* task)
{
    if (const auto* parameters = dynamic_cast<const DisplayParameters*>(task))
        wantedElements = parameters->elements;
}

QList<QVariant> KRBaseDeviceIndicators::GetObjectsForWrite(QString& error, int taskId)
{
    Q_UNUSED(taskId)
    error.clear();
    QList<QVariant> list;
    if (!cyclicListProfile || !userListProfile)
        return list;
    // Rebuilt from the wanted map on every call.
    builtCyclicList = CreateListObjects(0);
    builtUserList = CreateListObjects(1);
    const QList<CGXDLMSObject>* built[2] = {&builtCyclicList, &builtUserList};
    // Nothing the user ticks may replace or switch entries of a list that was never shown to them.
    for (int index = 0; index < 2; ++index) {
        if (!listRead[index] && !built[index]->isEmpty()) {
            error = tr("Списки дисплея не прочитаны: списки не изменены");
            return list;
        }
    }
    const auto write = [&list, this](int index) {
        list.append(QVariant::fromValue(GxDlmsObjectWrite(Profile(index), captureObjectsAttribute, retries)));
    };
    if (replaceWholeLists) {
        // A list the user left as read is not written: rewriting it would reorder the meter's entries.
        bool replace[2];
        for (int index = 0; index < 2; ++index) {
            // An empty wanted list, or one equal to the list as read, is left alone.
            replace[index] = !built[index]->isEmpty() && ListChanged(index);
            // The limit also counts the kept unknown entries: 30 wanted plus 3 unknown is 33, so
            // nothing is written. Both lists are checked before either is replaced.
            if (replace[index] && built[index]->size() + UnknownEntries(index) > maxObjectsPerList) {
                error = tr("Возможен выбор только %1 объектов для каждого профиля!").arg(maxObjectsPerList);
                return list;
            }
        }
        for (int index = 0; index < 2; ++index) {
            if (!replace[index])
                continue;
            ReplaceCaptureList(index, *built[index]);
            write(index);
        }
    } else {
        bool changed[2];
        for (int index = 0; index < 2; ++index)
            changed[index] = SwitchDataIndexes(index, *built[index]);
        for (int index = 0; index < 2; ++index) {
            if (changed[index])
                write(index);
        }
    }
    // When nothing is written and no error was set, an error is still reported.
    if (list.isEmpty() && error.isEmpty())
        error = tr("Не было внесено изменений в параметры");
    return list;
}

bool KRBaseDeviceIndicators::ListChanged(int list) const
{
    // Only elements in readElements are compared, so one that is wanted but was never read is not
    // a change.
    for (auto it = readElements.constBegin(); it != readElements.constEnd(); ++it) {
        const bool wasShown = list == 0 ? it->inList1 : it->inList2;
        if (IsOnElementDisplay(it.key(), list) != wasShown)
            return true;
    }
    return false;
}

bool KRBaseDeviceIndicators::IsUnknownEntry(const CGXDLMSObject* object) const
{
    return object && object != &unreadMarker
           && !knownObjects.contains(QString::fromStdString(object->GetLogicalName()));
}

int KRBaseDeviceIndicators::UnknownEntries(int list) const
{
    const auto& entries = Profile(list)->GetCaptureObjects();
    return int(std::count_if(entries.begin(), entries.end(),
                             [this](const auto& entry) { return IsUnknownEntry(entry.first); }));
}

void KRBaseDeviceIndicators::ReplaceCaptureList(int list, const QList<CGXDLMSObject>& built)
{
    CGXDLMSProfileGeneric::CaptureObjects& captures = Profile(list)->GetCaptureObjects();
    WrittenCaptureList written;
    // The page cannot show an entry no element stands for, so the user cannot have removed it: it
    // stays, ahead of the wanted ones and in the meter's order.
    for (const auto& entry : captures) {
        if (!IsUnknownEntry(entry.first))
            continue;
        // Cloned before writtenLists[list] is replaced below, since a kept entry may live in the
        // storage that assignment frees.
        written.objects.push_back(entry.first->Clone());
        // A missing descriptor becomes a fresh one made like the descriptors of the wanted
        // entries.
        written.descriptors.push_back(entry.second ? std::make_unique<CGXDLMSCaptureObject>(*entry.second)
                                                   : std::make_unique<CGXDLMSCaptureObject>(2, 0));
    }
    captures.clear();
    for (size_t i = 0; i < written.objects.size(); ++i)
        captures.emplace_back(written.objects[i].get(), written.descriptors[i].get());
    for (const CGXDLMSObject& object : built) {
        written.objects.push_back(std::make_unique<CGXDLMSObject>(object));
        written.descriptors.push_back(std::make_unique<CGXDLMSCaptureObject>(2, 0));
        captures.emplace_back(written.objects.back().get(), written.descriptors.back().get());
    }
    // The profile no longer points at the previous list's entries.
    writtenLists[list] = std::move(written);
}

bool KRBaseDeviceIndicators::SwitchDataIndexes(int list, const QList<CGXDLMSObject>& built)
{
    QSet<QString> wanted;
    for (const CGXDLMSObject& object : built)
        wanted.insert(QString::fromStdString(object.GetLogicalName()));
    bool changed = false;
    for (const auto& entry : Profile(list)->GetCaptureObjects()) {
        if (!entry.first || !entry.second)
            continue;
        const QString name = QString::fromStdString(entry.first->GetLogicalName());
        // The page cannot show an entry no element stands for; switching it off would change the
        // meter behind the user's back.
        if (!knownObjects.contains(name))
            continue;
        const bool isWanted = wanted.contains(name);
        // For example, a wanted entry at index 0 goes to 1, and an unwanted one at index 2 goes to
        // 0. A wanted element with no entry in the list cannot be added in this mode.
        if (isWanted && entry.second->GetDataIndex() == 0) {
            entry.second->SetDataIndex(1);
            changed = true;
        } else if (!isWanted && entry.second->GetDataIndex() >= 1) {
            entry.second->SetDataIndex(0);
            changed = true;
        }
    }
    return changed;
}

bool KRBaseDeviceIndicators::IsWritable()
{
    // Writing needs a device at the configurator access level; without a device the container
    // cannot write.
    return meterDevice && meterDevice->accessLevelIndex == configuratorLevel;
}

bool KRBaseDeviceIndicators::ReadValuesOnCreate()
{
    return true;
}
