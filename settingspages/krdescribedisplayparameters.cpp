/*
 * Fills a map from every element number from IndicatorFirst to IndicatorLast to its caption once,
 * at construction, so FieldValue is just a map lookup.
 */
#include "settingspages/krdescribedisplayparameters.h"

KRDescribeDisplayParameters::KRDescribeDisplayParameters()
{
    for (int number = IndicatorFirst; number <= IndicatorLast; ++number)
        captions.insert(static_cast<IndicatorElements>(number), displayElementCaption(number));
}

QString KRDescribeDisplayParameters::FieldValue(IndicatorElements element) const
{
    return captions.value(element);
}
