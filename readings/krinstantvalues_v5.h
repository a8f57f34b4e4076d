#ifndef READINGS_KRINSTANTVALUES_V5_H
#define READINGS_KRINSTANTVALUES_V5_H

#include "readings/krbaseinstantvalues.h"

#include <QMap>
#include <QString>

// Instant values of firmware 5 and of builds 510 and above: the largest register list.
class KRInstantValues_v5 : public KRBaseMeterInstantValues
{
    Q_OBJECT

public:
    explicit KRInstantValues_v5(OrlitDLMSDevice* device);
    ~KRInstantValues_v5() override;

    QList<InstantValueType> GetInstantValueTypes() override;
    QList<GxDlmsObjectRead> GetGxDlmsReadObjectsList(QString& error) override;
    InstantValuesData GetInstantValues() override;

    QList<CGXDLMSObject*> CreateReadObjectsList();
    QList<GxDlmsObjectRead> GetReadRegistersObjects(QList<CGXDLMSObject*> objects, QMap<QString, double> scalers);
    void FreeObjects();

private:
    QList<CGXDLMSObject*> readObjects;
    QList<GxDlmsObjectRead> readRequests;
};

#endif
