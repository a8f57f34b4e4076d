#pragma once

#include "sim/axdrvalue.h"

#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVector>

// One COSEM object as a meter file describes it: stored attribute values, who may do what, and the
// behaviour keys ("energy", "instant", "profile") that the model turns into running values.
struct ObjectDescription
{
    int classId = 0;
    int version = 0;
    QString logicalName;
    QMap<int, AxdrValue> attributes;
    QMap<int, QString> access;                  // client SAP -> "r", "w", "rw" or ""
    QMap<int, QMap<int, QString>> attributeAccess; // attribute -> client SAP -> mode
    QMap<int, QSet<int>> methods;               // client SAP -> methods allowed
    bool unavailable = false;
    QJsonObject behaviour;

    bool mayRead(int client, int attribute) const;
    bool mayWrite(int client, int attribute) const;
    bool mayInvoke(int client, int method) const;
};

// A meter file after its includes, overrides, "${parameter}" substitutions and "each" expansions.
// Files name the files they build on in "include" (paths relative to the including file); an object
// of a later file replaces the object of the same logical name, or merges into it with "patch".
class MeterDescription
{
public:
    // Empty description and the reason in error when the file or one of its includes is unusable.
    static MeterDescription load(const QString& path, QString& error);
    static MeterDescription fromJson(const QJsonObject& root, const QString& baseDir, QString& error);

    bool isValid() const { return !objectList.isEmpty(); }
    QString name() const { return meterName; }
    QString parameter(const QString& key) const { return parameters.value(key); }
    int intParameter(const QString& key, int fallback = 0) const;
    const QVector<ObjectDescription>& objects() const { return objectList; }
    const ObjectDescription* find(const QString& logicalName) const;

    // Folder of the meter files shipped with the simulator (KORVANE_SOURCE_DIR, next to the
    // executable, or the source dir compiled in).
    static QString meterDirectory();

private:
    QString meterName;
    QMap<QString, QString> parameters;
    QVector<ObjectDescription> objectList;
};
