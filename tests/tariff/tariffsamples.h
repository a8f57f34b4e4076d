#pragma once

#include "tariff/tariffscheduletypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Schedules that the tariff tests share.
namespace tariffsamples {

// Two day profiles (one with rows out of time order), two weeks, two seasons (one every year),
// every field set.
PassiveSchedule passiveCalendar();
QList<SpecialDay> specialDays();

// One line per field, "active day 1: 00:00:00=2 07:00:00=1", "special every year 05-09 day 2".
QStringList describe(const Schedule& calendar, const QString& prefix);
QStringList describe(const QList<SpecialDay>& days);
QStringList describe(const TariffSchedule& schedule);

// Field-by-field comparison with the first difference in the failure text.
bool sameCalendar(const Schedule& a, const Schedule& b, QString& difference);
bool sameSpecialDays(const QList<SpecialDay>& a, const QList<SpecialDay>& b, QString& difference);

// A file's bytes, and a file made of bytes, in a folder the caller owns.
QByteArray fileBytes(const QString& path);
bool writeFile(const QString& path, const QByteArray& bytes);

}
