#pragma once

#include "readings/krcommonevents.h"

#include <QMap>
#include <QPair>

// Task 45: access attempts. An unauthorised access names the channel it came through, whose
// interface depends on the meter's phase kind. Rows without a code are no events.
class KREventsAccessControl : public KRCommonEvents
{
    Q_OBJECT

public:
    explicit KREventsAccessControl(OrlitDLMSDevice* device);
    void AccessoryInit() override;

    QString GetChannelDescription(unsigned char channel);

protected:
    void DecodeCell(Event& event, const QString& name, int occurrence, const CGXDLMSVariant& cell) override;
    bool FinishEvent(Event& event, XmlLoadMessageHelpers& messages) override;

private:
    // Channel number to interface name and interface index (0: the meter has one of that kind).
    QMap<unsigned char, QPair<QString, unsigned char>> singlePhaseChannels;
    QMap<unsigned char, QPair<QString, unsigned char>> threePhaseChannels;
};
