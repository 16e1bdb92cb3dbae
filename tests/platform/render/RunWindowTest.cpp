#include "platform/render/RunWindow.h"

#include "RenderFixture.h"

namespace roamer::testing {
namespace {

// Asks the game to quit from inside a frame, as a menu's quit button does.
class QuitAfter : public Component {
    ROAMER_COMPONENT(QuitAfter)

public:
    int frames = 0;
    int seen = 0;
    void Update() override {
        if (++seen == frames)
            Engine::Current().application.Quit();
    }
};

TEST_F(RenderTest, TheWindowRunsFramesUntilTheGameQuits) {
    QuitAfter* quitter = engine->CreateGameObject("Menu")->AddComponent<QuitAfter>();
    quitter->frames = 5;
    engine->time.targetFrameRate = 60;
    WindowOptions options;
    options.offscreen = true;
    options.width = 320;
    options.height = 180;
    options.maxFrames = 100; // a safety net: the quit must come first

    EXPECT_EQ(RunWindow(*engine, options), 0);
    EXPECT_EQ(quitter->seen, 5);
    EXPECT_EQ(engine->time.frameCount, 5);
    EXPECT_FLOAT_EQ(static_cast<float>(engine->time.time),
                    5.0f / 60.0f);                              // fixed steps, whatever the clock did
    EXPECT_EQ(engine->application.nativeResolution.width, 320); // the window is the native resolution
}

} // namespace
} // namespace roamer::testing
