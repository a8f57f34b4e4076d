#pragma once

#include "meter-settings/krbasedeviceindicators.h"

// Display lists of meters with firmware major above 4: profiles 0.0.21.0.1/2.255, always whole lists.
// One object may stand for two elements (start-of-month and previous-month A+ and A-).
class KRDeviceIndicators_v5 : public KRBaseDeviceIndicators
{
    Q_OBJECT

public:
    explicit KRDeviceIndicators_v5(OrlitDLMSDevice* device);
    ~KRDeviceIndicators_v5() override;

    void FillIndicatorData(QString logicalName, int list, bool shown) override;
    QList<CGXDLMSObject> CreateListObjects(int list) override;

    static const QVector<KRIndicatorRow>& ElementTable();
};
