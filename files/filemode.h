#pragma once

#include <QString>

#include <sys/types.h>

// The mode of the files the program writes for the user: the settings file, the frame trace, the
// reports and the schedule files. They may hold the ciphered password, every byte exchanged with a
// meter or its data, so a new one is its owner's alone whatever the umask; a file that exists keeps
// the mode its owner gave it. POSIX calls, on the calling thread; the process's umask is never
// touched, since other threads create files under it too.
namespace filemode {

constexpr mode_t ownerOnly = 0600;

// Gives the open file `descriptor`, written to take the place of `target`, the permissions of the
// regular file at `target`, or ownerOnly when there is none. False and errno when they cannot be set.
bool takeOver(int descriptor, const QString& target);

} // namespace filemode
