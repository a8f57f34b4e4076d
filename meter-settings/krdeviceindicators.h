#pragma once

#include "meter-settings/krbasedeviceindicators.h"

// Display lists of meters with firmware up to major 4: profiles 0.0.15.0.1/2.255; whole lists
// above build 900, data indexes otherwise.
class KRDeviceIndicators : public KRBaseDeviceIndicators
{
    Q_OBJECT

public:
    explicit KRDeviceIndicators(OrlitDLMSDevice* device);
    ~KRDeviceIndicators() override;

    void FillIndicatorData(QString logicalName, int list, bool shown) override;
    QList<CGXDLMSObject> CreateListObjects(int list) override;

    // The element table in list order.
    static const QVector<KRIndicatorRow>& ElementTable();
};
