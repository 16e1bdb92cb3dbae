/*
 * Holds the preferences in a map in memory and mirrors them to one JSON file. The constructor
 * loads the file once; after that the getters read only the map, and each change rewrites the
 * whole file through Save. The file has no type tags: Load tells int, float and string apart by
 * the JSON type of each value.
 */
#include "platform/engine/Prefs.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/engine/Files.h"
#include "platform/engine/JsonValue.h"
#include "platform/engine/Log.h"

namespace roamer {
namespace {

// A store of a few settings; a file of megabytes or nested lists is damage.
constexpr std::size_t kMaxPrefsBytes = std::size_t{1} << 20;
constexpr int kMaxPrefsNesting = 8;

} // namespace

// The log is kept by reference and must outlive the store.
Prefs::Prefs(std::filesystem::path file, Log& log) : file(std::move(file)), log(log) {
    Load();
}

void Prefs::Load() {
    std::error_code ignored;
    // A missing file is an ordinary first run and logs nothing. The error_code overload does not
    // throw; a check that fails reads as a missing file.
    if (!std::filesystem::exists(file, ignored))
        return;
    std::string why;
    const std::optional<std::string> text = ReadWholeFile(file, kMaxPrefsBytes, &why);
    Json doc;
    if (text)
        ParseJsonBounded(*text, kMaxPrefsNesting, doc, why);
    // A why left empty is taken to mean that the text parsed but its top level is something else,
    // such as a list.
    if (!text || !doc.is_object()) {
        log.Error("preferences file " + file.string() + " is unreadable (" +
                  (why.empty() ? "not an object" : why) + "); starting with empty preferences");
        return;
    }
    // Values no setter could have written (out of range, not finite) are skipped.
    for (const auto& [key, value] : doc.items()) {
        if (value.is_number_integer()) {
            // The JSON library keeps non-negative integers as unsigned, and each must be compared
            // as such: 18446744073709551615 read as int64 would become -1 and pass the range test.
            const bool fits = value.is_number_unsigned()
                                  ? value.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                                  : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                        value.get<std::int64_t>() <= std::numeric_limits<int>::max();
            if (fits)
                values[key] = value.get<int>();
        } else if (value.is_number()) {
            // The range is tested as a double, before narrowing: 1e300 does not fit a float and is
            // skipped.
            const double number = value.get<double>();
            if (std::isfinite(number) && std::abs(number) <= std::numeric_limits<float>::max())
                values[key] = value.get<float>();
        } else if (value.is_string()) {
            values[key] = value.get<std::string>();
        }
    }
}

void Prefs::Save() {
    Json doc = Json::object();
    // Each alternative keeps its own JSON type. A float 2 is written as 2.0, so Load brings it
    // back as a float, not an int.
    for (const auto& [key, value] : values)
        std::visit([&, &k = key](const auto& v) { doc[k] = v; }, value);
    // dump throws on a string that is not valid UTF-8, before the file is touched. After a failure
    // the map keeps the new value, and the next successful Save writes it.
    try {
        WriteFileAtomically(file, doc.dump(2) + "\n");
    } catch (const std::exception& e) {
        log.Error(std::string("cannot save preferences: ") + e.what());
    }
}

// A key stored as another type gives the fallback: after SetInt of 3, GetFloat on that key does
// not return 3.
int Prefs::GetInt(std::string_view key, int fallback) const {
    const auto it = values.find(key);
    return it != values.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second)
                                                                         : fallback;
}

float Prefs::GetFloat(std::string_view key, float fallback) const {
    const auto it = values.find(key);
    return it != values.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second)
                                                                           : fallback;
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) const {
    const auto it = values.find(key);
    return it != values.end() && std::holds_alternative<std::string>(it->second)
               ? std::get<std::string>(it->second)
               : std::string(fallback);
}

bool Prefs::HasKey(std::string_view key) const {
    return values.find(key) != values.end();
}

void Prefs::SetInt(std::string_view key, int value) {
    values[std::string(key)] = value;
    Save();
}

void Prefs::SetFloat(std::string_view key, float value) {
    values[std::string(key)] = value;
    Save();
}

void Prefs::SetString(std::string_view key, std::string value) {
    values[std::string(key)] = std::move(value);
    Save();
}

// Deleting an absent key writes nothing.
void Prefs::DeleteKey(std::string_view key) {
    if (const auto it = values.find(key); it != values.end()) {
        values.erase(it);
        Save();
    }
}

void Prefs::DeleteAll() {
    values.clear();
    Save();
}

} // namespace roamer
