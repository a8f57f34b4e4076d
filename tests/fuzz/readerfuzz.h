#pragma once

#include <cstddef>
#include <cstdint>

// Entries for the readers of what comes from outside the program: files the user or another
// program may have left damaged, a modem's answers and the values a meter returns. Each takes
// arbitrary bytes and returns 0; faults show as sanitizer reports.
namespace fuzz {

// The bytes as "ConfigKorvane.xml" in a scratch working directory, read by the settings store; a
// file that reads whole is written back and read again.
int FuzzSettingsFile(const std::uint8_t* data, std::size_t size);
// The bytes as a tariff-schedule file and as a special-days file, each through its reader.
int FuzzScheduleFile(const std::uint8_t* data, std::size_t size);
int FuzzSpecialDaysFile(const std::uint8_t* data, std::size_t size);
// The bytes as what a modem answered to a command: the final result code with and without the
// unfinished last line, and the user's text for it.
int FuzzModemAnswer(const std::uint8_t* data, std::size_t size);
// A settings or tariff container decoding hostile values. The first byte picks the container, the
// second and third the connected meter's facts; the rest is a run of A-XDR values that the
// container's read list takes in its order, as the meter's replies would. The container then makes
// its result, twice, with a second read list in between.
int FuzzContainerDecode(const std::uint8_t* data, std::size_t size);
// The bytes as what came from the line in one exchange, masked for the frame trace by each kind of
// secret scanner, frame by frame as the reads complete them and each frame also cut short; then as
// the Rx text of a try with each scanner, read in pieces, and of a try after it with none.
int FuzzTraceMask(const std::uint8_t* data, std::size_t size);

} // namespace fuzz
