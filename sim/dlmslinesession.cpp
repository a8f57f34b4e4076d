/*
 * Joins one line to a DLMS server session over the meter model. Each received frame first hands
 * the board's faults and queued event notifications to the session; then the session answers.
 * Every request the session logged is passed to the board, and its per-object fault is looked up:
 * one silent fault suppresses all replies, and the longest delay becomes replyDelayMs.
 */
#include "sim/dlmslinesession.h"

DlmsLineSession::DlmsLineSession(MeterModel* meterModel, SessionBoard* sessionBoard)
    : model(meterModel), board(sessionBoard), objects(meterModel)
{
    reset();
}

void DlmsLineSession::reset()
{
    // Replaces the whole session with one built from the board's current settings.
    session.reset(new dlms::server::Session(objects, board->settings()));
    // Faults already set apply to a line opened later too.
    faultGeneration = 0;
}

QVector<QByteArray> DlmsLineSession::receive(const QByteArray& frame)
{
    board->takeFaults(faultGeneration, session->GetFaults());
    for (const SessionBoard::Notification& n : board->takeNotifications())
        session->PushEventNotification(n.classId, n.name, n.attribute, n.value, n.asUi);
    const std::vector<dlms::server::Frame> replies =
        session->Receive(reinterpret_cast<const std::uint8_t*>(frame.constData()), size_t(frame.size()));
    // Taken and cleared on every frame, so each record reaches the board and the fault check once.
    const std::vector<dlms::server::RequestRecord> records = session->GetRequests();
    session->ClearRequests();
    board->addRequests(records);
    // The delay is reset per frame, so a frame that logged no request gets none.
    delayMs = 0;
    bool silent = false;
    for (const dlms::server::RequestRecord& record : records) {
        const int operation = record.service == dlms::server::Service::Set ? MeterModel::Write
                              : record.service == dlms::server::Service::Action ? MeterModel::Invoke
                                                                                 : MeterModel::Read;
        const ObjectFault fault = model->faultFor(record.clientSap, MeterObjectModel::nameText(record.name),
                                                  record.index, operation);
        silent = silent || fault.silent;
        delayMs = qMax(delayMs, fault.delayMs);
    }
    QVector<QByteArray> out;
    if (silent)
        return out;
    for (const dlms::server::Frame& reply : replies)
        out << QByteArray(reinterpret_cast<const char*>(reply.data()), int(reply.size()));
    return out;
}
