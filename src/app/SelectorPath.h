#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace roamer {

// What a selector names, before it is looked up in the loaded scenes:
//   Type  Type[N]  Type[field=value]  (with a trailing ! to count inactive objects too)
//   #Tag  @Root/Child/Child  profile  settings  player
struct Selector {
    enum class Kind { Component, Tag, ObjectPath, Profile, Settings, Player };

    struct Filter {
        std::vector<std::string> field; // a path of names: field or field.sub
        std::string value;              // as written: a JSON literal or a bare word
    };

    Kind kind = Kind::Component;
    std::string name; // class name, tag, or object path without the '@'
    std::optional<std::size_t> index;
    std::optional<Filter> filter;
    bool includeInactive = false;
};

// A selector followed by a path of names into what it selects:
// GameManager.firstPointer.active, profile.OwnedHouses.0.sceneIndex.
struct SelectorPath {
    Selector selector;
    std::vector<std::string> steps;
    std::string text; // as written
};

// Throws ScriptError with the reason for anything malformed.
SelectorPath ParseSelectorPath(std::string_view text);

} // namespace roamer
