/*
 * Holds, under one mutex, what the test side hands to the line sessions and what they hand back.
 * Each fault change bumps a generation counter, and every session keeps its own last-seen
 * generation, so takeFaults copies the faults only when they changed since that session last
 * looked. Notifications queue until a session swaps the whole queue out. Request records from all
 * sessions append to one log, which trimLog then works on.
 */
#include "sim/sessionboard.h"

#include "sim/logtrim.h"


void SessionBoard::setFaults(const dlms::server::Faults& faults)
{
    std::lock_guard<std::mutex> lock(mutex);
    currentFaults = faults;
    // Every call bumps the generation, even with equal faults, so every session takes the faults
    // once more.
    ++generation;
}

void SessionBoard::setSettings(const dlms::server::SessionSettings& settings)
{
    std::lock_guard<std::mutex> lock(mutex);
    sessionSettings = settings;
}

dlms::server::SessionSettings SessionBoard::settings() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return sessionSettings;
}

void SessionBoard::pushEventNotification(int classId, const QString& logicalName, int attribute,
                                         const AxdrValue& value, bool asUi)
{
    Notification notification;
    notification.classId = classId;
    // At most the first six bytes of the encoded name are copied into the fixed name.
    const QByteArray name = AxdrValue::logicalNameBytes(logicalName);
    for (int i = 0; i < 6 && i < name.size(); ++i)
        notification.name[size_t(i)] = quint8(name[i]);
    // Encoding is done before the lock is taken, so only the append happens under it.
    const QByteArray encoded = value.encode();
    notification.value.assign(encoded.begin(), encoded.end());
    notification.attribute = attribute;
    notification.asUi = asUi;
    std::lock_guard<std::mutex> lock(mutex);
    notifications << notification;
}

QVector<dlms::server::RequestRecord> SessionBoard::requests() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return log;
}

void SessionBoard::clearRequests()
{
    std::lock_guard<std::mutex> lock(mutex);
    log.clear();
}

// Generation starts at 0, so a caller whose seenGeneration is still 0 gets nothing until setFaults
// has been called once.
bool SessionBoard::takeFaults(int& seenGeneration, dlms::server::Faults& faults) const
{
    std::lock_guard<std::mutex> lock(mutex);
    if (seenGeneration == generation)
        return false;
    seenGeneration = generation;
    faults = currentFaults;
    return true;
}

void SessionBoard::addRequests(const std::vector<dlms::server::RequestRecord>& records)
{
    std::lock_guard<std::mutex> lock(mutex);
    for (const dlms::server::RequestRecord& record : records)
        log << record;
    trimLog(log);
}

QVector<SessionBoard::Notification> SessionBoard::takeNotifications()
{
    std::lock_guard<std::mutex> lock(mutex);
    QVector<Notification> taken;
    // The swap hands over the queue and leaves it empty in one step, so each notification reaches
    // only one caller.
    taken.swap(notifications);
    return taken;
}
