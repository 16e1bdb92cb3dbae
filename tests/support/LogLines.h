#pragma once

// Reading back what a test's engine wrote to its log.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Log.h"

namespace roamer::testing {

// The text of every error line, oldest first.
std::vector<std::string> ErrorLines(const Log& log);

// Whether one error line holds every one of the parts.
bool HasError(const Log& log, std::initializer_list<std::string_view> parts);

// Error lines that hold `part` (every error line for an empty part).
int ErrorCount(const Log& log, std::string_view part = {});

// Lines of either level that begin with `prefix`.
int LinesStartingWith(const Log& log, std::string_view prefix);

// The error lines one to a line, for a failed check's message.
std::string ErrorsText(const std::vector<std::string>& errors);

} // namespace roamer::testing
