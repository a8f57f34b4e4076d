#pragma once

#include <QByteArray>
#include <QVector>

// Just enough HDLC (IEC 62056-46) for the line layer of the simulator: cut the byte stream into
// frames, read their addresses and control byte, and build the short frames that faults answer
// with. The protocol itself is the server core's business.
class HdlcScanner
{
public:
    struct Frame {
        QByteArray bytes;
        QByteArray destination;
        QByteArray source;
        quint8 control = 0;
        QByteArray information;
        bool segmented = false;
        bool valid = false;     // length, HCS and FCS all check
    };

    // Appends bytes; returns the complete frames found. Bytes before a flag are dropped.
    QVector<QByteArray> feed(const QByteArray& bytes);
    void clear() { buffer.clear(); }

    static Frame parse(const QByteArray& frame);
    static QByteArray build(const QByteArray& destination, const QByteArray& source, quint8 control,
                            const QByteArray& information = QByteArray(), bool segmented = false);
    static quint16 crc(const QByteArray& data, int from, int length);

private:
    QByteArray buffer;
};
