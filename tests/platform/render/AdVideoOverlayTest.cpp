/*
 * Plays simulated ad videos over a small game screen and checks both the picture and who receives
 * the pointer. The fixture's full-window button hides a target object when pressed, so the
 * target's active state tells whether a press leaked through the video, while the pedal counts its
 * own downs and ups. Injected input takes effect when frames are run, so each test injects, runs
 * frames, then looks. Results arrive through a callback that the fixture records together with the
 * frame number.
 */
#include "platform/render/AdVideoOverlay.h"

#include <cstdlib>
#include <vector>

#include "RenderFixture.h"
#include "platform/ads/SimulatedAdService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerHandler.h"

namespace roamer::testing {
namespace {

const glm::vec4 kScreenGreen{0.2f, 0.7f, 0.3f, 1.0f};
const glm::vec2 kOnPedal{50, 300}; // (150, 150) on the canvas, y up, at a third of its size

// A hold control (a pedal): counts the downs and ups it hears.
class Pedal : public Component, public PointerHandler {
    ROAMER_COMPONENT(Pedal)

public:
    int downs = 0;
    int ups = 0;
    void OnPointerDown(const PointerEvent&) override { ++downs; }
    void OnPointerUp(const PointerEvent&) override { ++ups; }
};

// Share of pixels that differ clearly between two pictures of the same size.
double ChangedShare(const Screenshot& a, const Screenshot& b) {
    std::size_t changed = 0;
    const std::size_t n = a.rgba.size() / 4;
    // The three colour differences are summed and alpha is left out: 8 + 8 + 8 = 24 does not count
    // as changed, 25 does. `b` is read with indices taken from `a`, and an empty picture would
    // give 0 / 0.
    for (std::size_t i = 0; i < n; ++i) {
        int d = 0;
        for (std::size_t c = 0; c < 3; ++c)
            d += std::abs(static_cast<int>(a.rgba[i * 4 + c]) - static_cast<int>(b.rgba[i * 4 + c]));
        changed += d > 24 ? 1 : 0;
    }
    return static_cast<double>(changed) / static_cast<double>(n);
}

class AdVideoOverlayTest : public RenderTest {
protected:
    AdVideoOverlayTest() : ads(engine->Service<SimulatedAdService>()) {
        // The game's screen: one button over the whole window, under
        // wherever the video's controls will be, and a pedal in a corner.
        GameObject& screen = MakeCanvas("Game");
        // Serves as a witness only: it stays active until the button's click action hides it.
        target = &Control(screen, "Target", {0, 0}, {0, 0}, {10, 10});
        GameObject& under = Control(screen, "Under", {0.5f, 0.5f}, {0, 0}, {1920, 1080});
        Paint(under, kScreenGreen);
        button = under.AddComponent<Button>();
        button->onClick.actions = {Hide(*target)};
        GameObject& pedalObject = Control(screen, "Pedal", {0, 0}, {150, 150}, {200, 200});
        Paint(pedalObject, glm::vec4(1.0f));
        pedal = pedalObject.AddComponent<Pedal>();
    }

    void ShowVideo(double seconds) {
        ads.SetDelay(seconds);
        // Results pile up over all videos of one test, and `resultFrames` keeps the same index as
        // `results`.
        ads.Show("rewardedVideo", {[this](ShowResult r) {
                                       results.push_back(r);
                                       resultFrames.push_back(engine->time.frameCount);
                                   },
                                   {}});
    }
    static glm::vec2 SkipCentre() {
        const AdVideoOverlay::Box skip = AdVideoOverlay::SkipControl({640, 360});
        return glm::floor((skip.min + skip.max) * 0.5f);
    }
    // Both ends of the gesture are queued before any frame runs, so press and lift reach the game
    // together.
    void Press(glm::vec2 down, glm::vec2 up) {
        session->InjectMouseMove(down);
        session->InjectMouseDown(down);
        session->InjectMouseMove(up);
        session->InjectMouseUp(up);
    }

    SimulatedAdService& ads;
    GameObject* target = nullptr;
    Button* button = nullptr;
    Pedal* pedal = nullptr;
    std::vector<ShowResult> results;
    std::vector<std::int64_t> resultFrames;
};

TEST_F(AdVideoOverlayTest, AVideoCoversTheScreensMovesAndCountsDown) {
    OffscreenSession& s = Session();
    s.RunFrames(2);
    const Screenshot game = s.Capture();
    ASSERT_TRUE(Near(PixelAt(game, 320, 180), Bytes(kScreenGreen)));

    ShowVideo(5.0);
    s.RunFrames(1);
    const Screenshot first = s.Capture();
    EXPECT_GT(ChangedShare(game, first), 0.9) << "the video is drawn over the whole window";
    EXPECT_GT(BrightnessVariance(first), 200.0) << "a picture, not a flat veil";

    s.RunFrames(20);
    const Screenshot later = s.Capture();
    EXPECT_GT(ChangedShare(first, later), 0.01) << "it moves";

    // A paused game holds the video and its picture.
    engine->time.timeScale = 0.0f;
    s.RunFrames(1);
    const Screenshot paused = s.Capture();
    const double left = ads.SecondsLeft();
    s.RunFrames(10);
    // Exact equality is meant: at time scale 0 not even a fraction of a frame may be taken off.
    EXPECT_EQ(ads.SecondsLeft(), left);
    EXPECT_EQ(ChangedShare(paused, s.Capture()), 0.0);
    engine->time.timeScale = 1.0f;

    // Played to the end: Finished, and the screens are back.
    s.RunFrames(5 * 60);
    // Comparing the whole list also proves that the callback came just once.
    ASSERT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
    s.RunFrames(1);
    EXPECT_TRUE(Near(PixelAt(s.Capture(), 320, 180), Bytes(kScreenGreen)));
}

TEST_F(AdVideoOverlayTest, OnlyAPressAndLiftOnSkipEndsItAndNothingUnderItIsPressed) {
    OffscreenSession& s = Session();
    s.RunFrames(2);
    ShowVideo(30.0);
    s.RunFrames(1);
    // Counted with the video already up, so that later differences come from clicks alone.
    const int voices = AudioSystem::Get().ActiveVoiceCount();

    const glm::vec2 skip = SkipCentre();
    const glm::vec2 middle{320, 180};
    struct Case {
        const char* name;
        glm::vec2 down, up;
    };
    // The video stays up from case to case, so state left behind shows too: if the press on skip
    // in the second case stayed armed, the lift on skip in the third would end the video.
    const Case misses[] = {
        {"a click on the picture", middle, middle},
        {"pressed on skip, let go elsewhere", skip, middle},
        {"pressed elsewhere, let go on skip", middle, skip},
        {"a press on the pedal under the picture", kOnPedal, kOnPedal},
    };
    for (const Case& c : misses) {
        SCOPED_TRACE(c.name);
        Press(c.down, c.up);
        s.RunFrames(1);
        EXPECT_TRUE(ads.IsShowing());
        EXPECT_TRUE(results.empty());
        EXPECT_TRUE(target->activeSelf()) << "the game's button under the video was pressed";
        EXPECT_EQ(pedal->downs, 0);
        EXPECT_EQ(AudioSystem::Get().ActiveVoiceCount(), voices) << "no click";
    }

    s.InjectClick(skip);
    // Taken after the click is queued but before a frame handles it, which makes + 1 the very next
    // frame.
    const std::int64_t clickedBefore = engine->time.frameCount;
    s.RunFrames(1);
    ASSERT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});
    EXPECT_EQ(resultFrames[0], clickedBefore + 1) << "delivered with the next frame";
    EXPECT_FALSE(ads.IsShowing());
    EXPECT_TRUE(target->activeSelf()) << "the game's button under skip was pressed";
    EXPECT_EQ(AudioSystem::Get().ActiveVoiceCount(), voices + 1) << "skip clicks";

    // The screens take presses again.
    s.InjectClick(middle);
    s.RunFrames(1);
    // The same button now does hide the target, so the earlier checks that it stayed active were
    // able to fail.
    EXPECT_FALSE(target->activeSelf());
}

TEST_F(AdVideoOverlayTest, PointersHeldWhenAVideoComesUpLetGoWithoutPressing) {
    OffscreenSession& s = Session();
    s.RunFrames(2);
    const glm::vec2 onButton{320, 180};
    s.InjectMouseDown(kOnPedal);
    s.RunFrames(1);
    ASSERT_EQ(pedal->downs, 1);

    ShowVideo(30.0);
    s.RunFrames(1);
    EXPECT_EQ(pedal->ups, 1) << "a held pedal is let go as the video covers it";
    // The real lift comes after the pedal was already let go, and must not count as a second one.
    s.InjectMouseUp(kOnPedal);
    s.RunFrames(1);
    EXPECT_EQ(pedal->ups, 1) << "and hears nothing more";
    ads.Skip();
    s.RunFrames(2);

    // A button held down when the video comes up is not pressed by the lift after.
    s.InjectMouseDown(onButton);
    s.RunFrames(1);
    // Short enough to end within the frames below, yet still up when the lift arrives one frame
    // later.
    ShowVideo(0.1);
    s.RunFrames(1);
    s.InjectMouseUp(onButton);
    s.RunFrames(10);
    // The skipped first video has left its own result in the list, so only the last one is looked
    // at.
    EXPECT_EQ(results.back(), ShowResult::Finished);
    EXPECT_TRUE(target->activeSelf());
    EXPECT_EQ(pedal->downs, 1);
}

} // namespace
} // namespace roamer::testing
