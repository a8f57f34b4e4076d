#ifndef READINGS_KRINSTANTVALUES_H
#define READINGS_KRINSTANTVALUES_H

#include "readings/krbaseinstantvalues.h"

#include <QMap>
#include <QString>
#include <QStringList>

// Instant values of firmware builds below 417: registers only. These meters deliver some signed
// quantities as raw double-long-unsigned values, which the refresh turns back into signed ones.
class KRInstantValues : public KRBaseMeterInstantValues
{
    Q_OBJECT

public:
    explicit KRInstantValues(OrlitDLMSDevice* device);
    ~KRInstantValues() override;

    QList<InstantValueType> GetInstantValueTypes() override;
    QList<GxDlmsObjectRead> GetGxDlmsReadObjectsList(QString& error) override;
    InstantValuesData GetInstantValues() override;
    // The sign repair of the registers read so far.
    void DoBeforeRefreshData() override;

    // New objects for every reading; the container keeps ownership.
    QList<CGXDLMSObject*> CreateReadObjectsList();
    QList<GxDlmsObjectRead> GetReadRegistersObjects(QList<CGXDLMSObject*> objects, QMap<QString, double> scalers);
    void FreeObjects();

private:
    QStringList signRepairLogicalNames;
    QMap<QString, unsigned int> signRepairThresholds;
    QList<CGXDLMSObject*> readObjects;
    QList<GxDlmsObjectRead> readRequests;
};

#endif
