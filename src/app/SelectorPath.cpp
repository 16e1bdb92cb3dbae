/*
 * Parses the text of a selector into what to look for and the names to follow from there.
 * ParseSelectorPath chooses one of three parsers by the first character; each takes its own part
 * of the text and leaves the rest, which must be empty or begin with a dot, to SplitSteps.
 * Malformed text ends in a thrown ScriptError, so callers do not receive a half-filled
 * SelectorPath.
 */
#include "app/SelectorPath.h"

#include <cctype>

#include "app/ScriptError.h"

namespace roamer {
namespace {

// The cast matters because isalnum is undefined for negative char values, which bytes outside
// ASCII can have.
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool IsIndex(std::string_view text) {
    // Nine digits give at most 999999999, which fits an unsigned long of 32 bits, so stoul in
    // ParseBracket cannot overflow. A longer number is treated as a filter and rejected for lack
    // of '='.
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)) == 0)
            return false;
    return true;
}

[[noreturn]] void Bad(std::string_view text, const std::string& why) {
    throw ScriptError("bad selector " + std::string(text) + ": " + why);
}

// Splits ".a.0" into "a" and "0"; list positions stay text here. whole serves only the error
// messages.
std::vector<std::string> SplitSteps(std::string_view whole, std::string_view rest) {
    std::vector<std::string> steps;
    if (rest.empty())
        return steps;
    if (rest.front() != '.')
        Bad(whole, "expected '.' before \"" + std::string(rest) + "\"");
    rest.remove_prefix(1);
    while (true) {
        const std::size_t dot = rest.find('.');
        const std::string_view step = rest.substr(0, dot);
        // Catches a doubled dot and a trailing one: for ".a." the second round finds nothing left
        // and reports it.
        if (step.empty())
            Bad(whole, "empty name in path");
        steps.emplace_back(step);
        // The loop has to end here, since npos + 1 wraps to 0 and would remove nothing from rest.
        if (dot == std::string_view::npos)
            break;
        rest.remove_prefix(dot + 1);
    }
    return steps;
}

// The position just past the ']' that closes the '[' at `open`, skipping
// quoted strings; npos when it is not closed.
std::size_t EndOfBracket(std::string_view text, std::size_t open) {
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '"') {
            // A backslash skips the character after it, so an escaped quote does not end the
            // string. That skip can carry i beyond the end, hence the >= test below.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\')
                    ++i;
            if (i >= text.size())
                return std::string_view::npos;
        } else if (text[i] == ']') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// The first '=' outside quotes.
std::size_t FindEquals(std::string_view text) {
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (inString && text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            inString = !inString;
        else if (!inString && text[i] == '=')
            return i;
    }
    return std::string_view::npos;
}

// An all-digit text is an index; anything else must be a filter. inside excludes the brackets
// themselves.
void ParseBracket(std::string_view whole, std::string_view inside, Selector& selector) {
    if (IsIndex(inside)) {
        selector.index = std::stoul(std::string(inside));
        return;
    }
    const std::size_t equals = FindEquals(inside);
    if (equals == std::string_view::npos)
        Bad(whole, "expected [N] or [field=value]");
    Selector::Filter filter;
    std::string_view field = inside.substr(0, equals);
    while (true) {
        const std::size_t dot = field.find('.');
        const std::string_view name = field.substr(0, dot);
        // Rejects "=3", "a.=3" and "a..b=3" alike.
        if (name.empty())
            Bad(whole, "no field name before '='");
        filter.field.emplace_back(name);
        if (dot == std::string_view::npos)
            break;
        field.remove_prefix(dot + 1);
    }
    // Only the first '=' outside quotes divides the text, so a=b=c filters field a by "b=c".
    // Quotes stay in the value, which is not parsed here.
    filter.value = std::string(inside.substr(equals + 1));
    if (filter.value.empty())
        Bad(whole, "no value after '='");
    selector.filter = std::move(filter);
}

SelectorPath ParseObjectPath(std::string_view text) {
    SelectorPath parsed;
    parsed.selector.kind = Selector::Kind::ObjectPath;
    const std::string_view body = text.substr(1);
    // The first dot ends the object path, so @Root/Child.position selects Root/Child with the step
    // "position", and an object name with a dot cannot be written.
    const std::size_t dot = body.find('.');
    parsed.selector.name = std::string(body.substr(0, dot));
    const std::string& path = parsed.selector.name;
    // The empty test comes first because front and back need at least one character.
    if (path.empty() || path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos)
        Bad(text, "expected @Root/Child/Child");
    if (dot != std::string_view::npos)
        parsed.steps = SplitSteps(text, body.substr(dot));
    return parsed;
}

SelectorPath ParseTag(std::string_view text) {
    SelectorPath parsed;
    parsed.selector.kind = Selector::Kind::Tag;
    std::string_view body = text.substr(1);
    // A tag runs to the first '.' or '!', so it may hold characters that a class name may not,
    // such as a hyphen.
    const std::size_t end = body.find_first_of(".!");
    parsed.selector.name = std::string(body.substr(0, end));
    if (parsed.selector.name.empty())
        Bad(text, "expected #Tag");
    // remove_prefix must not be given npos, so a tag without a suffix removes the whole body.
    body.remove_prefix(end == std::string_view::npos ? body.size() : end);
    if (!body.empty() && body.front() == '!') {
        parsed.selector.includeInactive = true;
        body.remove_prefix(1);
    }
    parsed.steps = SplitSteps(text, body);
    return parsed;
}

SelectorPath ParseNamed(std::string_view text) {
    SelectorPath parsed;
    std::size_t at = 0;
    while (at < text.size() && IsNameChar(text[at]))
        ++at;
    if (at == 0)
        Bad(text, "expected a class name, #Tag, @Path, profile, settings or player");
    const std::string_view name = text.substr(0, at);
    Selector& selector = parsed.selector;
    selector.name = std::string(name);
    // These three words are reserved and hide any class of the same name. Other names keep the
    // default kind, Component.
    if (name == "profile")
        selector.kind = Selector::Kind::Profile;
    else if (name == "settings")
        selector.kind = Selector::Kind::Settings;
    else if (name == "player")
        selector.kind = Selector::Kind::Player;
    const bool isClass = selector.kind == Selector::Kind::Component;

    // The bracket has to come before the '!': Type[2]! parses, while Type![2] leaves "[2]" for
    // SplitSteps, which rejects it.
    if (at < text.size() && text[at] == '[') {
        if (!isClass)
            Bad(text, std::string(name) + " takes no [...]");
        const std::size_t end = EndOfBracket(text, at);
        if (end == std::string_view::npos)
            Bad(text, "unclosed '['");
        // end is one past the ']', so two characters come off the length. For Car[12].x, at is 3
        // and end is 7, which leaves the two characters "12".
        ParseBracket(text, text.substr(at + 1, end - at - 2), selector);
        at = end;
    }
    if (at < text.size() && text[at] == '!') {
        if (!isClass)
            Bad(text, std::string(name) + " takes no '!'");
        selector.includeInactive = true;
        ++at;
    }
    parsed.steps = SplitSteps(text, text.substr(at));
    return parsed;
}

} // namespace

SelectorPath ParseSelectorPath(std::string_view text) {
    if (text.empty())
        throw ScriptError("missing selector");
    SelectorPath parsed = text.front() == '@'   ? ParseObjectPath(text)
                          : text.front() == '#' ? ParseTag(text)
                                                : ParseNamed(text);
    parsed.text = std::string(text);
    return parsed;
}

} // namespace roamer
