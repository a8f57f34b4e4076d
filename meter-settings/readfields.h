#pragma once

#include <QtGlobal>

// Which fields of a settings record hold a value the meter gave. A field whose read was stopped,
// refused or never made holds only the record's default: a page shows it as unread, never as the
// meter's. Each record numbers its own fields. A record nobody marked counts as read whole, so a
// container tells what it did not read by clearing first and setting what it did.
class ReadFields
{
public:
    void clear() { mask = 0; }
    void set(int field, bool read);
    bool has(int field) const;
    bool any() const { return mask != 0; }

    // A reading a page may write from: it ran to its end, not one refreshed while its batch still
    // ran, and the meter gave some of it.
    bool decoded() const { return ended && any(); }

    bool ended = true;

private:
    quint64 mask = ~quint64(0);
};
