/*
 * Builds the request records that settings containers queue, each with settingsRetries tries, plus
 * the texts and the range check used to refuse a write. Reads go through settingsReadOf. Method
 * calls are wrapped as GxDlmsObjectWrite, so they travel in the same write lists as attribute
 * writes.
 */
#include "meter-settings/settingsrequests.h"

#include "dlms/codec/cgxdlmsvariant.h"
#include "link/gxdlmsobjectread.h"
#include "link/gxdlmsobjectwrite.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

QVariant settingsRead(CGXDLMSObject* object, int attribute)
{
    return QVariant::fromValue(GxDlmsObjectRead(object, {settingsReadOf(attribute)}));
}

AttributesRead settingsReadOf(int attribute)
{
    return AttributesRead(attribute, settingsRetries, true, true);
}

QVariant settingsWrite(CGXDLMSObject* object, int attribute)
{
    return QVariant::fromValue(GxDlmsObjectWrite(object, attribute, settingsRetries));
}

QVariant settingsMethod(CGXDLMSObject* object, int method, const CGXDLMSVariant& parameter, int attributeToReread)
{
    return QVariant::fromValue<GxDlmsObjectWrite>(
        GxDlmsObjectMethod(object, method, parameter, attributeToReread, settingsRetries));
}

QString noChangesText()
{
    return QCoreApplication::translate("KRContainerData", "Не было внесено изменений в параметры");
}

QString notReadText()
{
    return QCoreApplication::translate("KRContainerData",
                                       "Параметры не прочитаны с прибора учета: изменения не записаны");
}

bool unsignedCount(double value, double factor, std::uint32_t& count)
{
    // A zero, negative or NaN factor fails here, because the negated comparison is true for NaN as
    // well.
    if (!(factor > 0))
        return false;
    // The nearest count, halves away from zero: 50.4 Hz at scaler -1 is 504, never 503.
    const double rounded = std::round(value / factor);
    // Infinity, from a huge value or a tiny factor, and NaN, from a NaN value, both fail here;
    // 4294967295 itself still fits.
    if (!std::isfinite(rounded) || rounded < 0 || rounded > double(std::numeric_limits<std::uint32_t>::max()))
        return false;
    // A nonzero value that rounds to no count is refused rather than written as 0: at factor 10, a
    // value of 4 gives round(0.4) = 0.
    if (rounded == 0 && value != 0)
        return false;
    count = static_cast<std::uint32_t>(rounded);
    return true;
}

QString outOfRangeText(const QString& what, double value)
{
    return QCoreApplication::translate("KRContainerData", "Значение %1 (%2) не может быть записано в прибор учета: "
                                                          "допустимы числа от 0 до 4294967295 единиц счета")
        .arg(what)
        .arg(value);
}

QString countRefusalText(const QString& what, double value, double factor)
{
    // Matches unsignedCount's zero-count refusal for positive values only; every other failure,
    // such as -1 or NaN, gets the range text.
    if (value > 0 && factor > 0 && std::round(value / factor) == 0)
        return QCoreApplication::translate("KRContainerData",
                                           "Значение %1 (%2) не может быть записано в прибор учета: при его масштабе "
                                           "(%3) наименьшее ненулевое значение равно %3")
            .arg(what)
            .arg(value)
            .arg(factor);
    return outOfRangeText(what, value);
}
