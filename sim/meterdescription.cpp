#include "sim/meterdescription.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

const int maxIncludeDepth = 8;

bool readJson(const QString& path, QJsonObject& root, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open %1").arg(path);
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!doc.isObject()) {
        error = QStringLiteral("%1: %2 at offset %3").arg(path, parseError.errorString())
                    .arg(parseError.offset);
        return false;
    }
    root = doc.object();
    return true;
}

QStringList includesOf(const QJsonObject& root, const QString& baseDir)
{
    QStringList paths;
    const QJsonValue include = root.value("include");
    const QJsonArray list = include.isArray() ? include.toArray() : QJsonArray{include};
    for (const QJsonValue& item : list) {
        if (item.isString())
            paths << QDir(baseDir).filePath(item.toString());
    }
    return paths;
}

QString scalarText(const QJsonValue& value)
{
    if (value.isDouble())
        return QString::number(qint64(value.toDouble()));
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

bool collectParameters(const QJsonObject& root, const QString& baseDir, int depth,
                       QMap<QString, QString>& parameters, QString& error)
{
    if (depth > maxIncludeDepth) {
        error = QStringLiteral("includes nest too deep");
        return false;
    }
    for (const QString& path : includesOf(root, baseDir)) {
        QJsonObject included;
        if (!readJson(path, included, error)
            || !collectParameters(included, QFileInfo(path).absolutePath(), depth + 1, parameters, error))
            return false;
    }
    const QJsonObject own = root.value("parameters").toObject();
    for (auto it = own.begin(); it != own.end(); ++it)
        parameters.insert(it.key(), scalarText(it.value()));
    return true;
}

QJsonValue substitute(const QJsonValue& value, const QMap<QString, QString>& names, const QString& open,
                      const QString& close)
{
    if (value.isString()) {
        QString text = value.toString();
        if (!text.contains(open))
            return value;
        for (auto it = names.begin(); it != names.end(); ++it)
            text.replace(open + it.key() + close, it.value());
        return text;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& item : value.toArray())
            out.append(substitute(item, names, open, close));
        return out;
    }
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject in = value.toObject();
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(), substitute(it.value(), names, open, close));
        return out;
    }
    return value;
}

// "1..4" or [1, 2, 3] or "15,1,2".
QStringList expandList(const QJsonValue& value)
{
    QStringList out;
    if (value.isArray()) {
        for (const QJsonValue& item : value.toArray())
            out << scalarText(item);
        return out;
    }
    const QString text = scalarText(value);
    const QRegularExpressionMatch range = QRegularExpression(R"(^(-?\d+)\.\.(-?\d+)$)").match(text);
    if (range.hasMatch()) {
        for (int i = range.captured(1).toInt(); i <= range.captured(2).toInt(); ++i)
            out << QString::number(i);
        return out;
    }
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QVector<QJsonObject> expandEach(const QJsonObject& object)
{
    if (!object.contains("each"))
        return {object};
    QVector<QMap<QString, QString>> combinations{{}};
    const QJsonObject each = object.value("each").toObject();
    for (auto it = each.begin(); it != each.end(); ++it) {
        QVector<QMap<QString, QString>> next;
        for (const QMap<QString, QString>& combination : combinations) {
            // A key "a|b" with items "32|1" binds two names in step.
            const QStringList keys = it.key().split(QLatin1Char('|'));
            for (const QString& item : expandList(it.value())) {
                QMap<QString, QString> extended = combination;
                const QStringList values = item.split(QLatin1Char('|'));
                for (int k = 0; k < keys.size(); ++k)
                    extended.insert(keys[k], values.value(k));
                next << extended;
            }
        }
        combinations = next;
    }
    QJsonObject pattern = object;
    pattern.remove("each");
    QVector<QJsonObject> out;
    for (const QMap<QString, QString>& combination : combinations)
        out << substitute(pattern, combination, QStringLiteral("{"), QStringLiteral("}")).toObject();
    return out;
}

void mergeObject(QVector<QJsonObject>& objects, const QJsonObject& object)
{
    const QString ln = object.value("ln").toString();
    for (QJsonObject& existing : objects) {
        if (existing.value("ln").toString() != ln)
            continue;
        if (!object.value("patch").toBool()) {
            existing = object;
            return;
        }
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.key() == "attributes" || it.key() == "attributeAccess") {
                QJsonObject merged = existing.value(it.key()).toObject();
                const QJsonObject add = it.value().toObject();
                for (auto a = add.begin(); a != add.end(); ++a)
                    merged.insert(a.key(), a.value());
                existing.insert(it.key(), merged);
            } else if (it.key() != "patch") {
                existing.insert(it.key(), it.value());
            }
        }
        return;
    }
    objects << object;
}

bool collectObjects(const QJsonObject& root, const QString& baseDir, int depth,
                    const QMap<QString, QString>& parameters, QVector<QJsonObject>& objects,
                    QJsonObject& defaultAccess, QString& error)
{
    if (depth > maxIncludeDepth) {
        error = QStringLiteral("includes nest too deep");
        return false;
    }
    for (const QString& path : includesOf(root, baseDir)) {
        QJsonObject included;
        if (!readJson(path, included, error)
            || !collectObjects(included, QFileInfo(path).absolutePath(), depth + 1, parameters, objects,
                               defaultAccess, error))
            return false;
    }
    const QJsonObject own = substitute(root, parameters, QStringLiteral("${"), QStringLiteral("}")).toObject();
    if (own.contains("defaultAccess"))
        defaultAccess = own.value("defaultAccess").toObject();
    for (const QJsonValue& item : own.value("objects").toArray()) {
        for (const QJsonObject& object : expandEach(item.toObject()))
            mergeObject(objects, object);
    }
    for (const QJsonValue& removed : own.value("remove").toArray()) {
        for (int i = objects.size() - 1; i >= 0; --i) {
            if (objects[i].value("ln").toString() == removed.toString())
                objects.remove(i);
        }
    }
    return true;
}

int jsonInt(const QJsonValue& value)
{
    return value.isString() ? value.toString().toInt() : value.toInt();
}

QMap<int, QString> accessMap(const QJsonObject& json)
{
    QMap<int, QString> out;
    for (auto it = json.begin(); it != json.end(); ++it)
        out.insert(it.key().toInt(), it.value().toString());
    return out;
}

int defaultVersion(int classId)
{
    return (classId == 7 || classId == 15 || classId == 23) ? 1 : 0;
}

bool parseObject(const QJsonObject& json, const QJsonObject& defaultAccess, ObjectDescription& entry,
                 QString& error)
{
    entry.classId = jsonInt(json.value("class"));
    entry.logicalName = json.value("ln").toString();
    if (entry.classId <= 0 || AxdrValue::logicalNameBytes(entry.logicalName).size() != 6) {
        error = QStringLiteral("object \"%1\" needs a class and a six-part logical name").arg(entry.logicalName);
        return false;
    }
    entry.version = json.contains("version") ? jsonInt(json.value("version")) : defaultVersion(entry.classId);
    entry.attributes.insert(1, AxdrValue::logicalName(entry.logicalName));
    const QJsonObject attributes = json.value("attributes").toObject();
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        AxdrValue value;
        if (!AxdrValue::fromJson(it.value(), value, error)) {
            error = QStringLiteral("%1 attribute %2: %3").arg(entry.logicalName, it.key(), error);
            return false;
        }
        entry.attributes.insert(it.key().toInt(), value);
    }
    if (json.contains("value")) {
        AxdrValue value;
        if (!AxdrValue::fromJson(json.value("value"), value, error)) {
            error = QStringLiteral("%1 value: %2").arg(entry.logicalName, error);
            return false;
        }
        entry.attributes.insert(2, value);
    }
    if (json.contains("scaler") || json.contains("unit")) {
        entry.attributes.insert(3, AxdrValue::list(AxdrValue::Structure,
            {AxdrValue::integer(AxdrValue::Int8, jsonInt(json.value("scaler"))),
             AxdrValue::integer(AxdrValue::Enum, jsonInt(json.value("unit")))}));
    }
    entry.access = accessMap(json.contains("access") ? json.value("access").toObject() : defaultAccess);
    const QJsonObject attributeAccess = json.value("attributeAccess").toObject();
    for (auto it = attributeAccess.begin(); it != attributeAccess.end(); ++it)
        entry.attributeAccess.insert(it.key().toInt(), accessMap(it.value().toObject()));
    const QJsonObject methods = json.value("methods").toObject();
    for (auto it = methods.begin(); it != methods.end(); ++it) {
        QSet<int> allowed;
        for (const QJsonValue& m : it.value().toArray())
            allowed.insert(jsonInt(m));
        entry.methods.insert(it.key().toInt(), allowed);
    }
    entry.unavailable = json.value("unavailable").toBool();
    for (const char* key : {"energy", "instant", "counter"}) {
        if (json.contains(key))
            entry.behaviour.insert(key, json.value(key));
    }
    if (json.contains("profile")) {
        // Columns repeat too: twenty energy columns are one line with "each".
        QJsonObject profile = json.value("profile").toObject();
        QJsonArray columns;
        for (const QJsonValue& column : profile.value("columns").toArray()) {
            for (const QJsonObject& expanded : expandEach(column.toObject()))
                columns.append(expanded);
        }
        profile.insert("columns", columns);
        entry.behaviour.insert("profile", profile);
    }
    return true;
}

}

bool ObjectDescription::mayRead(int client, int attribute) const
{
    const auto special = attributeAccess.constFind(attribute);
    if (special != attributeAccess.constEnd())
        return special->value(client).contains(QLatin1Char('r'));
    return attribute == 1 || access.value(client).contains(QLatin1Char('r'));
}

bool ObjectDescription::mayWrite(int client, int attribute) const
{
    const auto special = attributeAccess.constFind(attribute);
    if (special != attributeAccess.constEnd())
        return special->value(client).contains(QLatin1Char('w'));
    return attribute != 1 && access.value(client).contains(QLatin1Char('w'));
}

bool ObjectDescription::mayInvoke(int client, int method) const
{
    return methods.value(client).contains(method);
}

MeterDescription MeterDescription::load(const QString& path, QString& error)
{
    QJsonObject root;
    if (!readJson(path, root, error))
        return MeterDescription();
    MeterDescription description = fromJson(root, QFileInfo(path).absolutePath(), error);
    if (description.meterName.isEmpty())
        description.meterName = QFileInfo(path).completeBaseName();
    return description;
}

MeterDescription MeterDescription::fromJson(const QJsonObject& root, const QString& baseDir, QString& error)
{
    MeterDescription description;
    QMap<QString, QString> parameters;
    QVector<QJsonObject> objects;
    QJsonObject defaultAccess{{"16", "r"}, {"32", "r"}, {"48", "rw"}};
    if (!collectParameters(root, baseDir, 0, parameters, error)
        || !collectObjects(root, baseDir, 0, parameters, objects, defaultAccess, error))
        return MeterDescription();
    for (const QJsonObject& json : objects) {
        ObjectDescription entry;
        if (!parseObject(json, defaultAccess, entry, error))
            return MeterDescription();
        description.objectList << entry;
    }
    if (description.objectList.isEmpty()) {
        error = QStringLiteral("the meter has no objects");
        return MeterDescription();
    }
    description.parameters = parameters;
    description.meterName = root.value("name").toString();
    return description;
}

int MeterDescription::intParameter(const QString& key, int fallback) const
{
    bool ok = false;
    const int value = parameters.value(key).toInt(&ok);
    return ok ? value : fallback;
}

const ObjectDescription* MeterDescription::find(const QString& logicalName) const
{
    for (const ObjectDescription& entry : objectList) {
        if (entry.logicalName == logicalName)
            return &entry;
    }
    return nullptr;
}

QString MeterDescription::meterDirectory()
{
    const QString fromEnv = qEnvironmentVariable("KORVANE_SOURCE_DIR");
    if (!fromEnv.isEmpty() && QDir(fromEnv + "/sim/meters").exists())
        return fromEnv + "/sim/meters";
    if (QCoreApplication::instance()) {
        const QString besideBinary = QCoreApplication::applicationDirPath() + "/meters";
        if (QDir(besideBinary).exists())
            return besideBinary;
    }
    return QStringLiteral(KORVANE_SIM_METER_DIR);
}
