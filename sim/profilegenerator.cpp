/*
 * Generates profile rows and cells on demand from a JSON profile description and a LoadModel,
 * storing no rows. The constructor reads kind, period, depth and columns and folds the column
 * names, kind and period into a salt. rowsInRange picks row times and keys for the requested
 * window. cell() turns each row and column into an A-XDR value seeded by the load model's noise
 * key, the salt, the column index and the row key, so the same description, model and clock give
 * the same rows on every read.
 */
#include "sim/profilegenerator.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

quint32 textKey(const QString& text)
{
    // Folds each UTF-16 unit into a 32-bit key by xor then multiply, so different names give
    // different salts.
    quint32 key = 2166136261u;
    for (QChar c : text)
        key = (key ^ c.unicode()) * 16777619u;
    return key;
}

qint64 floorDiv(qint64 a, qint64 b)
{
    // Rounds toward minus infinity for positive b: floorDiv(-1, 1800) is -1 where plain division
    // gives 0, so times before the epoch stay on the same grid.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int jsonInt(const QJsonValue& value, int fallback = 0)
{
    // Accepts numbers written as JSON strings; a non-numeric string gives 0, not the fallback.
    if (value.isString())
        return value.toString().toInt();
    return value.isDouble() ? value.toInt() : fallback;
}

AxdrValue typedNumber(const QString& typeName, AxdrValue::Tag fallback, qint64 value)
{
    // The fallback stands unless tagFromName sets a tag for the given name.
    AxdrValue::Tag tag = fallback;
    AxdrValue::tagFromName(typeName, tag);
    if (tag == AxdrValue::Float32 || tag == AxdrValue::Float64)
        return AxdrValue::real(tag, double(value));
    // Unsigned cells keep a negative quantity's two's complement, as the meters send it.
    if (tag == AxdrValue::UInt32)
        value = qint64(quint32(value));
    else if (tag == AxdrValue::UInt16)
        value = qint64(quint16(value));
    else if (tag == AxdrValue::UInt8)
        value = qint64(quint8(value));
    // Signed types keep the value as is; by the casts above, a UInt16 cell for -5 holds 65531.
    return AxdrValue::integer(tag, value);
}

}

ProfileGenerator::ProfileGenerator(const QJsonObject& profile, const LoadModel* loadModel)
    : load(loadModel)
{
    kind = profile.value("kind").toString(QStringLiteral("periodic"));
    // Missing values fall back to a 1800-second period, depth 1 and two events a day; the clamps
    // keep period at least 1, so dividing by it is defined, and keep depth and perDay
    // non-negative.
    period = qMax(1, jsonInt(profile.value("period"), 1800));
    depth = qMax(0, jsonInt(profile.value("depth"), 1));
    perDay = qMax(0, jsonInt(profile.value("perDay"), 2));
    unordered = profile.value("unordered").toBool();
    for (const QJsonValue& code : profile.value("codes").toArray())
        codes << jsonInt(code);
    for (const QJsonValue& bit : profile.value("bits").toArray())
        bits << jsonInt(bit);
    for (const QJsonValue& item : profile.value("columns").toArray()) {
        const QJsonObject entry = item.toObject();
        Column column;
        column.classId = jsonInt(entry.value("class"), 3);
        column.logicalName = entry.value("ln").toString();
        column.attribute = jsonInt(entry.value("attribute"), 2);
        column.dataIndex = jsonInt(entry.value("dataIndex"), 0);
        column.entry = entry;
        columnList << column;
        // The salt depends on column order and names, plus kind and period below, so profiles with
        // different layouts draw different pseudo-random values.
        salt = salt * 31 + textKey(column.logicalName);
    }
    salt ^= textKey(kind) + quint32(period);
}

AxdrValue ProfileGenerator::captureObjects() const
{
    QVector<AxdrValue> items;
    for (const Column& column : columnList) {
        // One structure per column, in column order: class id, logical name, attribute and data
        // index.
        items << AxdrValue::list(AxdrValue::Structure,
            {AxdrValue::integer(AxdrValue::UInt16, column.classId), AxdrValue::logicalName(column.logicalName),
             AxdrValue::integer(AxdrValue::Int8, column.attribute),
             AxdrValue::integer(AxdrValue::UInt16, column.dataIndex)});
    }
    return AxdrValue::list(AxdrValue::Array, items);
}

int ProfileGenerator::capturePeriod() const
{
    // Monthly and event profiles report a capture period of 0.
    if (kind == QLatin1String("periodic"))
        return period;
    return 0;
}

QVector<ProfileGenerator::Row> ProfileGenerator::eventsOfDay(qint64 day) const
{
    QVector<Row> rows;
    if (perDay == 0)
        return rows;
    // count runs from 0 to perDay inclusive; each event's second of day is drawn separately and
    // the times are then sorted.
    const int count = int(LoadModel::mix(load->noiseKey(), salt, quint32(day)) % quint32(perDay + 1));
    QVector<int> seconds;
    for (int k = 0; k < count; ++k)
        seconds << int(LoadModel::mix(load->noiseKey(), salt ^ quint32(k + 1), quint32(day)) % 86400u);
    std::sort(seconds.begin(), seconds.end());
    for (int k = 0; k < count; ++k) {
        Row row;
        row.time = LoadModel::fromWallSeconds(day * 86400 + seconds[k]);
        // 64 keys are reserved per day, so keys stay distinct across days while k is below 64.
        row.key = day * 64 + k;
        const quint32 pick = LoadModel::mix(load->noiseKey(), salt + 7, quint32(row.key));
        if (!bits.isEmpty()) {
            // A status word: mostly one condition on, sometimes all clear, so ends follow starts.
            row.code = (pick % 3 == 0) ? 0 : (1 << bits[int(pick / 3 % quint32(bits.size()))]);
        } else if (!codes.isEmpty()) {
            // With codes the pick indexes the list; with neither bits nor codes the code stays 0.
            row.code = codes[int(pick % quint32(codes.size()))];
        }
        rows << row;
    }
    // The newest row takes the time of the one before it, then the day's order is reversed so that
    // row comes first.
    if (unordered && rows.size() >= 2) {
        rows.last().time = rows[rows.size() - 2].time;
        std::reverse(rows.begin(), rows.end());
    }
    return rows;
}

QVector<ProfileGenerator::Row> ProfileGenerator::rowsInRange(const QDateTime& from, const QDateTime& to,
                                                             const QDateTime& now,
                                                             const QDateTime& clearedAt) const
{
    QVector<Row> rows;
    if (depth == 0)
        return rows;
    const qint64 nowWall = LoadModel::wallSeconds(now);
    // An open start is half the smallest qint64, so lo + period - 1 cannot overflow; an open end,
    // and any end, is capped at now.
    qint64 lo = from.isValid() ? LoadModel::wallSeconds(from) : std::numeric_limits<qint64>::min() / 2;
    qint64 hi = to.isValid() ? LoadModel::wallSeconds(to) : nowWall;
    hi = qMin(hi, nowWall);
    if (clearedAt.isValid())
        lo = qMax(lo, LoadModel::wallSeconds(clearedAt) + 1);
    if (kind == QLatin1String("periodic")) {
        // Row k falls at k * period wall seconds. For example, with period 1800, now at 10000 and
        // depth 3, last is 5 and first is 3; from 5000 gives a = ceil(5000/1800) = 3, so the rows
        // fall at 5400, 7200 and 9000.
        const qint64 last = floorDiv(nowWall, period);
        const qint64 first = last - depth + 1;
        const qint64 a = qMax(first, floorDiv(lo + period - 1, period));
        const qint64 b = qMin(last, floorDiv(hi, period));
        for (qint64 k = a; k <= b; ++k) {
            Row row;
            row.time = LoadModel::fromWallSeconds(k * period);
            row.key = k;
            rows << row;
        }
    } else if (kind == QLatin1String("monthly")) {
        const QDate nowDate = now.date();
        // Covers depth months back including the current one, oldest first; the key counts months,
        // so consecutive months differ by 1.
        for (int back = depth - 1; back >= 0; --back) {
            const QDate month = QDate(nowDate.year(), nowDate.month(), 1).addMonths(-back);
            const qint64 wall = LoadModel::wallSeconds(QDateTime(month, QTime(0, 0)));
            if (wall < lo || wall > hi)
                continue;
            Row row;
            row.time = QDateTime(month, QTime(0, 0), Qt::LocalTime);
            row.key = month.year() * 12 + month.month();
            rows << row;
        }
    } else {
        const qint64 lastDay = floorDiv(nowWall, 86400);
        // For journals depth counts days, not rows; each event is then checked against the exact
        // bounds.
        const qint64 firstDay = qMax(lastDay - depth + 1, floorDiv(lo, 86400));
        for (qint64 day = firstDay; day <= qMin(lastDay, floorDiv(hi, 86400)); ++day) {
            for (const Row& row : eventsOfDay(day)) {
                const qint64 wall = LoadModel::wallSeconds(row.time);
                if (wall >= lo && wall <= hi)
                    rows << row;
            }
        }
    }
    return rows;
}

QVector<ProfileGenerator::Row> ProfileGenerator::allRows(const QDateTime& now, const QDateTime& clearedAt) const
{
    // An invalid from means no lower bound beyond the depth and clearedAt.
    return rowsInRange(QDateTime(), now, now, clearedAt);
}

AxdrValue ProfileGenerator::cell(const Row& row, int index) const
{
    const QJsonObject& entry = columnList[index].entry;
    const QString gen = entry.value("gen").toString();
    const QString type = entry.value("type").toString();
    // The cell key mixes the column index and the row key, so each cell of a row draws its own
    // number and rereads give the same one.
    const quint32 cellKey = LoadModel::mix(load->noiseKey(), salt + quint32(index), quint32(row.key));
    if (gen == QLatin1String("clock"))
        return AxdrValue::dateTime(row.time);
    if (gen == QLatin1String("clock-before"))
        return AxdrValue::dateTime(row.time.addSecs(-qint64(60 + cellKey % 7200)));
    if (gen == QLatin1String("status")) {
        const int badEvery = qMax(2, jsonInt(entry.value("badEvery"), 47));
        // 0x80 for about one row in badEvery (at least 2, default 47), else 0x40 for about one in
        // 11, else 0.
        const int value = (cellKey % quint32(badEvery) == 0) ? 0x80 : (cellKey % 11 == 0 ? 0x40 : 0);
        return typedNumber(type, AxdrValue::UInt8, value);
    }
    if (gen == QLatin1String("interval")) {
        const QString q = entry.value("q").toString();
        // The energy register's increase over the period that ends at the row time.
        return typedNumber(type, AxdrValue::UInt32,
                           load->energy(q, 0, row.time) - load->energy(q, 0, row.time.addSecs(-period)));
    }
    if (gen == QLatin1String("energy"))
        return typedNumber(type, AxdrValue::UInt32,
                           load->energy(entry.value("q").toString(), jsonInt(entry.value("tariff")), row.time));
    if (gen == QLatin1String("instant")) {
        const double value = load->instant(entry.value("q").toString(), jsonInt(entry.value("phase")), row.time);
        // The value is divided by 10^scale and rounded: 230.4 with scale -1 is stored as 2304.
        const qint64 raw = qint64(std::llround(value / std::pow(10.0, jsonInt(entry.value("scale")))));
        return typedNumber(type, AxdrValue::UInt32, raw);
    }
    if (gen == QLatin1String("code"))
        return typedNumber(type, AxdrValue::UInt8, row.code);
    if (gen == QLatin1String("word"))
        return typedNumber(type, AxdrValue::UInt16, row.code);
    // Seconds from a fixed start to the row time.
    if (gen == QLatin1String("counter"))
        return typedNumber(type, AxdrValue::UInt32,
                           LoadModel::wallSeconds(row.time) - LoadModel::wallSeconds(QDateTime(QDate(2020, 1, 1), QTime(0, 0))));
    if (gen == QLatin1String("random")) {
        const int low = jsonInt(entry.value("min"));
        const int high = qMax(low, jsonInt(entry.value("max"), low + 100));
        // A value in low..high inclusive; high defaults to low + 100 and never falls below low.
        return typedNumber(type, AxdrValue::UInt32, low + qint64(cellKey % quint32(high - low + 1)));
    }
    AxdrValue fixed;
    QString error;
    // Otherwise a constant from the entry's value; a missing or unparsable one gives an empty
    // AxdrValue.
    if (entry.contains("value") && AxdrValue::fromJson(entry.value("value"), fixed, error))
        return fixed;
    return AxdrValue();
}

AxdrValue ProfileGenerator::rowValue(const Row& row, const QVector<int>& selectedColumns) const
{
    QVector<AxdrValue> cells;
    // An empty selection means every column; otherwise columns come in the order given, repeats
    // included.
    if (selectedColumns.isEmpty()) {
        for (int i = 0; i < columnList.size(); ++i)
            cells << cell(row, i);
    } else {
        for (int i : selectedColumns)
            cells << cell(row, i);
    }
    return AxdrValue::list(AxdrValue::Structure, cells);
}
