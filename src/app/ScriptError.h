#pragma once

#include <stdexcept>
#include <string>

namespace roamer {

// A script line that cannot run: unknown command, bad selector, no such field
// or operation, a value of the wrong kind. The runner reports it with the
// line's number and stops with exit code 2.
class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace roamer
