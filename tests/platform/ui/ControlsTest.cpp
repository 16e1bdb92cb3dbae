/*
 * Puts the slider, dropdown and input field through their setters and checks what they keep, what
 * they show and which calls reach the Recorder. Each test builds its controls under one Canvas and
 * fills their action lists with calls to the same Recorder. Dynamic actions pass on the control's
 * value, so an entry such as "TakeInt 2" proves both that the event fired and what it carried. The
 * last test turns to finding and adding components by name.
 */
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "UiTestFixture.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"

namespace roamer::testing {
namespace {

using ControlsTest = UiTest;

// SetValue compares the clamped and rounded result, not the raw input, with the stored value. In
// whole numbers from 0 to 10, 2.6 becomes 3 and is reported, but 2.2 on a slider already at 2
// rounds back to 2 and reports nothing. Swapped ends still form a range: with 1 and 0, an input of
// 2 ends at 1.
TEST_F(ControlsTest, SliderClampsRoundsAndNotifiesOnlyOnChange) {
    struct Case {
        const char* name;
        float minValue, maxValue;
        bool wholeNumbers;
        float start, input, expected;
    };
    // NaN is unequal even to itself, so a plain "has it changed" test would let it through; the
    // slider must keep its 0.5 and stay silent.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"inside the range", 0, 1, false, 0, 0.75f, 0.75f},
        {"above the range", 0, 1, false, 0, 3, 1},
        {"below the range", 10, 20, false, 15, -5, 10},
        {"rounded down", 0, 10, true, 0, 2.4f, 2},
        {"rounded up", 0, 10, true, 0, 2.6f, 3},
        {"rounded to what it was", 0, 10, true, 2, 2.2f, 2},
        {"same value", 0, 1, false, 0.5f, 0.5f, 0.5f},
        {"ends swapped in the scene", 1, 0, false, 0.5f, 2, 1},
        {"not a number", 0, 1, false, 0.5f, nan, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Slider& slider = Control<Slider>("Volume");
        slider.minValue = c.minValue;
        slider.maxValue = c.maxValue;
        slider.wholeNumbers = c.wholeNumbers;
        slider.value = c.start;
        slider.onValueChanged.actions = {Call("TakeFloat", UiActionMode::Dynamic)};
        // The Recorder is shared by all cases, though each makes a new slider, so the calls of
        // earlier cases have to go first.
        Receiver().calls.clear();

        slider.SetValue(c.input);

        EXPECT_EQ(slider.value, c.expected);
        const bool changed = c.expected != c.start;
        EXPECT_EQ(Receiver().calls, changed
                                        ? std::vector<std::string>{fmt::format("TakeFloat {}", c.expected)}
                                        : std::vector<std::string>{});
    }
}

// Relies on the slider's default upper end being 1: 5 is stored as 1 and the action is not called.
TEST_F(ControlsTest, SliderSetValueWithoutNotifyStillClamps) {
    Slider& slider = Control<Slider>("Volume");
    slider.onValueChanged.actions = {Call("Ping")};
    slider.SetValueWithoutNotify(5);
    EXPECT_EQ(slider.value, 1);
    EXPECT_TRUE(Receiver().calls.empty());
}

// Three options, a caption and a Dynamic action; the value starts at 0, which the tests below
// count on.
struct DropdownTest : UiTest {
    DropdownTest() {
        caption = &Control<Text>("Label");
        dropdown = &Control<Dropdown>("Quality");
        dropdown->options = {"Low", "Medium", "High"};
        dropdown->captionText = caption;
        dropdown->onValueChanged.actions = {Call("TakeInt", UiActionMode::Dynamic)};
    }
    Text* caption;
    Dropdown* dropdown;
};

// The index is stored and reported as given, and just the caption falls back to the nearest
// option: 7 stays 7 but shows "High", -1 shows "Low". The repeated 1 shows that Select reports
// even without a change, unlike SetValue.
TEST_F(DropdownTest, SelectStoresAnyIndexAndAlwaysNotifies) {
    struct Case {
        int index;
        const char* shown;
    };
    const Case cases[] = {{1, "Medium"}, {1, "Medium"}, {7, "High"}, {-1, "Low"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Receiver().calls.clear();
        dropdown->Select(c.index);
        EXPECT_EQ(dropdown->value, c.index);
        EXPECT_EQ(caption->text, c.shown);
        EXPECT_EQ(Receiver().calls, std::vector<std::string>{fmt::format("TakeInt {}", c.index)});
    }
}

// 0 is already stored, so the first call is silent; 2 is reported; 9 is stored past the last
// option without a call.
TEST_F(DropdownTest, SetValueNotifiesOnlyOnChange) {
    dropdown->SetValue(0);
    dropdown->SetValue(2);
    dropdown->SetValueWithoutNotify(9);
    EXPECT_EQ(Receiver().calls, std::vector<std::string>{"TakeInt 2"});
    EXPECT_EQ(dropdown->value, 9);
}

TEST_F(DropdownTest, SelectDoesNothingWhenNotInteractable) {
    dropdown->interactable = false;
    dropdown->Select(2);
    EXPECT_EQ(dropdown->value, 0);
    EXPECT_TRUE(Receiver().calls.empty());
}

// Clearing resets the index to 0 and empties the caption, and newly added options show their first
// entry at once. No event fires, though the value went from 1 to 0.
TEST_F(DropdownTest, OptionsChangesRefreshTheCaption) {
    dropdown->SetValueWithoutNotify(1);
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->value, 0);
    EXPECT_EQ(caption->text, "");
    dropdown->AddOptions({"800x600", "1920x1080"});
    EXPECT_EQ(caption->text, "800x600");
    EXPECT_TRUE(Receiver().calls.empty());
}

// Writing the field directly bypasses the setters, so it is the frame that brings the caption up
// to date.
TEST_F(DropdownTest, CaptionShowsTheStoredIndexOnStart) {
    dropdown->value = 2;
    engine->Frame(1.0f / 60.0f);
    EXPECT_EQ(caption->text, "High");
}

// onValueChanged runs before onEndEdit, and only when the text differs. The first "Rosa" gives
// three calls, the second just the two of onEndEdit.
TEST_F(ControlsTest, InputFieldEndEditPassesTheTypedText) {
    InputField& field = Control<InputField>("Name");
    field.onValueChanged.actions = {Call("TakeString", UiActionMode::Dynamic)};
    field.onEndEdit.actions = {Call("TakeString", UiActionMode::Dynamic), Call("Ping")};

    field.SetTextAndEndEdit("Rosa");
    field.SetTextAndEndEdit("Rosa");

    EXPECT_EQ(field.text, "Rosa");
    EXPECT_EQ(Receiver().calls, (std::vector<std::string>{"TakeString Rosa", "TakeString Rosa", "Ping",
                                                          "TakeString Rosa", "Ping"}));
}

// In UTF-8 "é" takes two bytes, so a limit of 3 keeps "hél", which is four bytes long. A limit of
// 0 or less means no limit.
TEST_F(ControlsTest, InputFieldLimitCountsCharactersNotBytes) {
    struct Case {
        int limit;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {0, "héllo", "héllo"}, {-3, "héllo", "héllo"}, {3, "héllo", "hél"},
        {2, "ééé", "éé"},      {5, "abc", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        InputField& field = Control<InputField>("Name");
        field.characterLimit = c.limit;
        field.SetTextAndEndEdit(c.typed);
        EXPECT_EQ(field.text, c.kept);
    }
}

TEST_F(ControlsTest, InputFieldIgnoresTypingWhenNotInteractable) {
    InputField& field = Control<InputField>("Name");
    field.interactable = false;
    field.onEndEdit.actions = {Call("Ping")};
    field.SetTextAndEndEdit("Rosa");
    EXPECT_EQ(field.text, "");
    EXPECT_TRUE(Receiver().calls.empty());
}

TEST_F(ControlsTest, SceneFilesCanNameEveryUiComponent) {
    RegisterUiComponents();
    GameObject* object = engine->CreateGameObject("Everything");
    for (const char* name :
         {"RectTransform", "Canvas", "Text", "Image", "Button", "Slider", "Dropdown", "InputField"}) {
        SCOPED_TRACE(name);
        const ComponentType* type = ComponentRegistry::Find(name);
        // Stops the test here on a null type, because the next line dereferences it.
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(object->AddComponent(*type)->TypeName(), name);
    }
}

} // namespace
} // namespace roamer::testing
