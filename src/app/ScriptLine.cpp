/*
 * Splits a script line into words, each kept both as written and as the text it stands for. Parse
 * skips white space and hands the rest to one of two readers, which share the position `at`: each
 * starts on a word's first character and leaves it just past the last.
 */
#include "app/ScriptLine.h"

#include <nlohmann/json.hpp>

#include "app/ScriptError.h"

namespace roamer {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The end of the JSON string that starts at `open` (a '"'), just past its
// closing quote; npos when it is not closed.
std::size_t EndOfQuoted(std::string_view line, std::size_t open) {
    for (std::size_t i = open + 1; i < line.size(); ++i) {
        // Skips the escaped character, so \" does not close the string: "a\"b" ends after its
        // sixth character.
        if (line[i] == '\\')
            ++i;
        else if (line[i] == '"')
            return i + 1;
    }
    return std::string_view::npos;
}

ScriptWord QuotedWord(std::string_view line, std::size_t& at) {
    const std::size_t end = EndOfQuoted(line, at);
    if (end == std::string_view::npos)
        throw ScriptError("unterminated quoted word");
    // Refuses "a"b instead of silently making two words of it.
    if (end < line.size() && !IsSpace(line[end]))
        throw ScriptError("a quoted word must end at its closing quote");
    ScriptWord word;
    word.raw = std::string(line.substr(at, end - at));
    word.quoted = true;
    // With exceptions turned off, bad JSON gives a discarded value, which fails the string test
    // below.
    const nlohmann::json decoded = nlohmann::json::parse(word.raw, nullptr, false);
    if (!decoded.is_string())
        throw ScriptError("malformed quoted word (a bad escape or not UTF-8): " + word.raw);
    word.text = decoded.get<std::string>();
    at = end;
    return word;
}

ScriptWord BareWord(std::string_view line, std::size_t& at) {
    const std::size_t start = at;
    // Both bracket kinds share one depth, and spaces split words only at depth 0. An unclosed
    // bracket therefore takes in the rest of the line.
    int depth = 0;
    while (at < line.size() && (depth > 0 || !IsSpace(line[at]))) {
        const char c = line[at];
        if (c == '"') {
            const std::size_t end = EndOfQuoted(line, at);
            if (end == std::string_view::npos)
                throw ScriptError("unterminated string in " + std::string(line.substr(start)));
            // Jumps over the whole string, so brackets and spaces inside it do not count.
            at = end;
            continue;
        }
        if (c == '[' || c == '{')
            ++depth;
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
        ++at;
    }
    ScriptWord word;
    word.raw = std::string(line.substr(start, at - start));
    word.text = word.raw;
    return word;
}

} // namespace

bool ScriptLine::IsSkipped(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && IsSpace(line[i]))
        ++i;
    return i == line.size() || line[i] == '#';
}

// Does not look for comments, and a blank line yields no words. Check IsSkipped first, as Command
// needs at least one word.
ScriptLine ScriptLine::Parse(int number, std::string_view line) {
    ScriptLine parsed;
    parsed.number = number;
    std::size_t at = 0;
    while (true) {
        while (at < line.size() && IsSpace(line[at]))
            ++at;
        if (at == line.size())
            break;
        parsed.words.push_back(line[at] == '"' ? QuotedWord(line, at) : BareWord(line, at));
    }
    return parsed;
}

std::string ScriptLine::ArgumentsText() const {
    std::string joined;
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (i > 1)
            joined += ' ';
        // Uses the raw form, so quotes and escapes survive.
        joined += words[i].raw;
    }
    return joined;
}

} // namespace roamer
