#pragma once

#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "link/orlitdlmsdevice.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <initializer_list>

// Fills a profile the way a read does, through the stored forms of attributes 3 and 2, so that the
// library converts clock cells and scales register columns as it would after a batch.
namespace profilefill {

// A capture column: "class:logical name", e.g. "8:0.0.1.0.0.255" or "3:1.0.1.8.0.255".
inline CGXDLMSVariant columns(const QStringList& names)
{
    CGXDLMSVariant array = CGXDLMSVariant::Make(DLMS_DATA_TYPE_ARRAY);
    for (const QString& column : names) {
        const int classId = column.section(':', 0, 0).toInt();
        const QStringList parts = column.section(':', 1).split('.');
        unsigned char name[6];
        for (int i = 0; i < 6; ++i)
            name[i] = static_cast<unsigned char>(parts.value(i).toInt());
        CGXDLMSVariant entry = CGXDLMSVariant::Make(DLMS_DATA_TYPE_STRUCTURE);
        entry.Arr.push_back(CGXDLMSVariant(static_cast<unsigned short>(classId)));
        entry.Arr.push_back(CGXDLMSVariant(name, 6, DLMS_DATA_TYPE_OCTET_STRING));
        entry.Arr.push_back(CGXDLMSVariant(static_cast<signed char>(2)));
        entry.Arr.push_back(CGXDLMSVariant(static_cast<unsigned short>(0)));
        array.Arr.push_back(entry);
    }
    return array;
}

inline bool setColumns(CGXDLMSProfileGeneric* profile, const QStringList& names)
{
    CGXDLMSVariant value = columns(names);
    return profile->SetValue(3, value) == 0;
}

// Sets the scaler factor (e.g. 0.1, 1000) of the register column of that logical name.
inline void setScaler(CGXDLMSProfileGeneric* profile, const QString& logicalName, double factor)
{
    for (auto& capture : profile->GetCaptureObjects()) {
        if (QString::fromStdString(capture.first->GetLogicalName()) == logicalName)
            static_cast<CGXDLMSRegister*>(capture.first)->SetScaler(factor);
    }
}

// What the read of the capture objects leaves in the device: the scaler of each of these registers
// known, so a container takes their columns as scaled.
inline void noteScalers(OrlitDLMSDevice* device, const QStringList& logicalNames)
{
    for (const QString& name : logicalNames)
        device->scalerByLogicalName.insert(name, 1.0);
}

inline CGXDLMSVariant clock(const QDateTime& time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    return CGXDLMSVariant(CGXDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()));
}

inline CGXDLMSVariant row(std::initializer_list<CGXDLMSVariant> cells)
{
    CGXDLMSVariant structure = CGXDLMSVariant::Make(DLMS_DATA_TYPE_STRUCTURE);
    for (const CGXDLMSVariant& cell : cells)
        structure.Arr.push_back(cell);
    return structure;
}

// Stores the rows as a read of the buffer does: into an emptied buffer.
inline bool setRows(CGXDLMSProfileGeneric* profile, const QList<CGXDLMSVariant>& rows)
{
    profile->ClearBuffer();
    CGXDLMSVariant array = CGXDLMSVariant::Make(DLMS_DATA_TYPE_ARRAY);
    for (const CGXDLMSVariant& r : rows)
        array.Arr.push_back(r);
    return profile->SetValue(2, array) == 0;
}

}
