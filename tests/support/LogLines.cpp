/*
 * Answers questions about a log by scanning its lines afresh on each call, keeping no state
 * between calls. The results are copies or counts, so a later log line shows up only when the
 * question is asked again.
 */
#include "support/LogLines.h"

#include <algorithm>

namespace roamer::testing {

std::vector<std::string> ErrorLines(const Log& log) {
    std::vector<std::string> errors;
    for (const Log::Line& line : log.Lines())
        if (line.level == LogLevel::Error)
            errors.push_back(line.text);
    return errors;
}

// The parts must share one line but may stand in any order; with no parts, any error line will do.
bool HasError(const Log& log, std::initializer_list<std::string_view> parts) {
    for (const Log::Line& line : log.Lines())
        if (line.level == LogLevel::Error &&
            std::all_of(parts.begin(), parts.end(),
                        [&](std::string_view part) { return line.text.find(part) != std::string::npos; }))
            return true;
    return false;
}

int ErrorCount(const Log& log, std::string_view part) {
    int count = 0;
    for (const Log::Line& line : log.Lines())
        count += line.level == LogLevel::Error && line.text.find(part) != std::string::npos ? 1 : 0;
    return count;
}

int LinesStartingWith(const Log& log, std::string_view prefix) {
    int count = 0;
    for (const Log::Line& line : log.Lines())
        count += line.text.starts_with(prefix) ? 1 : 0;
    return count;
}

// Every entry starts with a line break, so the text can follow a message directly.
std::string ErrorsText(const std::vector<std::string>& errors) {
    std::string text;
    for (const std::string& e : errors)
        text += "\n  " + e;
    return text.empty() ? "\n  (no errors)" : text;
}

} // namespace roamer::testing
