// The real game in its window (SDL's offscreen driver): the main menu is drawn,
// a click on its garage button, delivered as a mouse event, changes scene, and
// the car on show carries the player's plate, lettered.

#include <cmath>

#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "core/GameManager.h"
#include "core/PlayerData.h"
#include "platform/engine/Engine.h"
#include "platform/render/OffscreenSession.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Text.h"
#include "support/TempDirectory.h"

namespace roamer::testing {
namespace {

double PixelVariance(const Screenshot& shot) {
    double sum = 0.0, squares = 0.0;
    const std::size_t pixels = shot.rgba.size() / 4;
    for (std::size_t i = 0; i < pixels; ++i) {
        const double luma =
            0.3 * shot.rgba[4 * i] + 0.59 * shot.rgba[4 * i + 1] + 0.11 * shot.rgba[4 * i + 2];
        sum += luma;
        squares += luma * luma;
    }
    const double mean = sum / static_cast<double>(pixels);
    return squares / static_cast<double>(pixels) - mean * mean;
}

TEST(WindowedGame, MainMenuIsDrawnAndItsGarageButtonLoadsTheGarage) {
    TempDirectory data;
    SessionOptions options;
    options.assetsDirectory = ROAMER_ASSETS_DIR;
    options.dataDirectory = data.Path();
    options.localDate = DateTime::FromParts(2026, 3, 14);
    GameSession session(options);
    session.Start();
    Engine& engine = session.CurrentEngine();

    std::string error;
    auto window = OffscreenSession::Open(engine, 1280, 720, error);
    ASSERT_NE(window, nullptr) << error;
    window->RunFrames(3);
    const Screenshot menu = window->Capture();
    ASSERT_EQ(menu.size.x, 1280);
    EXPECT_GT(PixelVariance(menu), 50.0); // not a blank screen
    ASSERT_EQ(engine.scenes.GetActiveScene().buildIndex, 0);

    const std::string plate = "OLR 204";
    ASSERT_NE(GameManager::instance.Get(), nullptr);
    GameManager::instance.Get()->GetPlayerData()->NumarInmatriculare = plate;
    // The button sits in the middle of the screen (anchored at the centre).
    window->InjectClick({640.0f, 360.0f});
    window->RunFrames(30);
    EXPECT_EQ(engine.scenes.GetActiveScene().buildIndex, 1);
    EXPECT_EQ(engine.scenes.GetActiveScene().name, "Garage");

    // The first car stands nose to the camera, its front plate low in the
    // middle of its bumper. With the lettering taken off the plates, the
    // pixels the letters covered turn to the plate's white.
    const Screenshot lettered = window->Capture();
    for (Text* label : engine.FindObjectsOfType<Text>())
        if (label->text == plate)
            label->text.clear();
    window->RunFrames(1);
    const Screenshot blank = window->Capture();
    int letterPixels = 0;
    for (int y = 380; y < 430; ++y)
        for (int x = 520; x < 610; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)) * 4;
            letterPixels += lettered.rgba[i] + 60 < blank.rgba[i] ? 1 : 0;
        }
    EXPECT_GT(letterPixels, 15) << "the plate's letters";
}

} // namespace
} // namespace roamer::testing
