#pragma once

// Reflected values to and from JSON: the one conversion behind scene files,
// the save files (as CBOR), and the scenario runner's get/set/dump.

#include <functional>
#include <limits>
#include <string>
#include <string_view>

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
    // The largest magnitude a float, double or vector element may have.
    // Non-finite numbers are always refused: a save's infinite fuel or a
    // scene's infinite position is damage, not a value to act on.
    double maxMagnitude = std::numeric_limits<double>::max();
};

// Nesting bounds for outside data. Our own saves nest four deep and our
// scenes under twenty; anything past these is damage, and refusing it at the
// parse keeps every later walk over the tree (reading, copying, printing)
// from running out of stack.
inline constexpr int kMaxSaveNesting = 32;
inline constexpr int kMaxAssetNesting = 256;

// Parses JSON text of at most maxNesting nested arrays and objects. False,
// with the reason, for bad JSON or deeper nesting; `into` is then null.
bool ParseJsonBounded(std::string_view text, int maxNesting, Json& into, std::string& error);
// The same for CBOR. Only the shapes our own writer makes are accepted
// (definite lengths, no tags): the library's reader follows indefinite-length
// strings recursively, one stack frame per byte.
bool ParseCborBounded(std::string_view bytes, int maxNesting, Json& into, std::string& error);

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
