#pragma once

#include "meter-settings/displayparameters.h"

#include <QMap>
#include <QString>

// The captions of every display element, for the table a page shows before the meter answers.
class KRDescribeDisplayParameters
{
public:
    KRDescribeDisplayParameters();

    // Empty for a number outside the catalogue.
    QString FieldValue(IndicatorElements element) const;

private:
    QMap<IndicatorElements, QString> captions;
};
