/*
 * Keeps a capped list of lines and passes each new one to the listeners, in the order they were
 * added.
 */
#include "platform/engine/Log.h"

#include <algorithm>

#include <spdlog/spdlog.h>

namespace roamer {

void Log::Write(LogLevel level, std::string text) {
    if (echoToStderr) {
        if (level == LogLevel::Error)
            spdlog::error("{}", text);
        else
            spdlog::info("{}", text);
    }
    lines.push_back({level, std::move(text)});
    ++written;
    // Trimmed after the push, so the newest line is still there for the listeners; written keeps
    // counting.
    if (lines.size() > kMaxLines)
        lines.pop_front();
    const Line& line = lines.back();
    for (const auto& [id, listener] : listeners)
        listener(line);
}

bool Log::Contains(const std::string& text) const {
    return std::any_of(lines.begin(), lines.end(), [&](const Line& l) { return l.text == text; });
}

int Log::CountOf(const std::string& text) const {
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const Line& l) { return l.text == text; }));
}

int Log::AddListener(Listener listener) {
    listeners.emplace_back(nextListener, std::move(listener));
    // Ids only go up, so a removed listener's id is not handed out again.
    return nextListener++;
}

void Log::RemoveListener(int id) {
    std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

} // namespace roamer
