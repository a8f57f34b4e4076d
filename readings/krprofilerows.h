#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class CGXDLMSProfileGeneric;
class CGXDLMSVariant;
class OrlitDLMSDevice;

// What the profile and journal containers share when they decode a profile buffer: cell i of a row
// belongs to capture object i, named by its logical name.
class KRProfileRows
{
public:
    // The dotted logical names of the capture objects, in column order ("" for a missing object).
    static QStringList ColumnNames(CGXDLMSProfileGeneric* profile);
    // The local time of a clock cell (a date-time, or its twelve octets). A cell that holds none (a
    // null cell the library could not fill) or has unspecified fields gives an invalid time rather
    // than the moment the library made the value.
    static QDateTime CellTime(const CGXDLMSVariant& cell);
    // After a read was asked for: a profile whose columns are still unknown could not be decoded,
    // which the user must not take for an empty period. Tells the user and returns true then.
    static bool ReportUnreadColumns(CGXDLMSProfileGeneric* profile, OrlitDLMSDevice* device);
    // The register columns whose scaler the device does not hold for this connection: its read
    // failed (a scaler the meter refused is held as 1), so the library stored their cells as the
    // meter counts them, not in units.
    static QList<int> UnscaledColumns(CGXDLMSProfileGeneric* profile, OrlitDLMSDevice* device);
    // Empties every cell of those columns, which a page then shows as a value it could not read
    // rather than a count ten or a thousand times off. Whether any column was emptied.
    static bool ClearUnscaledColumns(CGXDLMSProfileGeneric* profile, OrlitDLMSDevice* device);
    // The capture objects are known and so is the scaler of every register column. Otherwise a
    // container asks for the capture objects again, whose read also reads the scalers missing.
    static bool ColumnsKnown(CGXDLMSProfileGeneric* profile, OrlitDLMSDevice* device);
};
