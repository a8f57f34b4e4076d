#pragma once

#include "sim/axdrvalue.h"

#include "dlms/server/faults.h"
#include "dlms/server/requestlog.h"
#include "dlms/server/session.h"

#include <QVector>

#include <mutex>

// What a test or meter-sim shares with every line's server session: the protocol faults to apply
// (taken by the session at its next frame), notifications to push, session settings and the log
// of decoded requests gathered from all sessions. Thread-safe.
class SessionBoard
{
public:
    void setFaults(const dlms::server::Faults& faults);
    void setSettings(const dlms::server::SessionSettings& settings);
    dlms::server::SessionSettings settings() const;
    void pushEventNotification(int classId, const QString& logicalName, int attribute, const AxdrValue& value,
                               bool asUi);
    QVector<dlms::server::RequestRecord> requests() const;
    void clearRequests();

    // For the sessions.
    bool takeFaults(int& seenGeneration, dlms::server::Faults& faults) const;
    void addRequests(const std::vector<dlms::server::RequestRecord>& records);
    struct Notification {
        int classId;
        dlms::server::LogicalName name;
        int attribute;
        std::vector<std::uint8_t> value;
        bool asUi;
    };
    QVector<Notification> takeNotifications();

private:
    mutable std::mutex mutex;
    dlms::server::Faults currentFaults;
    int generation = 0;
    dlms::server::SessionSettings sessionSettings;
    QVector<Notification> notifications;
    QVector<dlms::server::RequestRecord> log;
};
