#pragma once

#include <filesystem>

namespace roamer {

// The roamer program's command line:
//   roamer script FILE [--data-dir DIR] [--seed N] [--date YYYY-MM-DD] [--fps N]
//   roamer demo [--data-dir DIR] [--seed N] [--date YYYY-MM-DD] [--fps N]
//   roamer                  (the demo, until the game has a window)
// and, anywhere, --assets DIR (else $ROAMER_ASSETS, else the source tree's assets).
// Returns the process's exit code.
int RunCommandLine(int argc, char** argv);

// The assets folder this build was made from.
std::filesystem::path BuiltInAssetsDirectory();

} // namespace roamer
