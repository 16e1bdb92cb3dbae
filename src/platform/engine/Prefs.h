#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace roamer {

class Log;

// The key-value preferences store: ints, floats and strings by key, kept in
// one file in the data directory. Every change is written at once, atomically,
// so the file on disk always holds the last value set.
class Prefs {
public:
    Prefs(std::filesystem::path file, Log& log);

    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    const std::filesystem::path& File() const { return file; }

private:
    using Value = std::variant<int, float, std::string>;
    void Load();
    void Save();

    std::filesystem::path file;
    Log& log;
    std::map<std::string, Value, std::less<>> values;
};

} // namespace roamer
