// Feeds arbitrary text to the scenario-script parser, line by line: the
// splitting into words, the values, the selectors and the comparisons. Every
// line must come out as words or a script error, never a crash.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/ScriptError.h"
#include "app/ScriptLine.h"
#include "app/ScriptValue.h"
#include "app/SelectorPath.h"

namespace {
// Errors are thrown, and thrown errors are slow under the sanitizers: a few
// lines an input keep the fuzzer's pace up; lines are independent anyway.
constexpr int kMaxLines = 16;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    int number = 0;
    while (start <= text.size() && number < kMaxLines) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (roamer::ScriptLine::IsSkipped(line))
            continue;
        try {
            const roamer::ScriptLine parsed = roamer::ScriptLine::Parse(number, line);
            (void)parsed.ArgumentsText();
            for (const roamer::ScriptWord& word : parsed.words) {
                try {
                    const roamer::Json value = roamer::ParseValue(word);
                    (void)roamer::ValuesEqual(value, value);
                    (void)value.dump(-1, ' ', false, roamer::Json::error_handler_t::replace);
                } catch (const roamer::ScriptError&) {
                }
                try {
                    (void)roamer::ParseSelectorPath(word.text);
                } catch (const roamer::ScriptError&) {
                }
                (void)roamer::ParseCompareOp(word.text);
            }
        } catch (const roamer::ScriptError&) {
        }
    }
    return 0;
}
