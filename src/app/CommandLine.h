#pragma once

#include <filesystem>

namespace roamer {

// The roamer program's command line:
//   roamer script FILE [--data-dir DIR] [--seed N] [--date YYYY-MM-DD] [--fps N]
//   roamer demo [--data-dir DIR] [--seed N] [--date YYYY-MM-DD] [--fps N]
//   roamer [--data-dir DIR] [--seed N] [--screenshot FILE --frames N] ...
//                           (the game in a window; where no display exists, the demo)
// and, anywhere, --assets DIR (else $ROAMER_ASSETS, else the source tree's assets).
// Returns the process's exit code.
int RunCommandLine(int argc, char** argv);

// The assets folder this build was made from.
std::filesystem::path BuiltInAssetsDirectory();

} // namespace roamer
