#include "sim/linefaults.h"

#include "sim/hdlcscanner.h"


void LineFaults::setPlan(const LineFaultPlan& plan)
{
    std::lock_guard<std::mutex> lock(mutex);
    current = plan;
    frameCount = 0;
    responseCount = 0;
}

LineFaultPlan LineFaults::plan() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return current;
}

int LineFaults::onFrame()
{
    std::lock_guard<std::mutex> lock(mutex);
    ++frameCount;
    return frameCount >= current.delayFromFrame ? current.delayMs : 0;
}

bool LineFaults::allowsReply(const QByteArray& bytes) const
{
    std::lock_guard<std::mutex> lock(mutex);
    if (current.dropAtBlock <= 0 && current.dropAtResponse <= 0)
        return true;
    const HdlcScanner::Frame frame = HdlcScanner::parse(bytes);
    const QByteArray& info = frame.information;
    // Every xDLMS response starts with the LLC bytes E6 E7 00.
    if (current.dropAtResponse > 0 && info.startsWith(QByteArray::fromHex("E6E700"))
        && ++responseCount == current.dropAtResponse)
        return false;
    if (current.dropAtBlock <= 0)
        return true;
    // GET-Response-With-Datablock: E6 E7 00 C4 02 <invoke> <last> <block number, 4 bytes>.
    if (info.size() < 11 || !info.startsWith(QByteArray::fromHex("E6E700C402")))
        return true;
    const quint32 block = (quint32(quint8(info[7])) << 24) | (quint32(quint8(info[8])) << 16)
        | (quint32(quint8(info[9])) << 8) | quint8(info[10]);
    return int(block) != current.dropAtBlock;
}
