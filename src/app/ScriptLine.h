#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace roamer {

// One word of a script line. A word in double quotes may hold spaces and JSON
// string escapes; `text` is then the decoded string. An unquoted word keeps
// spaces inside brackets and embedded quoted strings, so a selector such as
// Text[text="two words"] or a value such as [1, 2] stays one word.
struct ScriptWord {
    std::string text;
    std::string raw; // as written in the script
    bool quoted = false;
};

// A script line split into words.
struct ScriptLine {
    int number = 0;
    std::vector<ScriptWord> words;

    // True for lines that are skipped: blank, or starting with '#'.
    static bool IsSkipped(std::string_view line);
    // Splits a line into words; throws ScriptError for an unterminated or
    // malformed quoted word.
    static ScriptLine Parse(int number, std::string_view line);

    const std::string& Command() const { return words.front().text; }
    // The words after the command, as written, joined by single spaces.
    std::string ArgumentsText() const;
};

} // namespace roamer
