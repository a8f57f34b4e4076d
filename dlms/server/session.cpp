/*
 * Session is a thin front over a Private that owns the settings copy, the fault hooks, the request
 * log, the ApplicationServer and the HdlcServer. Bytes enter through the link, which hands whole
 * APDUs up to the application. Each state query is forwarded to whichever layer holds that state.
 */
#include "dlms/server/session.h"

#include "dlms/server/applicationserver.h"
#include "dlms/server/hdlcserver.h"
#include "dlms/services/notification.h"

namespace dlms::server {

class Session::Private {
public:
    // Members are initialised in declaration order, so settings, faults and requests exist before
    // application and link take references to them. Both layers get this->settings, the owned
    // copy, so changes made through GetSettings reach them.
    Private(ObjectModel& model, const SessionSettings& settings)
        : settings(settings), application(model, this->settings, faults, requests),
          link(application, this->settings, faults)
    {
    }

    SessionSettings settings;
    Faults faults;
    std::vector<RequestRecord> requests;
    ApplicationServer application;
    HdlcServer link;
};

Session::Session(ObjectModel& model, const SessionSettings& settings)
    : d(std::make_unique<Private>(model, settings))
{
}

Session::~Session() = default;

std::vector<Frame> Session::Receive(const std::uint8_t* data, std::size_t size)
{
    return d->link.Receive(data, size);
}

std::vector<Frame> Session::Receive(const std::vector<std::uint8_t>& data)
{
    return d->link.Receive(data.data(), data.size());
}

void Session::PushEventNotification(int classId, const LogicalName& name, int attribute,
                                    const std::vector<std::uint8_t>& encodedValue, bool asUi)
{
    services::EventNotification notification;
    notification.attribute.classId = static_cast<unsigned short>(classId);
    notification.attribute.logicalName = name;
    notification.attribute.attributeId = static_cast<unsigned char>(attribute);
    notification.data = CGXByteBuffer(encodedValue);
    CGXByteBuffer apdu;
    // If the APDU fails to build, the notification is dropped without any error.
    if (services::BuildEventNotification(notification, apdu) == 0)
        d->link.QueueNotification(apdu, asUi);
}

Faults& Session::GetFaults()
{
    return d->faults;
}

const std::vector<RequestRecord>& Session::GetRequests() const
{
    return d->requests;
}

void Session::ClearRequests()
{
    d->requests.clear();
}

bool Session::IsConnected() const
{
    return d->link.IsConnected();
}

bool Session::IsAssociated() const
{
    return d->application.IsAssociated();
}

int Session::GetClientSap() const
{
    return d->link.GetClientSap();
}

SessionSettings& Session::GetSettings()
{
    return d->settings;
}

}
