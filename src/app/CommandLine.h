#pragma once

namespace roamer {

// The roamer program's command line:
//   roamer script FILE [--data-dir DIR] [--seed N] [--date YYYY-MM-DD] [--fps N]
//   roamer demo [--data-dir DIR] [--seed N] [--date YYYY-MM-DD] [--fps N]
//   roamer [--data-dir DIR] [--seed N] [--screenshot FILE --frames N] ...
//                           (the game in a window; where no display exists, the demo)
// and, anywhere, --assets DIR (else $ROAMER_ASSETS, else the folder AssetsFolder.h
// finds beside the program) and --threads N (the frame's job pool; default the
// machine's cores, at most 8). Returns the process's exit code.
int RunCommandLine(int argc, char** argv);

} // namespace roamer
