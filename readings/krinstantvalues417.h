#pragma once

#include "readings/krbaseinstantvalues.h"

#include <QMap>
#include <QString>

class CGXDLMSProfileGeneric;

// Instant values of firmware builds 417 to 509: the first row of the instantaneous-values profile,
// and on poly-phase meters five registers that override its columns.
class KRInstantValues417 : public KRBaseMeterInstantValues
{
    Q_OBJECT

public:
    explicit KRInstantValues417(OrlitDLMSDevice* device);
    ~KRInstantValues417() override;

    // An empty buffer (failed or empty profile read) leaves every value absent.
    InstantValuesData GetInstantValues() override;
    // The profile first, then the registers.
    QList<GxDlmsObjectRead> GetReadRegistersObjects(QList<CGXDLMSObject*> objects,
                                                    QMap<QString, double> scalers) override;

private:
    CGXDLMSProfileGeneric* instantProfile;
};
