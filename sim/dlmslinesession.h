/*
 * Adapts a DLMS server session to LineSession. model and board are plain pointers that the class
 * never deletes; the object model is built once over the meter model, while reset rebuilds the
 * session.
 */
#pragma once

#include "sim/linesession.h"
#include "sim/meterobjectmodel.h"
#include "sim/sessionboard.h"

#include "dlms/server/session.h"

#include <memory>

// A line's DLMS server session over the meter model.
class DlmsLineSession : public LineSession
{
public:
    DlmsLineSession(MeterModel* model, SessionBoard* board);

    void reset() override;
    QVector<QByteArray> receive(const QByteArray& frame) override;
    int replyDelayMs() const override { return delayMs; }

private:
    MeterModel* model;
    SessionBoard* board;
    MeterObjectModel objects;
    std::unique_ptr<dlms::server::Session> session;
    int faultGeneration = 0;
    int delayMs = 0;
};
