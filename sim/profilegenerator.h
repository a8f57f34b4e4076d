#pragma once

#include "sim/axdrvalue.h"
#include "sim/loadmodel.h"

#include <QJsonObject>
#include <QVector>

// The rows of one Profile generic, made on demand for the range asked for, so a year of
// half-hour load profile costs nothing until it is read. Rows are a pure function of the
// profile's description, the load model and the meter's time.
//
// Kinds: "periodic" (every "period" seconds, aligned to the wall clock), "monthly" (the first of
// each month), "events" (journals: up to "perDay" events a day at keyed times, codes from "codes"
// or status words from "bits"). A journal with "unordered" lists each day's events newest first and
// gives the last two of a day the same time, the way some meters store them.
class ProfileGenerator
{
public:
    struct Row {
        QDateTime time;
        qint64 key = 0;    // sequence number of the row, seeds its cells
        int code = 0;
    };

    struct Column {
        int classId = 0;
        QString logicalName;
        int attribute = 2;
        int dataIndex = 0;
        QJsonObject entry;
    };

    ProfileGenerator(const QJsonObject& profile, const LoadModel* load);

    AxdrValue captureObjects() const;
    const QVector<Column>& columns() const { return columnList; }
    int capturePeriod() const;
    int profileEntries() const { return depth; }

    // Rows in ascending time, newer than clearedAt (invalid: never cleared) and not after now.
    QVector<Row> rowsInRange(const QDateTime& from, const QDateTime& to, const QDateTime& now,
                             const QDateTime& clearedAt) const;
    QVector<Row> allRows(const QDateTime& now, const QDateTime& clearedAt) const;
    AxdrValue rowValue(const Row& row, const QVector<int>& selectedColumns) const;
    AxdrValue cell(const Row& row, int column) const;

private:
    QVector<Row> eventsOfDay(qint64 day) const;
    QDateTime firstRowTime(const QDateTime& now) const;

    QString kind;
    int period = 0;
    int depth = 0;
    int perDay = 0;
    bool unordered = false;
    QVector<int> codes;
    QVector<int> bits;
    quint32 salt = 0;
    QVector<Column> columnList;
    const LoadModel* load;
};
