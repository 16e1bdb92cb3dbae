/*
 * Checks the wallet: how awards and payments change the balance, that each change is saved at
 * once, and that the label follows. PointsManager works on the profile the manager currently
 * holds, so the tests compare the wallet, that profile and the file.
 */
#include <limits>

#include "CoreFixture.h"
#include "core/CreditHolderController.h"
#include "platform/ui/Text.h"

namespace roamer::testing {
namespace {

constexpr int kMax = std::numeric_limits<std::int32_t>::max();
constexpr int kMin = std::numeric_limits<std::int32_t>::min();

// Awards count twice: 100 + 2 * 500 = 1100. Payments count once and may leave a debt: 10 - 25 =
// -15. Results past the 32-bit range stop at its ends, so 0 - kMin gives kMax.
TEST_F(CoreTest, WalletChangesAreDoubledOnAwardsSaturatedAndSavedEachTime) {
    StartGame();
    struct Case {
        int start;
        bool increment;
        int value;
        int expected;
    };
    const std::vector<Case> cases = {
        {100, true, 500, 1100},     {15, false, 15, 0},        {0, true, 0, 0},
        {10, false, 25, -15},       {kMax - 1, true, 1, kMax}, {kMax, true, kMax, kMax},
        {kMin + 1, false, 5, kMin}, {0, true, kMin, kMin},     {0, false, kMin, kMax},
    };
    PointsManager& wallet = *PointsManager::instance.Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + (c.increment ? " + 2x" : " - ") + std::to_string(c.value));
        // Removing the file makes sure that the profile read below was written by this very
        // change.
        std::filesystem::remove(ProfileFile());
        Manager().GetPlayerData()->Credits = c.start;
        if (c.increment)
            wallet.IncrementCredits(c.value);
        else
            wallet.DecrementCredits(c.value);
        EXPECT_EQ(wallet.GetTotalCredits(), c.expected);
        ASSERT_TRUE(SavedProfile()); // saved, even for an award of 0
        EXPECT_EQ(SavedProfile()->Credits, c.expected);
    }
    EXPECT_EQ(wallet.GetBoostCreditPower(), 1);
    Frames(1);
    EXPECT_EQ(wallet.credits, wallet.GetTotalCredits());
}

TEST_F(CoreTest, WalletFollowsTheProfileTheManagerHoldsNow) {
    StartGame();
    PointsManager& wallet = *PointsManager::instance.Get();
    wallet.IncrementCredits(50); // 100 on disk
    // Keeps the old record alive. Loading swaps in a new one, so the payment gives 100 - 30 = 70
    // there and leaves 7 here.
    const auto before = Manager().GetPlayerData();
    before->Credits = 7;       // changed in memory only
    Manager().LoadSavedGame(); // re-read from disk: 100
    wallet.DecrementCredits(30);
    EXPECT_EQ(Manager().GetPlayerData()->Credits, 70);
    EXPECT_EQ(before->Credits, 7);
    EXPECT_EQ(SavedProfile()->Credits, 70);
}

TEST_F(CoreTest, CreditLabelShowsTheBalanceWithADollarSign) {
    GameObject* label = engine->CreateGameObject("CreditLabel");
    Text* text = label->AddComponent<Text>();
    text->text = "unchanged";
    label->AddComponent<CreditHolderController>()->credit = text;
    Frames(2);
    EXPECT_EQ(text->text, "unchanged"); // no manager yet: left as it is

    StartGame();
    Frames(1);
    EXPECT_EQ(text->text, "0$");
    PointsManager::instance->IncrementCredits(1250);
    Frames(1);
    // The award is doubled: 2 * 1250.
    EXPECT_EQ(text->text, "2500$");
}

} // namespace
} // namespace roamer::testing
