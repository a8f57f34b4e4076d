#pragma once

#include "tariff/tariffscheduletypes.h"

#include <QCoreApplication>

// What the meter can take of a schedule, checked in one place for the page before it makes a write
// task, for the container before it builds one, and for a schedule file as it is opened.
class ScheduleCheck
{
    Q_DECLARE_TR_FUNCTIONS(ScheduleCheck)

public:
    // Entries of each table the meter holds, switching points of one day included.
    static constexpr int sizeLimit = 550;
    static constexpr int tariffLimit = 8;
    static constexpr int dayIdLimit = 255;
    // Bytes of a calendar, week or season name.
    static constexpr int nameLimit = 64;

    // A write needs every choice made; a file may hold a calendar still being made (a tariff, a day
    // or a week not yet chosen), which the editor shows as empty cells.
    enum Use { Write, File };
    // Whose words a reason is given in: the tariff page has its own texts for the refusals it
    // always made, the container (and a file) its own.
    enum Wording { ContainerWording, PageWording };

    // The first reason why the meter would refuse the calendar, or an empty text. A calendar
    // written without day profiles or seasons would leave the meter without tariffs.
    static QString calendar(const Schedule& calendar, Use use, Wording wording = ContainerWording);
    static QString specialDays(const QList<SpecialDay>& days, Use use);
    // The write of `mask` (bits of TariffScheduleWriteTask::Mask): the calendar for bit 2, the
    // special days for bit 1.
    static QString write(const TariffSchedule& schedule, int mask, Wording wording = ContainerWording);
    // Why the activation of `mask` (bit 4) would leave the meter without tariffs, or an empty text.
    // The calendar that becomes the active one is `written` when the same batch writes it (bit 2),
    // else `held`, the passive calendar the meter holds; either needs a day profile with a switching
    // point and a season.
    static QString activation(const Schedule& held, const Schedule& written, int mask);
};
