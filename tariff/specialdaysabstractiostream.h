#pragma once

#include "tariff/tariffscheduletypes.h"

#include <QList>
#include <QString>

// Saves and loads a list of special days. Both calls report a failure with its reason for the user.
class SpecialDaysAbstractIOStream
{
public:
    virtual ~SpecialDaysAbstractIOStream() = default;

    // Appends the file's special days to `days` in the file's order; a file that cannot be read or
    // is not sound leaves `days` as it was.
    virtual bool read(const QString& path, QList<SpecialDay>& days, QString& error) = 0;
    // Creates or replaces the file; a failed save leaves an earlier file as it was.
    virtual bool write(const QString& path, const QList<SpecialDay>& days, QString& error) = 0;
};
