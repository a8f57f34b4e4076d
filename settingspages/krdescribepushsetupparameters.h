#pragma once

#include "meter-settings/pushsetupparameters.h"

#include <QMap>
#include <QString>

// The names of the push events the page lists.
class KRDescribePushSetupParameters
{
public:
    KRDescribePushSetupParameters();

    // Empty for a number outside the catalogue.
    QString FieldValue(pushSetupElements element) const;

private:
    QMap<pushSetupElements, QString> names;
};
