// Feeds arbitrary bytes to the preferences store as its file. It must start
// with what it can read (or nothing, with one error line), never crash, and
// hand out only values a setter could have stored.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"

namespace {

const std::filesystem::path& File() {
    static const std::filesystem::path file = [] {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        return base / ("roamer-prefs-fuzz-" + std::to_string(::getpid()) + ".json");
    }();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream(File(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    roamer::Log log;
    const roamer::Prefs prefs(File(), log);
    for (const char* key : {"a", "volume", "Credits", ""}) {
        if (!std::isfinite(prefs.GetFloat(key)))
            std::abort();
        (void)prefs.GetInt(key);
        (void)prefs.GetString(key);
    }
    if (log.Lines().size() > 1)
        std::abort();
    return 0;
}
