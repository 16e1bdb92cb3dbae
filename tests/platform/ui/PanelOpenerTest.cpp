/*
 * Checks that Open copies an inactive template, shows the copy under the parent and calls the
 * named operation on the named component. The template carries a Recorder, so each copy has one of
 * its own, and the separate call lists show which object was set up. Failures are checked through
 * the return value and the logged errors.
 */
#include "platform/ui/PanelOpener.h"

#include "UiTestFixture.h"

namespace roamer::testing {
namespace {

class PanelOpenerTest : public UiTest {
protected:
    PanelOpenerTest() {
        panel = engine->CreateGameObject("Panel");
        panel->AddComponent<Recorder>();
        panel->SetActive(false); // a template, out of sight
        opener = &Control<PanelOpener>("ShortOfCredits");
        opener->panelTemplate = panel;
        opener->parent = &Canvas();
    }
    GameObject* panel = nullptr;
    PanelOpener* opener = nullptr;
};

// A panel that closes by destroying itself opens again and again, each time
// as a new copy with its own set-up run.
TEST_F(PanelOpenerTest, EachOpenShowsAFreshCopyAndRunsItsSetUp) {
    opener->setUpComponent = "Recorder";
    opener->setUpOperation = "Ping";
    GameObject* first = opener->Open();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(first->transform().parent(), &Canvas().transform());
    EXPECT_EQ(first->GetComponent<Recorder>()->calls, std::vector<std::string>{"Ping"});
    EXPECT_TRUE(panel->GetComponent<Recorder>()->calls.empty()) << "the template is left alone";

    // The Ref turns false once its object is gone, where the raw pointer would dangle; a frame
    // runs before it is tested.
    const Ref<GameObject> firstCopy = first;
    engine->Destroy(first);
    engine->Frame(1.0f / 60.0f);
    ASSERT_FALSE(firstCopy) << "the first copy closed";
    GameObject* second = opener->Open();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->activeSelf());
    EXPECT_EQ(second->GetComponent<Recorder>()->calls, std::vector<std::string>{"Ping"});
    EXPECT_FALSE(panel->activeSelf());
}

// The two failures differ: an unknown operation is logged under the opener's path and the panel is
// still returned, while an empty template gives null.
TEST_F(PanelOpenerTest, AMissingTemplateOrSetUpIsReportedNotFatal) {
    opener->setUpComponent = "Recorder";
    opener->setUpOperation = "NoSuchOperation";
    EXPECT_NE(opener->Open(), nullptr) << "the panel still opens";
    EXPECT_EQ(ErrorCount("PanelOpener on Canvas/ShortOfCredits: NoSuchOperation"), 1);

    opener->panelTemplate = {};
    EXPECT_EQ(opener->Open(), nullptr);
    EXPECT_EQ(ErrorCount("no panelTemplate"), 1);
}

} // namespace
} // namespace roamer::testing
