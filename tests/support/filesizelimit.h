#pragma once

// A disk that fills up half-way, for tests of failed writes: while a FileSizeLimit lives, no file of
// the process grows beyond the given size, and a write past it fails (EFBIG) instead of raising
// SIGXFSZ.

#include <csignal>
#include <sys/resource.h>

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        if (getrlimit(RLIMIT_FSIZE, &previous) != 0)
            return;
        rlimit small = previous;
        small.rlim_cur = bytes;
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        limited = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        if (limited)
            setrlimit(RLIMIT_FSIZE, &previous);
        if (previousHandler != SIG_ERR)
            std::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // False when the limit could not be set: the write would not fail.
    bool isActive() const { return limited; }

private:
    rlimit previous{};
    void (*previousHandler)(int) = SIG_ERR;
    bool limited = false;
};
