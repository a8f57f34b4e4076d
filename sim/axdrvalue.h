#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QVector>

// One A-XDR Data value as the simulator stores and serves it. The simulator keeps its own small
// value type so that meter files, generators and the request log work without the protocol library.
class AxdrValue
{
public:
    enum Tag : quint8 {
        Null = 0, Array = 1, Structure = 2, Boolean = 3, BitString = 4, Int32 = 5, UInt32 = 6,
        OctetString = 9, VisibleString = 10, Utf8String = 12, Bcd = 13, Int8 = 15, Int16 = 16,
        UInt8 = 17, UInt16 = 18, Int64 = 20, UInt64 = 21, Enum = 22, Float32 = 23, Float64 = 24,
        DateTime = 25, Date = 26, Time = 27
    };

    AxdrValue() = default;
    static AxdrValue integer(Tag tag, qint64 value);
    static AxdrValue real(Tag tag, double value);
    static AxdrValue bytes(Tag tag, const QByteArray& value);
    static AxdrValue list(Tag tag, const QVector<AxdrValue>& items);
    static AxdrValue logicalName(const QString& text);
    // 12 date-time bytes as an octet string: the meter's local wall clock, deviation and status
    // "not specified", the way the client compares range bounds.
    static AxdrValue dateTime(const QDateTime& local);

    Tag tag() const { return valueTag; }
    bool isNull() const { return valueTag == Null; }
    bool isNumber() const;
    bool isList() const { return valueTag == Array || valueTag == Structure; }
    qint64 toInteger() const;
    double toDouble() const;
    QByteArray toBytes() const { return data; }
    const QVector<AxdrValue>& items() const { return children; }
    QVector<AxdrValue>& items() { return children; }

    QByteArray encode() const;
    void encode(QByteArray& out) const;
    // Reads one value at pos; false (pos unchanged) on a truncated or unknown encoding.
    static bool decode(const QByteArray& in, int& pos, AxdrValue& out);

    // Typed JSON of the meter files: {"type": "uint32", "value": 2301}, nested lists for structures.
    static bool fromJson(const QJsonValue& json, AxdrValue& out, QString& error);
    static bool tagFromName(const QString& name, Tag& tag);
    static QString nameOfTag(Tag tag);
    QString toText() const;

    bool operator==(const AxdrValue& other) const;
    bool operator!=(const AxdrValue& other) const { return !(*this == other); }

    static void encodeLength(QByteArray& out, int length);
    static bool decodeLength(const QByteArray& in, int& pos, int& length);
    // Local wall-clock fields of 12 date-time bytes; invalid on unspecified date fields.
    static QDateTime dateTimeFromBytes(const QByteArray& twelve);
    static QString logicalNameText(const QByteArray& six);
    static QByteArray logicalNameBytes(const QString& text);

private:
    Tag valueTag = Null;
    qint64 number = 0;
    double floating = 0;
    QByteArray data;
    QVector<AxdrValue> children;
};
