/*
 * Fires button and slider events under a test canvas and compares what reached a Recorder on
 * Canvas/Settings with what went to the engine's log. A test wires actions, each naming a target
 * object, a component and an operation, into onClick or onValueChanged, then calls Press or
 * SetValue. Actions run in list order, so the recorded calls show both which ones ran and when.
 * Destruction, re-entry and copying are tested through the same path.
 */
#include "platform/ui/Button.h"

#include "UiTestFixture.h"
#include "platform/ui/Slider.h"

namespace roamer::testing {
namespace {

using ButtonTest = UiTest;
using UiEventTest = UiTest;

TEST_F(ButtonTest, PressRunsActionsInOrderWithEachModesArgument) {
    Button& button = Control<Button>("Save");
    GameObject* panel = engine->CreateGameObject("Panel", &Canvas().transform());
    UiAction takeInt = Call("TakeInt", UiActionMode::Int);
    takeInt.intArgument = 7;
    UiAction takeFloat = Call("TakeFloat", UiActionMode::Float);
    takeFloat.floatArgument = 2.5f;
    // An Int argument is accepted by an operation that takes a float: 3 arrives as "TakeFloat 3".
    // A String argument for TakeInt is an error instead, as the bad-actions test shows.
    UiAction intIntoFloat = Call("TakeFloat", UiActionMode::Int);
    intIntoFloat.intArgument = 3;
    UiAction takeBool = Call("TakeBool", UiActionMode::Bool);
    takeBool.boolArgument = true;
    UiAction takeString = Call("TakeString", UiActionMode::String);
    takeString.stringArgument = "Garage 2";
    // The target here is the object itself, not one of its components. The bool argument keeps its
    // default, which must be false for the panel to end up inactive.
    UiAction hidePanel = CallOn(*panel, "GameObject", "SetActive", UiActionMode::Bool);
    button.onClick.actions = {Call("Ping"), takeInt,    takeFloat, intIntoFloat,
                              takeBool,     takeString, hidePanel};

    button.Press();

    EXPECT_EQ(Receiver().calls, (std::vector<std::string>{"Ping", "TakeInt 7", "TakeFloat 2.5", "TakeFloat 3",
                                                          "TakeBool true", "TakeString Garage 2"}));
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(ErrorCount(""), 0);
}

TEST_F(ButtonTest, PressDoesNothingWhenHiddenDisabledOrNotInteractable) {
    struct Case {
        const char* name;
        void (*setUp)(Button&);
    };
    const Case cases[] = {
        {"parent inactive", [](Button& b) { b.transform().parent()->gameObject().SetActive(false); }},
        {"object inactive", [](Button& b) { b.gameObject().SetActive(false); }},
        {"component disabled", [](Button& b) { b.SetEnabled(false); }},
        {"not interactable", [](Button& b) { b.interactable = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own parent, so switching off the parent in the first case leaves the
        // canvas and the later buttons active.
        GameObject* group = engine->CreateGameObject("Group", &Canvas().transform());
        Button& button = *engine->CreateGameObject("Save", &group->transform())->AddComponent<Button>();
        button.onClick.actions = {Call("Ping")};
        c.setUp(button);
        button.Press();
        EXPECT_TRUE(Receiver().calls.empty());
    }
}

TEST_F(UiEventTest, BadActionsAreLoggedAndTheRestStillRun) {
    Button& button = Control<Button>("Save");
    UiAction noTarget = Call("Ping");
    noTarget.target = {};
    UiAction noComponent = Call("Ping");
    noComponent.component = "GameSettingsController";
    UiAction wrongArgument = Call("TakeInt", UiActionMode::String);
    button.onClick.actions = {noTarget,      noComponent,   Call("SaveChanges"),
                              wrongArgument, Call("Throw"), Call("Ping")};

    button.Press();
    button.Press();

    EXPECT_EQ(Receiver().calls, (std::vector<std::string>{"Ping", "Ping"}));
    // After two presses the missing target counts once, while the errors below count twice, once
    // for each press.
    EXPECT_EQ(engine->log.CountOf("Button Canvas/Save: onClick -> Recorder.Ping: no target object"), 1);
    EXPECT_EQ(ErrorCount("Button Canvas/Save: onClick -> GameSettingsController.Ping on Canvas/Settings: "
                         "Canvas/Settings has no component GameSettingsController"),
              2);
    EXPECT_EQ(ErrorCount("Button Canvas/Save: onClick -> Recorder.SaveChanges on Canvas/Settings: "
                         "Recorder has no operation SaveChanges"),
              2);
    EXPECT_EQ(ErrorCount("Button Canvas/Save: onClick -> Recorder.TakeInt on Canvas/Settings: "), 2);
    // An exception thrown by an operation ends in the log with its text, and the Ping after it in
    // the list still runs.
    EXPECT_EQ(ErrorCount("Button.onClick (Canvas/Save) -> Recorder.Throw on Canvas/Settings: boom"), 2);
}

TEST_F(UiEventTest, ActionThatDestroysItsButtonEndsThePress) {
    Button& button = Control<Button>("Play");
    Receiver().destroyOnCall = &button.gameObject();
    button.onClick.actions = {Call("DestroyNow"), Call("Ping")};

    // The first action destroys the button while its own list is running, so the Ping behind it is
    // dropped. The reference is dead from here on, and the checks use the receiver and a lookup by
    // name.
    button.Press();

    EXPECT_TRUE(Receiver().calls.empty());
    EXPECT_EQ(engine->Find("Play"), nullptr);
}

// A modal that closes itself stands until the end of the frame; a second
// tap in that frame, on it or on any control inside it, must not act again.
// The first tap's own actions after the close still run, and controls
// elsewhere are not affected.
TEST_F(UiEventTest, ControlsOfAClosingPanelActOncePerFrame) {
    GameObject* modal = engine->CreateGameObject("Modal", &Canvas().transform());
    GameObject* group = engine->CreateGameObject("ForBuy", &modal->transform());
    Button& buy = *engine->CreateGameObject("Buy", &group->transform())->AddComponent<Button>();
    Slider& amount = *engine->CreateGameObject("Amount", &modal->transform())->AddComponent<Slider>();
    Button& other = Control<Button>("Other");
    Receiver().destroyOnCall = modal;
    // Buy sits two levels below the modal, so the closing state has to be found through its
    // ancestors. TakeInt comes after the close to show that the first press finishes its list.
    buy.onClick.actions = {Call("Ping"), Call("DestroyLater"), Call("TakeInt", UiActionMode::Int)};
    amount.onValueChanged.actions = {Call("TakeFloat", UiActionMode::Dynamic)};
    other.onClick.actions = {Call("TakeBool", UiActionMode::Bool)};

    buy.Press();
    buy.Press();
    amount.SetValue(1.0f);
    other.Press();

    EXPECT_EQ(Receiver().calls, (std::vector<std::string>{"Ping", "TakeInt 0", "TakeBool false"}));
    // The frame's end carries out the delayed destruction; the control outside the modal then adds
    // a fourth call.
    engine->Frame(1.0f / 60.0f);
    EXPECT_EQ(engine->Find("Modal"), nullptr);
    other.Press();
    EXPECT_EQ(Receiver().calls.size(), 4u);
}

// Two actions that undo each other make the slider fire itself again and
// again; without a stop that is a stack overflow from scene data alone.
TEST_F(UiEventTest, EventThatKeepsFiringItselfIsStopped) {
    Slider& slider = Control<Slider>("Volume");
    UiAction toZero = CallOn(slider.gameObject(), "Slider", "SetValue", UiActionMode::Float);
    UiAction toOne = toZero;
    toOne.floatArgument = 1.0f;
    slider.onValueChanged.actions = {toZero, toOne};

    // From 1 the first action sets 0, and the event nested in that change sets 1 again, which
    // starts the round anew.
    slider.SetValue(1.0f);

    EXPECT_GE(ErrorCount("Slider Canvas/Volume: onValueChanged keeps firing itself"), 1);
    // Being stopped must not leave the slider mute: the next change fires normally, and Dynamic
    // mode passes on the new value, 0.5.
    slider.onValueChanged.actions = {Call("TakeFloat", UiActionMode::Dynamic)};
    slider.SetValue(0.5f);
    EXPECT_EQ(Receiver().calls, std::vector<std::string>{"TakeFloat 0.5"});
}

TEST_F(UiEventTest, CopiedButtonCallsIntoTheCopiedTree) {
    Button& button = Control<Button>("Save");
    button.onClick.actions = {Call("Ping")};

    // The action's target lies inside the copied canvas, so the copy must point at its own
    // Settings object. Had it kept the old target, the original receiver would record the Ping.
    GameObject* copy = engine->Instantiate(Canvas());
    copy->transform().Find("Save")->gameObject().GetComponent<Button>()->Press();

    EXPECT_TRUE(Receiver().calls.empty());
    EXPECT_EQ(copy->transform().Find("Settings")->gameObject().GetComponent<Recorder>()->calls,
              std::vector<std::string>{"Ping"});
}

} // namespace
} // namespace roamer::testing
