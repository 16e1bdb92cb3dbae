/*
 * Runs RectIn over a table of layouts: each row gives a parent rectangle and the five layout
 * fields, and the result must match exactly. In these rectangles x and y name the lower-left
 * corner, with y growing upwards.
 */
#include "platform/ui/RectTransform.h"

#include <ostream>

#include "UiTestFixture.h"

namespace roamer {
// Lets the test framework print a readable Rect when a comparison fails. It sits in Rect's own
// namespace so that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
} // namespace roamer

namespace roamer::testing {
namespace {

using RectTransformTest = UiTest;

// On each axis the size is the anchors' span in the parent plus sizeDelta, and the low edge is the
// lower anchor plus anchoredPosition minus pivot times sizeDelta. For the top bar the height is 0
// + 50 and y is 200 + 300 - 1 * 50 = 450. A negative sizeDelta moves the edges inwards: -20 at
// pivot 0.5 gives x = 10 and width 1900. The size is not clamped, so -100 between coinciding
// anchors stays a width of -100.
TEST_F(RectTransformTest, PlacesTheControlInItsParent) {
    struct Case {
        const char* name;
        Rect parent;
        glm::vec2 anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
        Rect expected;
    };
    const Rect screen{0, 0, 1920, 1080};
    // clang-format off
    const Case cases[] = {
        // name                                         parent                anchorMin     anchorMax     anchoredPos sizeDelta    pivot         expected
        {"defaults: centred, 100 square",               screen,               {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},     {100, 100},  {0.5f, 0.5f}, {910, 490, 100, 100}},
        {"centred, moved by anchoredPosition",          screen,               {0.5f, 0.5f}, {0.5f, 0.5f}, {40, -30},  {100, 100},  {0.5f, 0.5f}, {950, 460, 100, 100}},
        {"pivot decides which way it grows",            screen,               {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},     {100, 100},  {0, 1},       {960, 440, 100, 100}},
        {"stretched over the parent",                   screen,               {0, 0},       {1, 1},       {0, 0},     {0, 0},      {0.5f, 0.5f}, screen},
        {"stretched, 10 in from each edge",             screen,               {0, 0},       {1, 1},       {0, 0},     {-20, -20},  {0.5f, 0.5f}, {10, 10, 1900, 1060}},
        {"stretched, shrunk towards its pivot",         screen,               {0, 0},       {1, 1},       {0, 0},     {-120, -80}, {0, 1},       {0, 80, 1800, 1000}},
        {"lower-left corner, pivot at its own corner",  screen,               {0, 0},       {0, 0},       {10, 20},   {200, 50},   {0, 0},       {10, 20, 200, 50}},
        {"upper-right corner, pivot at its own corner", screen,               {1, 1},       {1, 1},       {-10, -10}, {100, 40},   {1, 1},       {1810, 1030, 100, 40}},
        {"top bar in an offset parent",                 {100, 200, 400, 300}, {0, 1},       {1, 1},       {0, 0},     {0, 50},     {0.5f, 1},    {100, 450, 400, 50}},
        {"half-size stretch in a smaller window",       {0, 0, 960, 540},     {0.25f, 0.25f}, {0.75f, 0.75f}, {0, 0}, {0, 0},      {0.5f, 0.5f}, {240, 135, 480, 270}},
        {"shrunk past its anchors",                     screen,               {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},     {-100, 100}, {0.5f, 0.5f}, {1010, 490, -100, 100}},
    };
    // clang-format on
    RectTransform& rect = *engine->CreateGameObject("Panel")->AddComponent<RectTransform>();
    // One RectTransform serves every row, so all five fields are set each time; one left out would
    // keep the previous row's value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.anchoredPosition = c.anchoredPosition;
        rect.sizeDelta = c.sizeDelta;
        rect.pivot = c.pivot;
        EXPECT_EQ(rect.RectIn(c.parent), c.expected);
    }
}

} // namespace
} // namespace roamer::testing
