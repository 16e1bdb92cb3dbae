/*
 * Checks what opening a link does to the address list, the player's credits, the rewarded kinds
 * and the saved profile. Each test starts the game, lays out its links, and runs one frame before
 * looking at them or opening them. The record of rewarded kinds lives in the player's profile,
 * which is how a reward outlasts the engine that paid it.
 */
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "ads/SendToLinkController.h"
#include "platform/engine/Operations.h"

namespace roamer::testing {
namespace {

// A link control laid out as a screen does it: the control hides itself once
// its kind is rewarded, and a "thank you" object shows instead.
struct LinkControl {
    SendToLinkController* link;
    GameObject* control;
    GameObject* thanks;
};

class SocialLinkTest : public AdsTest {
protected:
    // The component sits on the very object it hides, and the thanks object starts inactive, so a
    // new link begins in the state AsLaidOut checks.
    LinkControl MakeLink(const std::string& name, std::string url, bool isReward, int value,
                         RewardedForSocialMedia type) {
        GameObject* control = engine->CreateGameObject(name);
        GameObject* thanks = engine->CreateGameObject(name + "Thanks");
        thanks->SetActive(false);
        auto* link = control->AddComponent<SendToLinkController>();
        link->url = std::move(url);
        link->isReward = isReward;
        link->value = value;
        link->type = type;
        link->hideForRewarded = {control};
        link->showIfRewarded = {thanks};
        return {link, control, thanks};
    }

    // Not the opposite of AsLaidOut: with both objects shown, or both hidden, neither holds, so a
    // swap done by halves fails either check.
    static bool Rewarded(const LinkControl& c) { return !c.control->activeSelf() && c.thanks->activeSelf(); }
    static bool AsLaidOut(const LinkControl& c) { return c.control->activeSelf() && !c.thanks->activeSelf(); }

    // Returns a copy, so later rewards don't change it. The profile's list must exist by then, as
    // it is dereferenced unchecked.
    std::vector<std::int32_t> RewardedIds() { return *Manager().GetPlayerData()->RewardedForID; }
};

TEST_F(SocialLinkTest, ARewardingLinkPaysOnceForItsKindAndStaysRewardedAfterARestart) {
    StartGame();
    LinkControl instagram = MakeLink("Instagram", "https://example.com/roamer/photos", true, 250,
                                     RewardedForSocialMedia::Instagram);
    LinkControl youtube =
        MakeLink("Youtube", "https://example.com/roamer/videos", true, 100, RewardedForSocialMedia::Youtube);
    Frames(1);
    EXPECT_TRUE(AsLaidOut(instagram));
    EXPECT_TRUE(AsLaidOut(youtube));

    // As the button does it.
    EXPECT_EQ(CallOperation(*instagram.link, "OpenLink", {}), "");
    EXPECT_EQ(engine->application.OpenedUrls(),
              std::vector<std::string>{"https://example.com/roamer/photos"});
    EXPECT_EQ(RewardedIds(), std::vector<std::int32_t>{0});
    // The payout is twice the link's value: 250 gives 500.
    EXPECT_EQ(Credits(), 500);
    // Opening the link has to write the profile itself, as nothing else here saves. The assertion
    // also guards the dereferences below.
    ASSERT_TRUE(SavedProfile());
    EXPECT_EQ(*SavedProfile()->RewardedForID, std::vector<std::int32_t>{0});
    EXPECT_EQ(SavedProfile()->Credits, 500);
    EXPECT_TRUE(Rewarded(instagram));
    EXPECT_TRUE(AsLaidOut(youtube)); // kinds are rewarded independently

    youtube.link->OpenLink();
    EXPECT_EQ(RewardedIds(), (std::vector<std::int32_t>{0, 2}));
    // 500 from before plus 2 * 100.
    EXPECT_EQ(Credits(), 700);
    EXPECT_TRUE(Rewarded(youtube));

    // The next start reads the profile back: both controls start rewarded, a
    // third kind as laid out.
    StartEngine();
    StartGame();
    // The earlier pointers belong to the previous engine, so both links are built again. Their
    // addresses differ this time, which shows that the reward follows the kind and not the
    // address.
    instagram = MakeLink("Instagram", "https://example.com/a", true, 250, RewardedForSocialMedia::Instagram);
    youtube = MakeLink("Youtube", "https://example.com/b", true, 100, RewardedForSocialMedia::Youtube);
    LinkControl facebook =
        MakeLink("Facebook", "https://example.com/c", true, 100, RewardedForSocialMedia::Facebook);
    Frames(1);
    EXPECT_TRUE(Rewarded(instagram));
    EXPECT_TRUE(Rewarded(youtube));
    EXPECT_TRUE(AsLaidOut(facebook));
    // Starting out rewarded pays nothing again.
    EXPECT_EQ(Credits(), 700);
}

TEST_F(SocialLinkTest, APlainLinkOnlyOpensItsAddress) {
    StartGame();
    // Done before the link's first frame, so the control meets a kind already on record when it
    // starts.
    Manager().GetPlayerData()->RewardedForID->push_back(3); // its kind rewarded before: it still never hides
    LinkControl channel =
        MakeLink("Channel", "https://example.com/roamer", false, 400, RewardedForSocialMedia::Vellumtide);
    Frames(1);
    channel.link->OpenLink();
    channel.link->OpenLink();
    EXPECT_EQ(engine->application.OpenedUrls().size(), 2u);
    EXPECT_TRUE(AsLaidOut(channel));
    EXPECT_EQ(RewardedIds(), std::vector<std::int32_t>{3});
    EXPECT_EQ(Credits(), 0);
    // Opening a plain link saves nothing, and its value of 400 pays nothing.
    EXPECT_FALSE(std::filesystem::exists(ProfileFile()));
}

TEST_F(SocialLinkTest, TheRewardIsPaidWhateverBecameOfTheAddress) {
    struct Case {
        const char* url;
        bool opened;
    };
    const std::vector<Case> cases = {
        {"https://example.com/roamer", true}, {"file:///etc/passwd", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.url + "\"");
        // The previous case saved this kind as rewarded; left on disk, that profile would be read
        // back and the link would start out hidden.
        std::filesystem::remove(ProfileFile());
        StartEngine();
        StartGame();
        // Cleared after the game has started and before the link's first frame, so both that frame
        // and OpenLink have to cope with a null list.
        Manager().GetPlayerData()->RewardedForID = nullptr; // a profile without the list gets one
        LinkControl link = MakeLink("Link", c.url, true, 50, RewardedForSocialMedia::Facebook);
        Frames(1);
        link.link->OpenLink();
        // A refused address leaves no entry, yet the checks below expect the same reward for all
        // three cases.
        EXPECT_EQ(engine->application.OpenedUrls().size(), c.opened ? 1u : 0u);
        EXPECT_EQ(RewardedIds(), std::vector<std::int32_t>{1});
        EXPECT_EQ(Credits(), 100);
        EXPECT_TRUE(Rewarded(link));
    }
}

} // namespace
} // namespace roamer::testing
