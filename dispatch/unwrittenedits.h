#pragma once

class QString;

// A page that may hold the user's edits a write cut short left unwritten: the meter may not hold
// them. The main window keeps such a page open over a lost link, so that the same write can be
// made once the same meter is connected again.
class UnwrittenEdits
{
public:
    virtual ~UnwrittenEdits();
    // Edits that a write cut short left unwritten are on the page.
    virtual bool holdsUnwrittenEdits() const = 0;
    // The meter the edits were made for is connected again. The page's next reading becomes what
    // the edits are told apart from, and they stay on it; Write waits for that reading.
    virtual void resumeAfterReconnect() = 0;
    // The page goes although its edits are not written: it may offer to keep them elsewhere,
    // telling first why it goes (`reason`, a sentence in the user's words).
    virtual void offerToSaveEdits(const QString& reason);
};
