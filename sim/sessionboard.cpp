#include "sim/sessionboard.h"

#include "sim/logtrim.h"

#include <QMutexLocker>

void SessionBoard::setFaults(const dlms::server::Faults& faults)
{
    QMutexLocker lock(&mutex);
    currentFaults = faults;
    ++generation;
}

void SessionBoard::setSettings(const dlms::server::SessionSettings& settings)
{
    QMutexLocker lock(&mutex);
    sessionSettings = settings;
}

dlms::server::SessionSettings SessionBoard::settings() const
{
    QMutexLocker lock(&mutex);
    return sessionSettings;
}

void SessionBoard::pushEventNotification(int classId, const QString& logicalName, int attribute,
                                         const AxdrValue& value, bool asUi)
{
    Notification notification;
    notification.classId = classId;
    const QByteArray name = AxdrValue::logicalNameBytes(logicalName);
    for (int i = 0; i < 6 && i < name.size(); ++i)
        notification.name[size_t(i)] = quint8(name[i]);
    const QByteArray encoded = value.encode();
    notification.value.assign(encoded.begin(), encoded.end());
    notification.attribute = attribute;
    notification.asUi = asUi;
    QMutexLocker lock(&mutex);
    notifications << notification;
}

QVector<dlms::server::RequestRecord> SessionBoard::requests() const
{
    QMutexLocker lock(&mutex);
    return log;
}

void SessionBoard::clearRequests()
{
    QMutexLocker lock(&mutex);
    log.clear();
}

bool SessionBoard::takeFaults(int& seenGeneration, dlms::server::Faults& faults) const
{
    QMutexLocker lock(&mutex);
    if (seenGeneration == generation)
        return false;
    seenGeneration = generation;
    faults = currentFaults;
    return true;
}

void SessionBoard::addRequests(const std::vector<dlms::server::RequestRecord>& records)
{
    QMutexLocker lock(&mutex);
    for (const dlms::server::RequestRecord& record : records)
        log << record;
    trimLog(log);
}

QVector<SessionBoard::Notification> SessionBoard::takeNotifications()
{
    QMutexLocker lock(&mutex);
    QVector<Notification> taken;
    taken.swap(notifications);
    return taken;
}
