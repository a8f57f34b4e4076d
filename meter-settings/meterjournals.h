#pragma once

// Which event journals a meter keeps, by its firmware. The same facts decide the journal pages a
// meter shows and the journals that a reset of all journals clears: a journal it lacks cannot be cleared.
namespace KRMeterJournals {

// Firmware 5 and builds above 900 add four journals: network quality parameters, time correction,
// power control and relay-blocker control.
bool hasLaterJournals(bool firmwareV5, int build);
// The journal of excess reactive power (tangent); meterKind 0 single-phase, 1 three-phase.
bool hasTangentJournal(bool firmwareV5, int meterKind, int build);

}  // namespace KRMeterJournals
