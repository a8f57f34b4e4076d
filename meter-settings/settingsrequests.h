#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <cstdint>

class CGXDLMSObject;
class CGXDLMSVariant;
struct AttributesRead;

// The request records of the settings containers: every read, write and method call gets the same
// three tries.
constexpr int settingsRetries = 3;

// Reads are reported as they end, so the container knows which of its values the meter gave.
QVariant settingsRead(CGXDLMSObject* object, int attribute);
AttributesRead settingsReadOf(int attribute);
QVariant settingsWrite(CGXDLMSObject* object, int attribute);
QVariant settingsMethod(CGXDLMSObject* object, int method, const CGXDLMSVariant& parameter, int attributeToReread);

// "Не было внесено изменений в параметры": a write task that changes nothing.
QString noChangesText();
// A write task that reaches a container before any read: the page's values are its defaults, not
// the meter's, and written they would change what the user never saw.
QString notReadText();

// The nearest count of a value in physical units at a scaler factor, as double-long-unsigned
// carries it. False when the count does not fit (negative, too large, not a number): such a value
// would otherwise be wrapped on the wire, or refused by the library mid-batch.
bool unsignedCount(double value, double factor, std::uint32_t& count);
// The refusal of a value that unsignedCount cannot carry; what names the setting.
QString outOfRangeText(const QString& what, double value);
// The same for a value at a scaler factor: one that the factor rounds to no count at all (a scaler
// of +127) is told apart, as it would otherwise reach the meter as 0.
QString countRefusalText(const QString& what, double value, double factor);
