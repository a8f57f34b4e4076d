#include "sim/metermodel.h"

#include "sim/calendarrules.h"
#include "sim/logtrim.h"

#include <QJsonArray>

#include <cmath>

namespace {

QString faultKey(const QString& logicalName, int index, int client)
{
    return QStringLiteral("%1/%2/%3").arg(logicalName).arg(index).arg(client);
}

bool isDateBytes(const AxdrValue& value)
{
    return value.tag() == AxdrValue::DateTime
        || (value.tag() == AxdrValue::OctetString && value.toBytes().size() == 12);
}

int jsonInt(const QJsonValue& value)
{
    return value.isString() ? value.toString().toInt() : value.toInt();
}

int scalerOf(const ObjectDescription& entry)
{
    const AxdrValue scalerUnit = entry.attributes.value(entry.classId == 5 ? 4 : 3);
    if (scalerUnit.tag() != AxdrValue::Structure || scalerUnit.items().isEmpty())
        return 0;
    return int(scalerUnit.items().first().toInteger());
}

// A profile captures a register's value as the register holds it, so an instant column takes the
// scaler and the type of its register: a file that changes a register cannot leave its profile
// columns in another scale.
QJsonObject capturedAsHeld(QJsonObject profile, const MeterDescription& meter)
{
    QJsonArray columns;
    for (const QJsonValue& value : profile.value("columns").toArray()) {
        QJsonObject column = value.toObject();
        const ObjectDescription* source = meter.find(column.value("ln").toString());
        if (source && (source->classId == 3 || source->classId == 4) && source->attributes.contains(3)
            && column.value("gen").toString() == QLatin1String("instant")) {
            column.insert("scale", scalerOf(*source));
            const QString type = source->attributes.contains(2)
                                     ? AxdrValue::nameOfTag(source->attributes.value(2).tag())
                                     : QString();
            if (!type.isEmpty())
                column.insert("type", type);
        }
        columns.append(column);
    }
    profile.insert("columns", columns);
    return profile;
}

AxdrValue asStoredType(const AxdrValue& stored, double value)
{
    const AxdrValue::Tag tag = stored.isNull() ? AxdrValue::UInt32 : stored.tag();
    if (tag == AxdrValue::Float32 || tag == AxdrValue::Float64)
        return AxdrValue::real(tag, value);
    qint64 raw = qint64(std::llround(value));
    if (tag == AxdrValue::UInt32)
        raw = qint64(quint32(raw));
    else if (tag == AxdrValue::UInt16)
        raw = qint64(quint16(raw));
    return AxdrValue::integer(tag, raw);
}

}

MeterModel::MeterModel(const MeterDescription& description, const QDateTime& clockStart)
    : meter(description),
      meterClock(clockStart),
      loadModel(quint32(description.intParameter(QStringLiteral("noiseKey"), 1)),
                description.intParameter(QStringLiteral("phases"), 1),
                description.intParameter(QStringLiteral("tariffs"), 4))
{
    for (const ObjectDescription& entry : meter.objects()) {
        ObjectState state;
        state.entry = entry;
        if (entry.behaviour.contains("profile"))
            state.profile.reset(
                new ProfileGenerator(capturedAsHeld(entry.behaviour.value("profile").toObject(), meter), &loadModel));
        state.activationCheckedAt = meterClock.now();
        indexByName.insert(entry.logicalName, objects.size());
        objects << state;
    }
}

bool MeterModel::hasObject(const QString& logicalName) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return indexByName.contains(logicalName);
}

QByteArray MeterModel::secret(const QString& logicalName) const
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto it = indexByName.constFind(logicalName);
    if (it == indexByName.constEnd())
        return QByteArray();
    return objects[*it].entry.attributes.value(7).toBytes();
}

QString MeterModel::faultKeyFor(int client, const QString& logicalName, int index, int operation) const
{
    // The most particular fault wins: this attribute for this client, then for all, then the object.
    for (const QString& key : {faultKey(logicalName, index, client), faultKey(logicalName, index, 0),
                               faultKey(logicalName, 0, client), faultKey(logicalName, 0, 0)}) {
        const auto it = faults.constFind(key);
        if (it != faults.constEnd() && (operation < 0 || it->operation < 0 || it->operation == operation))
            return key;
    }
    return QString();
}

const ObjectFault* MeterModel::findFault(int client, const QString& logicalName, int index, int operation) const
{
    const auto it = faults.constFind(faultKeyFor(client, logicalName, index, operation));
    return it == faults.constEnd() ? nullptr : &*it;
}

ObjectFault MeterModel::faultFor(int client, const QString& logicalName, int index, int operation) const
{
    std::lock_guard<std::mutex> lock(mutex);
    const ObjectFault* fault = findFault(client, logicalName, index, operation);
    return fault ? *fault : ObjectFault();
}

int MeterModel::checkedFault(int client, const QString& logicalName, int index, int operation)
{
    const auto it = faults.find(faultKeyFor(client, logicalName, index, operation));
    // A write carried out anyway answers its result only once it is done.
    if (it == faults.end() || (operation == Write && (it->servedAnyway || !it->storedInstead.isNull())))
        return Success;
    const int result = it->result;
    // A request it answers is checked once, at its access; the fault goes once its count is answered.
    if (result != Success && it->times > 0 && --it->times == 0)
        faults.erase(it);
    return result;
}

void MeterModel::setFault(const QString& logicalName, int index, int client, const ObjectFault& fault)
{
    std::lock_guard<std::mutex> lock(mutex);
    faults.insert(faultKey(logicalName, index, client), fault);
}

void MeterModel::clearFaults()
{
    std::lock_guard<std::mutex> lock(mutex);
    faults.clear();
}

void MeterModel::setKeepsActivationTime(bool keeps)
{
    std::lock_guard<std::mutex> lock(mutex);
    keepsActivationTime = keeps;
}

void MeterModel::setActsOnlyOnCrossing(bool crossing)
{
    std::lock_guard<std::mutex> lock(mutex);
    actsOnlyOnCrossing = crossing;
}

QVector<RequestRecord> MeterModel::requests() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return requestLog;
}

void MeterModel::clearRequests()
{
    std::lock_guard<std::mutex> lock(mutex);
    requestLog.clear();
}

void MeterModel::log(RequestRecord::Service service, int client, int classId, const QString& logicalName,
                     int index, int selector, const AxdrValue* value, int result)
{
    RequestRecord record;
    record.service = service;
    record.client = client;
    record.classId = classId;
    record.logicalName = logicalName;
    record.index = index;
    record.selector = selector;
    record.result = result;
    record.at = std::chrono::steady_clock::now();
    if (value) {
        record.valueTag = value->tag();
        record.raw = value->encode();
    }
    requestLog << record;
    trimLog(requestLog);
    if (observer)
        observer(record);
}

void MeterModel::setObserver(std::function<void(const RequestRecord&)> callback)
{
    std::lock_guard<std::mutex> lock(mutex);
    observer = std::move(callback);
}

const MeterModel::ObjectState* MeterModel::findLocked(const QString& logicalName) const
{
    const auto it = indexByName.constFind(logicalName);
    return it == indexByName.constEnd() ? nullptr : &objects[*it];
}

int MeterModel::classOf(const QString& logicalName) const
{
    std::lock_guard<std::mutex> lock(mutex);
    const ObjectState* object = findLocked(logicalName);
    return object ? object->entry.classId : 0;
}

int MeterModel::allowed(const ObjectState& object, int client, Operation operation, int index)
{
    const int fault = checkedFault(client, object.entry.logicalName, index, operation);
    if (fault != Success)
        return fault;
    if (object.entry.unavailable)
        return ObjectUnavailable;
    const bool granted = operation == Read ? object.entry.mayRead(client, index)
        : operation == Write ? object.entry.mayWrite(client, index) : object.entry.mayInvoke(client, index);
    return granted ? Success : ReadWriteDenied;
}

int MeterModel::access(int client, const QString& logicalName, Operation operation, int index)
{
    std::lock_guard<std::mutex> lock(mutex);
    const ObjectState* object = findLocked(logicalName);
    return object ? allowed(*object, client, operation, index) : ObjectUndefined;
}

int MeterModel::get(int client, int classId, const QString& logicalName, int attribute, AxdrValue& value)
{
    std::lock_guard<std::mutex> lock(mutex);
    const ObjectState* found = findLocked(logicalName);
    int result = ObjectUndefined;
    if (found && found->entry.classId == classId) {
        ObjectState& object = objects[indexByName.value(logicalName)];
        result = allowed(object, client, Read, attribute);
        if (result == Success)
            result = read(object, attribute, value);
    }
    if (result != Success)
        value = AxdrValue();
    log(RequestRecord::Get, client, classId, logicalName, attribute, 0, nullptr, result);
    return result;
}

int MeterModel::set(int client, int classId, const QString& logicalName, int attribute, const AxdrValue& value)
{
    std::lock_guard<std::mutex> lock(mutex);
    const ObjectState* found = findLocked(logicalName);
    int result = ObjectUndefined;
    if (found && found->entry.classId == classId) {
        ObjectState& object = objects[indexByName.value(logicalName)];
        result = allowed(object, client, Write, attribute);
        const ObjectFault* fault = findFault(client, logicalName, attribute, Write);
        if (result == Success)
            result = write(object, attribute, fault && !fault->storedInstead.isNull() ? fault->storedInstead : value);
        if (result == Success && fault && fault->servedAnyway)
            result = fault->result;
    }
    log(RequestRecord::Set, client, classId, logicalName, attribute, 0, &value, result);
    return result;
}

int MeterModel::action(int client, int classId, const QString& logicalName, int method,
                       const AxdrValue& parameter, AxdrValue& returned)
{
    std::lock_guard<std::mutex> lock(mutex);
    const ObjectState* found = findLocked(logicalName);
    int result = ObjectUndefined;
    if (found && found->entry.classId == classId) {
        ObjectState& object = objects[indexByName.value(logicalName)];
        result = allowed(object, client, Invoke, method);
        if (result == Success)
            result = invoke(object, method, parameter, returned);
        const ObjectFault* fault = findFault(client, logicalName, method, Invoke);
        if (result == Success && fault && !fault->returned.isNull())
            returned = fault->returned;
    }
    log(RequestRecord::Action, client, classId, logicalName, method, 0, &parameter, result);
    return result;
}

int MeterModel::rowsByRange(int client, const QString& logicalName, const QDateTime& from, const QDateTime& to,
                            QVector<AxdrValue>& rows)
{
    std::lock_guard<std::mutex> lock(mutex);
    const ObjectState* object = findLocked(logicalName);
    int result = object && object->profile ? allowed(*object, client, Read, 2) : int(ObjectUndefined);
    if (result == Success)
        rows = rowValues(*object, object->profile->rowsInRange(from, to, meterClock.now(), object->clearedAt));
    log(RequestRecord::Get, client, 7, logicalName, 2, 1, nullptr, result);
    return result;
}

int MeterModel::rowsByEntry(int client, const QString& logicalName, quint32 fromEntry, quint32 toEntry,
                            QVector<AxdrValue>& rows)
{
    std::lock_guard<std::mutex> lock(mutex);
    const ObjectState* object = findLocked(logicalName);
    int result = object && object->profile ? allowed(*object, client, Read, 2) : int(ObjectUndefined);
    if (result == Success) {
        const QVector<ProfileGenerator::Row> all = object->profile->allRows(meterClock.now(), object->clearedAt);
        const int first = int(qMax<quint32>(1, fromEntry));
        const int last = toEntry == 0 ? all.size() : int(qMin<quint32>(quint32(all.size()), toEntry));
        rows = rowValues(*object, first <= last ? all.mid(first - 1, last - first + 1)
                                                : QVector<ProfileGenerator::Row>());
    }
    log(RequestRecord::Get, client, 7, logicalName, 2, 2, nullptr, result);
    return result;
}

QVector<AxdrValue> MeterModel::rowValues(const ObjectState& object, const QVector<ProfileGenerator::Row>& rows) const
{
    QVector<AxdrValue> values;
    values.reserve(rows.size());
    for (const ProfileGenerator::Row& row : rows)
        values << object.profile->rowValue(row, {});
    // A meter that drops a cell: the client must cope with a short row.
    if (!values.isEmpty() && !values.first().items().isEmpty()) {
        for (const QString& key : faults.keys()) {
            if (key.startsWith(object.entry.logicalName + QLatin1Char('/')) && faults.value(key).wrongCellCount) {
                values.first().items().removeLast();
                break;
            }
        }
    }
    return values;
}

AxdrValue MeterModel::behaviourValue(const ObjectState& object, int attribute) const
{
    const ObjectDescription& entry = object.entry;
    const QDateTime now = meterClock.now();
    const bool valueAttribute = attribute == 2 || (entry.classId == 5 && attribute == 3);
    if (entry.classId == 8 && attribute == 2)
        return AxdrValue::dateTime(now);
    if (entry.classId == 4 && attribute == 5)
        return AxdrValue::dateTime(now);
    if (!valueAttribute)
        return AxdrValue();
    const double unit = std::pow(10.0, scalerOf(entry));
    if (entry.behaviour.contains("energy")) {
        const QJsonObject energy = entry.behaviour.value("energy").toObject();
        const int tariff = jsonInt(energy.value("tariff"));
        return asStoredType(entry.attributes.value(attribute),
                            double(loadModel.energy(energy.value("q").toString(), tariff, now)) / unit);
    }
    if (entry.behaviour.contains("instant")) {
        const QJsonObject instant = entry.behaviour.value("instant").toObject();
        return asStoredType(entry.attributes.value(attribute),
                            loadModel.instant(instant.value("q").toString(), jsonInt(instant.value("phase")), now) / unit);
    }
    return AxdrValue();
}

AxdrValue MeterModel::objectList() const
{
    QVector<AxdrValue> entries;
    for (const ObjectState& object : objects) {
        const AxdrValue rights = AxdrValue::list(AxdrValue::Structure,
            {AxdrValue::list(AxdrValue::Array, {}), AxdrValue::list(AxdrValue::Array, {})});
        entries << AxdrValue::list(AxdrValue::Structure,
            {AxdrValue::integer(AxdrValue::UInt16, object.entry.classId),
             AxdrValue::integer(AxdrValue::UInt8, object.entry.version),
             AxdrValue::logicalName(object.entry.logicalName), rights});
    }
    return AxdrValue::list(AxdrValue::Array, entries);
}

int MeterModel::read(ObjectState& object, int attribute, AxdrValue& value)
{
    const ObjectDescription& entry = object.entry;
    if (entry.classId == 7 && object.profile) {
        const ProfileGenerator& profile = *object.profile;
        switch (attribute) {
        case 2:
            value = AxdrValue::list(AxdrValue::Array,
                                    rowValues(object, profile.allRows(meterClock.now(), object.clearedAt)));
            return Success;
        case 3:
            value = entry.attributes.contains(3) ? entry.attributes.value(3) : profile.captureObjects();
            return Success;
        case 4:
            value = entry.attributes.contains(4) ? entry.attributes.value(4)
                                                : AxdrValue::integer(AxdrValue::UInt32, profile.capturePeriod());
            return Success;
        case 5:
            value = AxdrValue::integer(AxdrValue::Enum, 1);
            return Success;
        case 6: {
            const auto& columns = profile.columns();
            value = columns.isEmpty() ? AxdrValue::list(AxdrValue::Structure,
                {AxdrValue::integer(AxdrValue::UInt16, 0), AxdrValue::logicalName("0.0.0.0.0.0"),
                 AxdrValue::integer(AxdrValue::Int8, 0), AxdrValue::integer(AxdrValue::UInt16, 0)})
                : profile.captureObjects().items().first();
            return Success;
        }
        case 7:
            value = AxdrValue::integer(AxdrValue::UInt32,
                                       profile.allRows(meterClock.now(), object.clearedAt).size());
            return Success;
        case 8:
            value = AxdrValue::integer(AxdrValue::UInt32, profile.profileEntries());
            return Success;
        default:
            break;
        }
    }
    if (entry.classId == 20)
        activateDueCalendar(object);
    if (entry.classId == 15 && attribute == 2) {
        value = objectList();
        return Success;
    }
    const AxdrValue running = behaviourValue(object, attribute);
    if (!running.isNull()) {
        value = running;
        return Success;
    }
    if (!entry.attributes.contains(attribute))
        return ObjectUndefined;
    value = entry.attributes.value(attribute);
    return Success;
}

// The passive calendar becomes active once its activation time has come, whenever the meter is
// asked next: to a client, the same as at that moment. The time then reads as "not specified",
// which is also how a client switches the trigger off, unless the meter keeps it.
void MeterModel::activateDueCalendar(ObjectState& object)
{
    ObjectDescription& entry = object.entry;
    const QDateTime due = AxdrValue::dateTimeFromBytes(entry.attributes.value(10).toBytes());
    const QDateTime now = meterClock.now();
    const QDateTime checkedBefore = object.activationCheckedAt;
    object.activationCheckedAt = now;
    if (object.activationDone || !due.isValid() || due > now)
        return;
    if (actsOnlyOnCrossing && due <= checkedBefore)
        return;
    for (int a = 2; a <= 5; ++a) {
        if (entry.attributes.contains(a + 4))
            entry.attributes.insert(a, entry.attributes.value(a + 4));
    }
    if (keepsActivationTime)
        object.activationDone = true;
    else
        entry.attributes.insert(10, AxdrValue::bytes(AxdrValue::OctetString,
                                                    QByteArray::fromHex("FFFFFFFFFFFFFFFFFF8000FF")));
}

int MeterModel::write(ObjectState& object, int attribute, const AxdrValue& value)
{
    ObjectDescription& entry = object.entry;
    const bool known = entry.attributes.contains(attribute) || !behaviourValue(object, attribute).isNull()
        || (entry.classId == 7 && attribute >= 2 && attribute <= 8);
    if (!known)
        return ObjectUndefined;
    const AxdrValue stored = entry.attributes.value(attribute);
    const bool dates = isDateBytes(stored) && isDateBytes(value);
    if (!stored.isNull() && stored.tag() != value.tag() && !dates)
        return TypeUnmatched;
    if (const int refused = calendarrules::checkWrite(entry.classId, attribute, value))
        return refused;
    // A passive calendar due before this write was made active when its time came.
    if (entry.classId == 20)
        activateDueCalendar(object);
    if (entry.classId == 8 && attribute == 2) {
        if (!isDateBytes(value))
            return TypeUnmatched;
        const QDateTime time = AxdrValue::dateTimeFromBytes(value.toBytes());
        if (!time.isValid())
            return OtherReason;
        meterClock.set(time);
        return Success;
    }
    entry.attributes.insert(attribute, value);
    if (entry.classId == 20 && attribute == 10)
        object.activationDone = false;
    // The limiter acts on its normal threshold at once.
    if (entry.classId == 71 && attribute == 4)
        entry.attributes.insert(3, value);
    return Success;
}

int MeterModel::invoke(ObjectState& object, int method, const AxdrValue& parameter, AxdrValue& returned)
{
    Q_UNUSED(returned);
    ObjectDescription& entry = object.entry;
    switch (entry.classId) {
    case 8:
        if (method == 6) {
            if (!parameter.isNumber() || parameter.toInteger() < -900 || parameter.toInteger() > 900)
                return OtherReason;
            meterClock.shift(int(parameter.toInteger()));
        }
        return Success;
    case 7:
        if (method == 1)
            object.clearedAt = meterClock.now();
        return Success;
    case 70: {
        const int mode = int(entry.attributes.value(4).toInteger());
        // Mode 0: the relay stays connected whatever is asked.
        if (mode == 0)
            return method == 1 ? int(TemporaryFailure) : int(Success);
        if (method == 1) {
            entry.attributes.insert(2, AxdrValue::integer(AxdrValue::Boolean, 0));
            entry.attributes.insert(3, AxdrValue::integer(AxdrValue::Enum, 0));
        } else if (method == 2) {
            // Blue Book: modes 2 and 4 wait for the customer; the others close the relay at once.
            const bool waits = mode == 2 || mode == 4;
            entry.attributes.insert(2, AxdrValue::integer(AxdrValue::Boolean, waits ? 0 : 1));
            entry.attributes.insert(3, AxdrValue::integer(AxdrValue::Enum, waits ? 2 : 1));
        }
        return Success;
    }
    case 20:
        activateDueCalendar(object);
        if (method == 1) {
            for (int a = 2; a <= 5; ++a) {
                if (entry.attributes.contains(a + 4))
                    entry.attributes.insert(a, entry.attributes.value(a + 4));
            }
        }
        return Success;
    default:
        return Success;
    }
}
