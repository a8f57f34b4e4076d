#pragma once

// Logs of a meter-sim that runs for days must not grow without end; tests never come near this.
constexpr int maxLogEntries = 200000;

template <typename List>
void trimLog(List& log)
{
    if (log.size() > maxLogEntries)
        log.remove(0, log.size() - maxLogEntries / 2);
}
