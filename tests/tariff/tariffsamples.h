#pragma once

#include "tariff/tariffscheduletypes.h"

#include <QByteArray>
#include <QString>

// Schedules that the tariff tests share.
namespace tariffsamples {

// Two day profiles (one with rows out of time order), two weeks, two seasons (one every year),
// every field set.
PassiveSchedule passiveCalendar();
QList<SpecialDay> specialDays();

// Field-by-field comparison with the first difference in the failure text.
bool sameCalendar(const Schedule& a, const Schedule& b, QString& difference);
bool sameSpecialDays(const QList<SpecialDay>& a, const QList<SpecialDay>& b, QString& difference);

// A file's bytes, and a file made of bytes, in a folder the caller owns.
QByteArray fileBytes(const QString& path);
bool writeFile(const QString& path, const QByteArray& bytes);

}
