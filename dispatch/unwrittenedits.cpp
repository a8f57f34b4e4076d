/*
 * The default offer to save edits does nothing and ignores the reason.
 */
#include "dispatch/unwrittenedits.h"

UnwrittenEdits::~UnwrittenEdits() = default;

void UnwrittenEdits::offerToSaveEdits(const QString&)
{
}
