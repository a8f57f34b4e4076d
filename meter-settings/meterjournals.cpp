/*
 * On firmware 5 every journal is kept; otherwise each check compares the build against a
 * threshold, which depends on the meter kind for the tangent journal.
 */
#include "meter-settings/meterjournals.h"

namespace KRMeterJournals {

bool hasLaterJournals(bool firmwareV5, int build)
{
    return firmwareV5 || build > 900;
}

bool hasTangentJournal(bool firmwareV5, int meterKind, int build)
{
    return firmwareV5 || (meterKind == 0 && build >= 407) || (meterKind == 1 && build >= 501);
}

}  // namespace KRMeterJournals
