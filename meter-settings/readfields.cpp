/*
 * Keeps one bit per field in a 64-bit mask; set asserts the range, while has returns false outside
 * it.
 */
#include "meter-settings/readfields.h"

void ReadFields::set(int field, bool read)
{
    Q_ASSERT(field >= 0 && field < 64);
    const quint64 bit = quint64(1) << field;
    mask = read ? (mask | bit) : (mask & ~bit);
}

bool ReadFields::has(int field) const
{
    return field >= 0 && field < 64 && (mask & (quint64(1) << field)) != 0;
}
