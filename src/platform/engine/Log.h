#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace roamer {

enum class LogLevel { Info, Error };

// The game's log. Lines are kept (up to a cap) so tests and the scenario
// runner can read them back, and handed to listeners as they are written.
class Log {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    using Listener = std::function<void(const Line&)>;

    void Info(std::string text) { Write(LogLevel::Info, std::move(text)); }
    void Error(std::string text) { Write(LogLevel::Error, std::move(text)); }
    void Write(LogLevel level, std::string text);

    const std::deque<Line>& Lines() const { return lines; }
    // Lines written since the given count of lines ever written.
    std::size_t TotalWritten() const { return written; }
    bool Contains(const std::string& text) const;
    int CountOf(const std::string& text) const;
    void Clear() { lines.clear(); }

    int AddListener(Listener listener);
    void RemoveListener(int id);
    // Copy every line to standard error as well (the windowed game and demo).
    bool echoToStderr = false;

    static constexpr std::size_t kMaxLines = 20000;

private:
    std::deque<Line> lines;
    std::vector<std::pair<int, Listener>> listeners;
    std::size_t written = 0;
    int nextListener = 1;
};

} // namespace roamer
