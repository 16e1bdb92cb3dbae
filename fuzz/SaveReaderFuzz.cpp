// Feeds arbitrary bytes to the save-file reader, as both record types. The
// reader must answer every input with a record or a reason, never a crash, and
// a record it accepts must survive being written and read again unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/GameSaverController.h"

namespace {

template <class Record, class Encode, class Decode>
void CheckRoundTrip(std::string_view bytes, Encode encode, Decode decode) {
    Record record;
    bool isNull = false;
    if (!decode(bytes, record, isNull).empty() || isNull)
        return;
    const std::string written = encode(record);
    Record again;
    if (!decode(written, again, isNull).empty() || isNull)
        std::abort();
    if (encode(again) != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using roamer::GameSaverController;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckRoundTrip<roamer::PlayerData>(bytes, &GameSaverController::EncodePlayer,
                                       &GameSaverController::DecodePlayer);
    CheckRoundTrip<roamer::GameSettings>(bytes, &GameSaverController::EncodeSettings,
                                         &GameSaverController::DecodeSettings);
    return 0;
}
