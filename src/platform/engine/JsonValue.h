#pragma once

// Reflected values to and from JSON: the one conversion behind scene files,
// the save files (as CBOR), and the scenario runner's get/set/dump.

#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/Reflection.h"

namespace roamer {

using Json = nlohmann::ordered_json;

struct JsonOptions {
    // Records carry their type name under "$type" (save files), and reading
    // checks it.
    bool recordTypes = false;
    // How a reference is written; default: null when empty, else the object's
    // hierarchy path.
    std::function<Json(const RefBase&, const TypeOps&)> writeRef;
    // How a reference is read from a non-null value; returns an error text or
    // empty. Without it, references cannot be read.
    std::function<std::string(const Json&, RefBase&, const TypeOps&)> readRef;
};

Json ToJson(FieldRef value, const JsonOptions& options = {});

// Reads value from json, checking every type on the way. Returns an empty
// string on success, else the first problem with its place ("OwnedCars.2.Id:
// expected int, got string"). Fields missing from a record keep their current
// value; fields the record does not have are ignored.
std::string FromJson(const Json& json, FieldRef value, const JsonOptions& options = {});

// A reference as the scenario runner and dumps show it: null or the path of
// the object (for a component: its object's path).
Json RefToPath(const RefBase& ref);

} // namespace roamer
