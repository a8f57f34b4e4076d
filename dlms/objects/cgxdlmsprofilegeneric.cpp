/*
 * Keeps a load profile: capture columns made of object and descriptor pairs, a buffer of rows, and
 * the period, sort and entry counters. A column may point at a caller's object (AddCaptureObject)
 * or at an object the profile owns (StoreCaptureObjects). captureObjects holds only raw pointers
 * into the owned lists, so copies must remap them. Storing a buffer needs the columns first:
 * PlanColumns works out each column's handling once, then StoreCell converts each cell. Reading
 * the buffer encodes stored date-times back into octet strings.
 */
#include "dlms/objects/cgxdlmsprofilegeneric.h"

#include "dlms/codec/errorcodes.h"
#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsdemandregister.h"
#include "dlms/objects/cgxdlmsobjectfactory.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "dlms/objects/objectcodec.h"

#include <ctime>
#include <map>

using namespace dlms::objects;

namespace {

const int kInvalid = DLMS_ERROR_CODE_INVALID_PARAMETER;

// Only these class and attribute pairs have octet-string cells decoded as date-times; any other
// column keeps its octet strings as they arrive.
bool IsDateTimeColumn(int type, int attribute)
{
    switch (type) {
    case DLMS_OBJECT_TYPE_CLOCK: return attribute == 2 || attribute == 5 || attribute == 6;
    case DLMS_OBJECT_TYPE_EXTENDED_REGISTER: return attribute == 5;
    case DLMS_OBJECT_TYPE_DEMAND_REGISTER: return attribute == 6 || attribute == 7;
    default: return false;
    }
}

// The standard's "Unix time" Data object (IEC 62056-6-1, 0.0.1.1.0.255).
const std::array<unsigned char, 6> kUnixTime{0, 0, 1, 1, 0, 255};

} // namespace

CGXDLMSProfileGeneric::CGXDLMSProfileGeneric() : CGXDLMSProfileGeneric(std::string())
{
}

CGXDLMSProfileGeneric::CGXDLMSProfileGeneric(const std::string& logicalName)
    : CGXDLMSObject(DLMS_OBJECT_TYPE_PROFILE_GENERIC, logicalName, 1)
{
    // Sort object defaults to an all-zero capture definition: class 0, zero name, attribute 0 and
    // data index 0.
    sortObject = Structure({CGXDLMSVariant(static_cast<unsigned short>(0)), Octets(std::array<unsigned char, 6>{}),
                            CGXDLMSVariant(static_cast<signed char>(0)), CGXDLMSVariant(static_cast<unsigned short>(0))});
}

// The base part is copied by its own constructor. CopyFrom then rebuilds the owned columns, so the
// copy never points into the objects of other.
CGXDLMSProfileGeneric::CGXDLMSProfileGeneric(const CGXDLMSProfileGeneric& other) : CGXDLMSObject(other)
{
    CopyFrom(other);
}

CGXDLMSProfileGeneric& CGXDLMSProfileGeneric::operator=(const CGXDLMSProfileGeneric& other)
{
    if (this != &other) {
        CGXDLMSObject::operator=(other);
        CopyFrom(other);
    }
    return *this;
}

CGXDLMSProfileGeneric::~CGXDLMSProfileGeneric() = default;

void CGXDLMSProfileGeneric::CopyFrom(const CGXDLMSProfileGeneric& other)
{
    // Clones are built in locals and replace the members only at the end, so the containers of
    // other are read unchanged throughout.
    std::vector<std::unique_ptr<CGXDLMSObject>> objects;
    std::vector<std::unique_ptr<CGXDLMSCaptureObject>> descriptors;
    std::map<const CGXDLMSObject*, CGXDLMSObject*> objectMap;
    std::map<const CGXDLMSCaptureObject*, CGXDLMSCaptureObject*> descriptorMap;
    for (const auto& owned : other.ownedObjects) {
        objects.push_back(owned->Clone());
        objectMap[owned.get()] = objects.back().get();
    }
    for (const auto& owned : other.ownedDescriptors) {
        descriptors.push_back(std::make_unique<CGXDLMSCaptureObject>(*owned));
        descriptorMap[owned.get()] = descriptors.back().get();
    }
    CaptureObjects pairs;
    // A column pointer that other owned is mapped to its clone; a pointer other did not own is
    // shared as is. A column built by StoreCaptureObjects therefore points into the new
    // ownedObjects, while an AddCaptureObject column still points to the caller's object.
    for (const auto& pair : other.captureObjects) {
        auto object = objectMap.find(pair.first);
        auto descriptor = descriptorMap.find(pair.second);
        pairs.emplace_back(object != objectMap.end() ? object->second : pair.first,
                           descriptor != descriptorMap.end() ? descriptor->second : pair.second);
    }
    captureObjects = std::move(pairs);
    ownedObjects = std::move(objects);
    ownedDescriptors = std::move(descriptors);
    buffer = other.buffer;
    capturePeriod = other.capturePeriod;
    sortMethod = other.sortMethod;
    sortObject = other.sortObject;
    entriesInUse = other.entriesInUse;
    profileEntries = other.profileEntries;
}

std::unique_ptr<CGXDLMSObject> CGXDLMSProfileGeneric::Clone() const
{
    return std::make_unique<CGXDLMSProfileGeneric>(*this);
}

void CGXDLMSProfileGeneric::ClearBuffer()
{
    buffer.clear();
    // Entries in use counts stored rows, so it returns to 0 together with the buffer.
    entriesInUse = 0;
}

void CGXDLMSProfileGeneric::AddCaptureObject(CGXDLMSObject* object, int attributeIndex, int dataIndex)
{
    // The descriptor is owned by the profile, but the object stays the caller's. That object must
    // stay alive as long as this profile or any copy reads the column.
    ownedDescriptors.push_back(std::make_unique<CGXDLMSCaptureObject>(attributeIndex, dataIndex));
    captureObjects.emplace_back(object, ownedDescriptors.back().get());
}

int CGXDLMSProfileGeneric::GetAttributeCount() const
{
    return 8;
}

int CGXDLMSProfileGeneric::GetMethodCount() const
{
    return 2;
}

DLMS_DATA_TYPE CGXDLMSProfileGeneric::GetFixedDataType(int attribute) const
{
    switch (attribute) {
    case 2:
    case 3: return DLMS_DATA_TYPE_ARRAY;
    case 4:
    case 7:
    case 8: return DLMS_DATA_TYPE_UINT32;
    case 5: return DLMS_DATA_TYPE_ENUM;
    case 6: return DLMS_DATA_TYPE_STRUCTURE;
    default: return CGXDLMSObject::GetFixedDataType(attribute);
    }
}

int CGXDLMSProfileGeneric::GetValue(int attribute, CGXDLMSVariant& out, DATETIME_SKIPS dateTimeSkips)
{
    switch (attribute) {
    case 2: {
        std::vector<CGXDLMSVariant> rows;
        rows.reserve(buffer.size());
        for (const Row& row : buffer) {
            std::vector<CGXDLMSVariant> cells;
            cells.reserve(row.size());
            for (const CGXDLMSVariant& cell : row) {
                // Stored DATETIME cells go out as octet strings with the caller's skips OR-ed in;
                // every other cell is sent as stored. A Unix-time column therefore reads back as
                // an octet-string date-time, not as its original count of seconds.
                if (cell.vt == DLMS_DATA_TYPE_DATETIME)
                    cells.push_back(DateTimeOctets(cell.dateTime, dateTimeSkips));
                else
                    cells.push_back(cell);
            }
            rows.push_back(Structure(std::move(cells)));
        }
        out = Array(std::move(rows));
        return 0;
    }
    case 3: {
        std::vector<CGXDLMSVariant> entries;
        for (const auto& pair : captureObjects) {
            // A column with a missing object or descriptor makes the whole read fail rather than
            // skipping that column.
            if (pair.first == nullptr || pair.second == nullptr)
                return kInvalid;
            const CaptureDefinition definition{pair.first->GetObjectType(), pair.first->GetLogicalNameBytes(),
                                               pair.second->GetAttributeIndex(), pair.second->GetDataIndex()};
            entries.emplace_back();
            if (CaptureDefinitionValue(definition, entries.back()) != 0)
                return kInvalid;
        }
        out = Array(std::move(entries));
        return 0;
    }
    case 4: out = CGXDLMSVariant(static_cast<unsigned int>(capturePeriod)); return 0;
    case 5:
        // The range is rechecked before the byte cast.
        if (sortMethod < 0 || sortMethod > 255)
            return kInvalid;
        out = CGXDLMSVariant::Enum(static_cast<unsigned char>(sortMethod));
        return 0;
    case 6: out = sortObject; return 0;
    case 7: out = CGXDLMSVariant(static_cast<unsigned int>(entriesInUse)); return 0;
    case 8: out = CGXDLMSVariant(static_cast<unsigned int>(profileEntries)); return 0;
    default: return CGXDLMSObject::GetValue(attribute, out, dateTimeSkips);
    }
}

int CGXDLMSProfileGeneric::SetValue(int attribute, CGXDLMSVariant& in)
{
    int64_t number = 0;
    switch (attribute) {
    case 2: return StoreBuffer(in, false);
    case 3: return StoreCaptureObjects(in);
    case 4:
    case 7:
    case 8:
        // All three are double-long-unsigned, and the checked number fits uint32 exactly.
        if (ToInteger(in, 0, 0xFFFFFFFFLL, number) != 0)
            return kInvalid;
        (attribute == 4 ? capturePeriod : attribute == 7 ? entriesInUse : profileEntries) = static_cast<uint32_t>(number);
        return 0;
    case 5:
        if (ToInteger(in, 0, 255, number) != 0)
            return kInvalid;
        sortMethod = static_cast<int>(number);
        return 0;
    case 6: {
        CaptureDefinition definition;
        // Once the variant parses as a capture definition it is kept whole as received; the parsed
        // copy is discarded.
        if (ToCaptureDefinition(in, definition) != 0)
            return kInvalid;
        sortObject = in;
        return 0;
    }
    default: return CGXDLMSObject::SetValue(attribute, in);
    }
}

int CGXDLMSProfileGeneric::TakeValue(int attribute, CGXDLMSVariant& value)
{
    // Only the buffer can be consumed; every other attribute is copied through SetValue.
    return attribute == 2 ? StoreBuffer(value, true) : SetValue(attribute, value);
}

int CGXDLMSProfileGeneric::StoreCaptureObjects(const CGXDLMSVariant& value)
{
    if (value.vt != DLMS_DATA_TYPE_ARRAY)
        return kInvalid;
    // Every definition is parsed before anything changes, so one bad entry leaves both the columns
    // and the buffer as they were.
    std::vector<CaptureDefinition> entries(value.Arr.size());
    for (size_t i = 0; i < value.Arr.size(); ++i) {
        if (ToCaptureDefinition(value.Arr[i], entries[i]) != 0)
            return kInvalid;
    }
    // New columns make the old rows meaningless, so the buffer and its count are cleared. Columns
    // added through AddCaptureObject are dropped from the list as well.
    ClearBuffer();
    captureObjects.clear();
    ownedObjects.clear();
    ownedDescriptors.clear();
    for (const CaptureDefinition& entry : entries) {
        // Each column gets a fresh factory object carrying only the class id and name. A register
        // column's scaler is therefore the factory default of 0 until it is set on that object.
        ownedObjects.push_back(CGXDLMSObjectFactory::CreateObject(entry.classId));
        ownedObjects.back()->SetLogicalNameBytes(entry.logicalName);
        ownedDescriptors.push_back(std::make_unique<CGXDLMSCaptureObject>(entry.attributeIndex, entry.dataIndex));
        captureObjects.emplace_back(ownedObjects.back().get(), ownedDescriptors.back().get());
    }
    return 0;
}

// How the cells of one column are stored, worked out once per store rather than once per cell.
struct CGXDLMSProfileGeneric::ColumnPlan {
    bool known = false;           // the column has its object and descriptor
    bool dateTime = false;        // an octet-string date-time becomes a DATETIME
    bool fillsNullClock = false;  // a null clock cell is the previous row's time plus the capture period
    bool unixTime = false;        // a double-long-unsigned Unix time becomes a DATETIME
    int scaler = 0;               // register columns: the value times 10^scaler
};

std::vector<CGXDLMSProfileGeneric::ColumnPlan> CGXDLMSProfileGeneric::PlanColumns() const
{
    std::vector<ColumnPlan> plans(captureObjects.size());
    for (size_t c = 0; c < captureObjects.size(); ++c) {
        CGXDLMSObject* object = captureObjects[c].first;
        const CGXDLMSCaptureObject* descriptor = captureObjects[c].second;
        ColumnPlan& plan = plans[c];
        // Such a column stays unknown, and its cells are stored untouched.
        if (object == nullptr || descriptor == nullptr)
            continue;
        plan.known = true;
        const int type = object->GetObjectType();
        const int attribute = descriptor->GetAttributeIndex();
        plan.dateTime = IsDateTimeColumn(type, attribute);
        // Only the clock's time attribute takes part in filling null cells.
        plan.fillsNullClock = type == DLMS_OBJECT_TYPE_CLOCK && attribute == 2;
        // Unix-time conversion applies only when the Data object's name equals kUnixTime exactly.
        plan.unixTime = type == DLMS_OBJECT_TYPE_DATA && attribute == 2 && object->GetLogicalNameBytes() == kUnixTime;
        // The scaler is read from the column's own object. A plain base object that merely carries
        // a register class id fails the cast and leaves the scaler at 0.
        if ((type == DLMS_OBJECT_TYPE_REGISTER || type == DLMS_OBJECT_TYPE_EXTENDED_REGISTER) && attribute == 2) {
            if (auto* reg = dynamic_cast<CGXDLMSRegister*>(object))
                plan.scaler = reg->GetScalerExponent();
        } else if (type == DLMS_OBJECT_TYPE_DEMAND_REGISTER && (attribute == 2 || attribute == 3)) {
            if (auto* demand = dynamic_cast<CGXDLMSDemandRegister*>(object))
                plan.scaler = demand->GetScalerExponent();
        }
    }
    return plans;
}

// Turns a received cell into its stored form in place; previous is the same column's cell of the
// row before, or null.
void CGXDLMSProfileGeneric::StoreCell(const ColumnPlan& plan, const CGXDLMSVariant* previous,
                                      CGXDLMSVariant& cell) const
{
    if (!plan.known)
        return;
    if (plan.dateTime && cell.vt == DLMS_DATA_TYPE_OCTET_STRING) {
        // Every field not specified: a cheap start that the decoder overwrites.
        CGXDateTime time(-1, -1, -1, -1, -1, -1, -1);
        // If decoding fails, the octet string falls through to the rules below, none of which
        // match it for a date-time column, so it stays unchanged.
        if (ToDateTime(cell, time) == 0) {
            cell = CGXDLMSVariant(time);
            return;
        }
    }
    // With capture period 900 and a previous time of 10:00:00, a null cell becomes 10:15:00. That
    // filled cell is the previous time for the next row, so a run of nulls keeps stepping forward.
    // With no previous date-time, or with period 0, the null stays.
    if (plan.fillsNullClock && cell.vt == DLMS_DATA_TYPE_NONE && capturePeriod != 0 && previous != nullptr
        && previous->vt == DLMS_DATA_TYPE_DATETIME) {
        CGXDateTime next = previous->dateTime;
        CGXDLMSClock::AddSeconds(next, capturePeriod);
        cell = CGXDLMSVariant(next);
    } else if (plan.unixTime && cell.vt == DLMS_DATA_TYPE_UINT32) {
        // The 32-bit count of seconds becomes a date-time through the time_t constructor; a cell
        // of any other type is kept.
        cell = CGXDLMSVariant(CGXDateTime(static_cast<time_t>(cell.ulVal)));
    } else if (plan.scaler != 0 && cell.IsNumber()) {
        // Scaler -2 turns 12345 into 123.45; a non-number such as a null cell is kept.
        cell = CGXDLMSVariant(Scale(cell.ToDouble(), plan.scaler));
    }
}

int CGXDLMSProfileGeneric::StoreBuffer(CGXDLMSVariant& value, bool consume)
{
    // Without columns a row's width cannot be checked, so the buffer can only be set after the
    // capture objects.
    if (captureObjects.empty())
        return kInvalid;
    if (value.vt != DLMS_DATA_TYPE_ARRAY)
        return kInvalid;
    const size_t columns = captureObjects.size();
    for (const CGXDLMSVariant& row : value.Arr) {
        // Every row is checked before any is stored, so one row of the wrong width leaves the
        // buffer untouched.
        if ((row.vt != DLMS_DATA_TYPE_STRUCTURE && row.vt != DLMS_DATA_TYPE_ARRAY) || row.Arr.size() != columns)
            return kInvalid;
    }
    const std::vector<ColumnPlan> plans = PlanColumns();
    // Rows are appended rather than replacing the old ones, so a second store adds to the existing
    // buffer and count.
    const size_t first = buffer.size();
    buffer.reserve(first + value.Arr.size());
    // The last known time of each column, for null clock cells (IEC 62056-6-2 profile compression).
    const Row* previous = !buffer.empty() && buffer.back().size() == columns ? &buffer.back() : nullptr;
    // The last stored row seeds previous only when its width matches, so rows appended later
    // continue the time chain from the earlier batch.
    for (CGXDLMSVariant& source : value.Arr) {
        // A value the caller gives up is stored in place: its rows become the buffer's rows.
        if (consume)
            buffer.push_back(std::move(source.Arr.get()));
        else
            buffer.push_back(source.Arr.get());
        // StoreCell rewrites the cells of the buffer's own row, never the caller's row unless that
        // row was moved in.
        Row& row = buffer.back();
        for (size_t c = 0; c < columns; ++c)
            StoreCell(plans[c], previous != nullptr ? &(*previous)[c] : nullptr, row[c]);
        // previous points into buffer; the reserve above keeps that pointer valid while later rows
        // are pushed.
        previous = &row;
    }
    // After the moves the rows of value are empty shells, so value is cleared rather than left
    // half used.
    if (consume)
        value.Clear();
    // With 10 rows already stored and 5 received, entries in use grows by 5, whatever value it
    // held before.
    entriesInUse += static_cast<uint32_t>(buffer.size() - first);
    return 0;
}

int CGXDLMSProfileGeneric::Invoke(int method, CGXDLMSVariant& parameter)
{
    if (method != 1)
        return CGXDLMSObject::Invoke(method, parameter);
    // Method 1 resets the buffer and entries in use. Any other number, 2 included, goes to the
    // base and gets NOT_IMPLEMENTED.
    ClearBuffer();
    return 0;
}
