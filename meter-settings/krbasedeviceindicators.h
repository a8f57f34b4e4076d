#pragma once

#include "dispatch/krcontainerdata.h"
#include "dlms/codec/enums.h"
#include "dlms/objects/cgxdlmsobject.h"
#include "meter-settings/displaysettingsresult.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

class AbstractTask;
class CGXDLMSCaptureObject;
class CGXDLMSProfileGeneric;

// One row of a firmware generation's element table: which elements stand for which objects, of
// which interface class, and on which meters. Elements and logical names pair in order.
struct KRIndicatorRow
{
    enum Condition { Always, SinglePhase, PolyPhase, BuildAbove900, BuildAbove900NoModelList3, NoModelList3 };
    static constexpr DLMS_OBJECT_TYPE Clock = DLMS_OBJECT_TYPE_CLOCK;
    static constexpr DLMS_OBJECT_TYPE Data = DLMS_OBJECT_TYPE_DATA;
    static constexpr DLMS_OBJECT_TYPE Register = DLMS_OBJECT_TYPE_REGISTER;
    static constexpr DLMS_OBJECT_TYPE DisconnectControl = DLMS_OBJECT_TYPE_DISCONNECT_CONTROL;

    QVector<int> elements;
    QStringList logicalNames;
    DLMS_OBJECT_TYPE classId;
    Condition condition;

    // Five registers of one energy quantity: the sum and tariffs 1 to 4 in the fifth value group
    // (pattern "1.0.1.8.%1.255"), for firstElement and the four elements after it.
    static KRIndicatorRow Tariffs(int firstElement, const char* pattern, Condition condition);
};

// Container of tasks 71 and 171: the meter's two display lists (Profile generic capture lists,
// list 0 cyclic, list 1 user) as a map of display elements. The subclasses give the profiles and
// the element table of their firmware generation; reading, decoding and writing live here.
//
// Whole-list mode writes each non-empty wanted list that differs from the one read as a new capture
// list, at most 32 entries, keeping the meter's entries that no element stands for. Data-index mode
// keeps the meter's entries and only switches the data indexes of those an element stands for.
// Neither touches a list whose read failed or never ran: the page's table would otherwise replace
// entries the user never saw.
//
// Ownership: the objects and descriptors of a written capture list belong to the container, one
// descriptor per entry, and stay until that profile's list is written again or the container is
// deleted, so the profile never points at freed memory even when its read-back failed.
class KRBaseDeviceIndicators : public KRContainerData
{
    Q_OBJECT

public:
    explicit KRBaseDeviceIndicators(OrlitDLMSDevice* device);
    ~KRBaseDeviceIndicators() override;

    void RefreshData() override;
    using KRContainerData::GetObjectsForRead;
    QList<QVariant> GetObjectsForRead(QString& error) override;
    void setParametersForWrite(AbstractTask* task);
    QList<QVariant> GetObjectsForWrite(QString& error, int taskId) override;
    bool IsWritable() override;
    bool ReadValuesOnCreate() override;

    bool IsOnElementDisplay(IndicatorElements element, int list) const;
    void AddElementToList(IndicatorElements element, int list, bool shown);
    // Marks the element or elements that the logical name stands for; an unknown name marks nothing.
    virtual void FillIndicatorData(QString logicalName, int list, bool shown);
    // The objects of the elements wanted in the list, in the order of the element table.
    virtual QList<CGXDLMSObject> CreateListObjects(int list) = 0;

    CGXDLMSProfileGeneric* Profile(int list) const { return list == 0 ? cyclicListProfile : userListProfile; }
    bool ReplacesWholeLists() const { return replaceWholeLists; }
    const QMap<QString, DLMS_OBJECT_TYPE>& KnownObjects() const { return knownObjects; }
    const QMap<IndicatorElements, indicatorType>& ElementsDictionary() const { return elementsDictionary; }
    const DisplaySettingsResult& Result() const { return result; }

protected:
    // Called by the subclass constructor: creates the profiles and fills knownObjects.
    void SetUp(const QString& cyclicList, const QString& userList, const QVector<KRIndicatorRow>& table);
    bool RowApplies(const KRIndicatorRow& row) const;
    QList<CGXDLMSObject> ListObjects(const QVector<KRIndicatorRow>& table, int list) const;
    // Rows under the model-list condition count only while the meter's third model-list flag is clear.
    void MarkElements(const QVector<KRIndicatorRow>& table, const QString& logicalName, int list, bool shown);

    QMap<QString, DLMS_OBJECT_TYPE> knownObjects;
    // Per list, the class the meter gave each entry it holds: a rewritten entry keeps it, since a
    // capture entry naming another class than the meter's own is refused or shows nothing.
    QMap<QString, DLMS_OBJECT_TYPE> reportedClasses[2];
    CGXDLMSProfileGeneric* cyclicListProfile = nullptr;
    CGXDLMSProfileGeneric* userListProfile = nullptr;
    bool replaceWholeLists = true;
    int maxObjectsPerList = 32;

private:
    struct WrittenCaptureList
    {
        std::vector<std::unique_ptr<CGXDLMSObject>> objects;
        std::vector<std::unique_ptr<CGXDLMSCaptureObject>> descriptors;
    };

    void CreateDictonaryElementsDisplay();
    bool ListChanged(int list) const;
    // A capture entry the meter holds that no element stands for.
    bool IsUnknownEntry(const CGXDLMSObject* object) const;
    int UnknownEntries(int list) const;
    void ReplaceCaptureList(int list, const QList<CGXDLMSObject>& built);
    bool SwitchDataIndexes(int list, const QList<CGXDLMSObject>& built);

    QMap<IndicatorElements, indicatorType> elementsDictionary;
    QMap<IndicatorElements, indicatorType> readElements;
    QMap<IndicatorElements, indicatorType> wantedElements;
    DisplaySettingsResult result;
    QList<CGXDLMSObject> builtCyclicList;
    QList<CGXDLMSObject> builtUserList;
    WrittenCaptureList writtenLists[2];
    // Put into each capture list before a read; the meter's answer replaces it, so a list that
    // still holds it was not read.
    CGXDLMSObject unreadMarker;
    std::unique_ptr<CGXDLMSCaptureObject> unreadMarkerDescriptor;
    bool readListBuilt = false;
    bool listRead[2] = {false, false};
};
