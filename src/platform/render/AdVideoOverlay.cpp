/*
 * Draws the simulated rewarded video through ImGui's draw list and turns a press and lift on the
 * skip control into a skip. Paint derives one scale and the elapsed time, then lays down the
 * picture, the captions and the skip control in that order, each over the last. No animation state
 * is stored: the movement follows from the ad service's clock, so the same elapsed time gives the
 * same picture. Painting and hit testing both take the control's place from SkipControl, so they
 * agree as long as they get the same window size. pressedSkip carries a press from Down to Up, and
 * Begin clears it between videos.
 */
#include "platform/render/AdVideoOverlay.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <numbers>

#include <imgui.h>

#include "platform/ads/SimulatedAdService.h"
#include "platform/render/ImGuiLayer.h"

namespace roamer {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Pixels per unit of a 1080-high frame; a narrow (portrait) window shrinks it
// further only as far as the captions need to fit across.
float Unit(glm::vec2 size) {
    // At 1920x1080 this is min(1, 2.4) = 1; at 720x1280 it is min(1.185, 0.9) = 0.9, so the width
    // decides. The floor keeps radii, fonts and line widths above zero in a tiny window.
    return std::max(std::min(size.y / 1080.0f, size.x / 800.0f), 0.01f);
}

ImVec2 Vec(glm::vec2 v) {
    return {v.x, v.y};
}

ImU32 Rgba(float r, float g, float b, float a = 1.0f) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, a));
}

void TextAt(ImDrawList& list, const ImGuiLayer& imgui, const char* text, float pixels, glm::vec2 at,
            ImU32 color) {
    // The position is rounded down to whole pixels so the glyphs are not smeared between two of
    // them; the size is passed on as asked.
    list.AddText(imgui.FontFor(pixels), pixels, Vec(glm::floor(at)), color, text);
}

// Text centred on a point.
void TextAround(ImDrawList& list, const ImGuiLayer& imgui, const char* text, float pixels, glm::vec2 centre,
                ImU32 color) {
    ImFont* font = imgui.FontFor(pixels);
    // Measured with the same font and size as it is drawn with, or the centring would be off.
    // FLT_MAX and 0 mean no width limit and no wrapping.
    const ImVec2 size = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, text);
    list.AddText(font, pixels, Vec(glm::floor(centre - glm::vec2(size.x, size.y) * 0.5f)), color, text);
}

// The road seen from behind the car: its half width at a screen row, from a
// point at the horizon to wider than the window at the bottom.
struct Road {
    // Screen rows grow downwards, so bottom must lie below horizon: HalfWidth divides by the
    // difference. Row needs a distance above zero, and gives rows below the window for distances
    // under 1. With horizon 540 and bottom 1080, a distance of 2 lands on row 810 and a distance
    // of 4 on row 675.
    float horizon;
    float bottom;
    float centre;
    float farHalf;
    float nearHalf;

    // Screen row of a point `distance` ahead (1 at the bottom of the window).
    float Row(float distance) const { return horizon + (bottom - horizon) / distance; }
    float HalfWidth(float row) const {
        // Straight interpolation between the two ends matches the road's straight edges. The clamp
        // holds rows past either end at that end's width, so a row below the window gets nearHalf.
        const float t = std::clamp((row - horizon) / (bottom - horizon), 0.0f, 1.0f);
        return farHalf + (nearHalf - farHalf) * t;
    }
};

} // namespace

bool AdVideoOverlay::Showing() const {
    return ads.IsShowing();
}

void AdVideoOverlay::Begin() {
    // Only the presses are forgotten; hover keeps the mouse's last place, so a mouse already
    // resting on the control highlights it from the first frame.
    pressedSkip.fill(false);
}

AdVideoOverlay::Box AdVideoOverlay::SkipControl(glm::ivec2 windowSize) {
    const glm::vec2 size(windowSize);
    const float u = Unit(size);
    const glm::vec2 extent{230.0f * u, 80.0f * u};
    // In a 1920x1080 window the box runs from (1646, 948) to (1876, 1028), which leaves 42 pixels
    // above the progress bar that starts at row 1070.
    const glm::vec2 max = size - glm::vec2(44.0f * u, 52.0f * u);
    return {max - extent, max};
}

void AdVideoOverlay::Paint(ImDrawList& list, const ImGuiLayer& imgui, glm::ivec2 windowSize) {
    // An empty window has nothing to draw on, and a height of zero would put the road's horizon
    // and bottom on the same row, where Road divides by zero.
    if (!Showing() || windowSize.x <= 0 || windowSize.y <= 0)
        return;
    const glm::vec2 size(windowSize);
    const float u = Unit(size);
    // Counted up from the service's countdown; held at zero so the fmod calls in the picture never
    // see a negative time.
    const float elapsed = static_cast<float>(std::max(0.0, ads.Duration() - ads.SecondsLeft()));
    // Passing false replaces the current clip rectangle rather than narrowing it, so the video
    // covers the whole window whatever was set before. The matching pop below must be reached on
    // every path.
    list.PushClipRect({0.0f, 0.0f}, Vec(size), false);
    PaintPicture(list, size, u, elapsed);
    PaintCaptions(list, imgui, size, u);
    PaintSkip(list, imgui, windowSize, u);
    list.PopClipRect();
}

// A sunset drive: hills drifting by, the road's markings and posts rushing
// towards the viewer, the car bobbing on its springs.
void AdVideoOverlay::PaintPicture(ImDrawList& list, glm::vec2 size, float u, float elapsed) const {
    // The near half width is more than half the window, so the road fills the bottom edge. In a
    // narrow window, where the width sets the unit, 0.62 of the width is 496 units and the 700
    // unit minimum takes over, which keeps the road wider than the car.
    const Road road{size.y * 0.5f, size.y, size.x * 0.5f, 16.0f * u, std::max(size.x * 0.62f, 700.0f * u)};
    list.AddRectFilledMultiColor({0.0f, 0.0f}, {size.x, road.horizon}, Rgba(0.10f, 0.20f, 0.50f),
                                 Rgba(0.10f, 0.20f, 0.50f), Rgba(0.98f, 0.62f, 0.38f),
                                 Rgba(0.98f, 0.62f, 0.38f));
    const glm::vec2 sun{size.x * 0.7f, road.horizon - 150.0f * u};
    list.AddCircleFilled(Vec(sun), 150.0f * u, Rgba(1.0f, 0.85f, 0.5f, 0.25f), 48);
    list.AddCircleFilled(Vec(sun), 95.0f * u, Rgba(1.0f, 0.9f, 0.55f), 48);

    // The hills are full circles with centres below the horizon; this clip, narrowed within the
    // window's own, leaves only their tops showing.
    list.PushClipRect({0.0f, 0.0f}, {size.x, road.horizon}, true);
    // The extra 900 units give 450 on each side, more than the largest hill's radius of 440, so a
    // hill wraps from right to left while it is wholly out of sight.
    const float span = size.x + 900.0f * u;
    for (int i = 0; i < 5; ++i) {
        // Five evenly spaced hills drift right at 40 units a second. At 1920x1080 the span is
        // 2820, so they start 564 apart from x = -450 and wrap at x = 2370.
        const float x =
            std::fmod(static_cast<float>(i) * span / 5.0f + elapsed * 40.0f * u, span) - 450.0f * u;
        const float radius = (300.0f + 70.0f * static_cast<float>(i % 3)) * u;
        // The centre sits 0.72 of a radius below the horizon, so 28 percent of the radius shows:
        // 84 pixels for a hill of 300.
        list.AddCircleFilled({x, road.horizon + radius * 0.72f}, radius, Rgba(0.28f, 0.22f, 0.38f), 64);
    }
    list.PopClipRect();

    list.AddRectFilledMultiColor({0.0f, road.horizon}, Vec(size), Rgba(0.20f, 0.36f, 0.18f),
                                 Rgba(0.20f, 0.36f, 0.18f), Rgba(0.13f, 0.27f, 0.12f),
                                 Rgba(0.13f, 0.27f, 0.12f));
    list.AddQuadFilled({road.centre - road.farHalf, road.horizon}, {road.centre + road.farHalf, road.horizon},
                       {road.centre + road.nearHalf, road.bottom}, {road.centre - road.nearHalf, road.bottom},
                       Rgba(0.27f, 0.27f, 0.30f));
    for (float side : {-1.0f, 1.0f})
        list.AddLine({road.centre + side * road.farHalf, road.horizon},
                     {road.centre + side * road.nearHalf, road.bottom}, Rgba(0.92f, 0.92f, 0.88f),
                     std::max(1.0f, 6.0f * u));

    // Distances ahead; a dash and a post pass every unit, so one unit of
    // phase loops the picture seamlessly.
    const float phase = std::fmod(elapsed * 2.2f, 1.0f);
    for (int k = 0; k < 16; ++k) {
        // With a phase of 0.25 the dashes are at 0.75, 1.75, 2.75 and so on. As the phase wraps
        // from 1 to 0, dash k appears where dash k + 1 had got to, so nothing jumps.
        const float near = static_cast<float>(k) + 1.0f - phase;
        // Row divides by the distance, and as it nears zero the rows run off towards infinity; by
        // this point the dash has left the window.
        if (near < 0.35f)
            continue;
        const float y0 = road.Row(near + 0.45f);
        // The near end is cut one pixel under the window. At a distance of 0.75 and a height of
        // 1080, the row would be 1260 and becomes 1081, while the far end at 1.2 stays at 990.
        const float y1 = std::min(road.Row(near), size.y + 1.0f);
        const float w0 = road.HalfWidth(y0) * 0.025f;
        const float w1 = road.HalfWidth(y1) * 0.025f;
        list.AddQuadFilled({road.centre - w0, y0}, {road.centre + w0, y0}, {road.centre + w1, y1},
                           {road.centre - w1, y1}, Rgba(0.97f, 0.85f, 0.3f));
        const float postRow = road.Row(near + 0.2f);
        // Works out as 1 / (near + 0.2), so a post two units away is half the size of one at the
        // bottom edge.
        const float scale = (postRow - road.horizon) / (road.bottom - road.horizon);
        const float postHeight = 190.0f * u * scale;
        // This is half the post's width, since the rectangle reaches as far to each side of x. The
        // minimum of one pixel keeps distant posts from vanishing.
        const float postWidth = std::max(1.0f, 22.0f * u * scale);
        for (float side : {-1.0f, 1.0f}) {
            const float x = road.centre + side * road.HalfWidth(postRow) * 1.12f;
            list.AddRectFilled({x - postWidth, postRow - postHeight}, {x + postWidth, postRow},
                               Rgba(0.95f, 0.95f, 0.95f));
            list.AddRectFilled({x - postWidth, postRow - postHeight},
                               {x + postWidth, postRow - postHeight * 0.8f}, Rgba(0.85f, 0.15f, 0.12f));
        }
    }

    // The car from behind, on the road's near end.
    const float bob = std::sin(elapsed * 11.0f) * 3.0f * u;
    const glm::vec2 base{road.centre, size.y - 70.0f * u + bob};
    const float half = 290.0f * u;
    // The car is painted back to front: this dark shape under it, the wheels, the cabin and its
    // window, then the body, whose top overlaps the cabin by 5 units so that no gap shows.
    list.AddRectFilled({base.x - half * 1.05f, base.y - 20.0f * u},
                       {base.x + half * 1.05f, size.y - 22.0f * u}, Rgba(0.05f, 0.05f, 0.06f, 0.9f),
                       14.0f * u);
    // Taking bob away again cancels the one in base.y, so the tyres end 25 units above the
    // window's bottom at all times while the rest of the car bounces.
    list.AddRectFilled({base.x - half + 20.0f * u, base.y - 10.0f * u},
                       {base.x - half + 120.0f * u, base.y + 45.0f * u - bob}, Rgba(0.06f, 0.06f, 0.07f),
                       10.0f * u);
    list.AddRectFilled({base.x + half - 120.0f * u, base.y - 10.0f * u},
                       {base.x + half - 20.0f * u, base.y + 45.0f * u - bob}, Rgba(0.06f, 0.06f, 0.07f),
                       10.0f * u);
    list.AddQuadFilled({base.x - half * 0.62f, base.y - 250.0f * u},
                       {base.x + half * 0.62f, base.y - 250.0f * u},
                       {base.x + half * 0.86f, base.y - 150.0f * u},
                       {base.x - half * 0.86f, base.y - 150.0f * u}, Rgba(0.62f, 0.08f, 0.07f));
    list.AddQuadFilled({base.x - half * 0.55f, base.y - 238.0f * u},
                       {base.x + half * 0.55f, base.y - 238.0f * u},
                       {base.x + half * 0.74f, base.y - 162.0f * u},
                       {base.x - half * 0.74f, base.y - 162.0f * u}, Rgba(0.16f, 0.2f, 0.28f));
    list.AddRectFilled({base.x - half, base.y - 155.0f * u}, {base.x + half, base.y},
                       Rgba(0.78f, 0.1f, 0.08f), 18.0f * u);
    for (float side : {-1.0f, 1.0f}) {
        const float x = base.x + side * (half - 75.0f * u);
        list.AddRectFilled({x - 55.0f * u, base.y - 125.0f * u}, {x + 55.0f * u, base.y - 90.0f * u},
                           Rgba(1.0f, 0.25f, 0.2f), 6.0f * u);
    }
    list.AddRectFilled({base.x - 70.0f * u, base.y - 70.0f * u}, {base.x + 70.0f * u, base.y - 35.0f * u},
                       Rgba(0.95f, 0.95f, 0.9f), 4.0f * u);
}

// A title, what the video is for, and the countdown to the reward.
void AdVideoOverlay::PaintCaptions(ImDrawList& list, const ImGuiLayer& imgui, glm::vec2 size, float u) const {
    // The shade fades from dark at the top to fully clear, so the white text reads against the sky
    // without a hard edge.
    list.AddRectFilledMultiColor({0.0f, 0.0f}, {size.x, 170.0f * u}, Rgba(0, 0, 0, 0.6f), Rgba(0, 0, 0, 0.6f),
                                 Rgba(0, 0, 0, 0.0f), Rgba(0, 0, 0, 0.0f));
    const glm::vec2 badge{44.0f * u, 40.0f * u};
    list.AddRectFilled(Vec(badge), Vec(badge + glm::vec2(86.0f, 52.0f) * u), Rgba(1.0f, 0.8f, 0.1f),
                       8.0f * u);
    TextAround(list, imgui, "AD", 36.0f * u, badge + glm::vec2(43.0f, 26.0f) * u, Rgba(0.1f, 0.1f, 0.1f));
    // The placement is the service's id for it, not a title for the player.
    TextAt(list, imgui, "Sponsored video", 42.0f * u, badge + glm::vec2(110.0f, -2.0f) * u, Rgba(1, 1, 1));
    TextAt(list, imgui, "Watch to the end for your reward", 28.0f * u, badge + glm::vec2(110.0f, 44.0f) * u,
           Rgba(0.85f, 0.85f, 0.85f));

    // A ring that empties as the seconds run out, the whole seconds inside it.
    const double left = ads.SecondsLeft();
    const double duration = ads.Duration();
    // The fraction of the video still to run. A duration of zero would divide by zero, so it
    // counts as finished: no arc, and a full progress bar.
    const float share = duration > 0.0 ? static_cast<float>(std::clamp(left / duration, 0.0, 1.0)) : 0.0f;
    const glm::vec2 centre{size.x - 100.0f * u, 92.0f * u};
    const float radius = 52.0f * u;
    list.AddCircleFilled(Vec(centre), radius, Rgba(0, 0, 0, 0.6f), 48);
    list.AddCircle(Vec(centre), radius, Rgba(1, 1, 1, 0.25f), 48, 7.0f * u);
    if (share > 0.0f) {
        // Angles run clockwise on screen from the right, so minus a quarter turn starts the arc at
        // the top. With 15 of 30 seconds left the share is 0.5 and the arc covers the right half.
        list.PathArcTo(Vec(centre), radius, -kPi * 0.5f, -kPi * 0.5f + 2.0f * kPi * share, 48);
        list.PathStroke(Rgba(1.0f, 0.8f, 0.1f), 0, 7.0f * u);
    }
    char seconds[16];
    // Rounded up, so 4.2 seconds left reads 5 and 0 appears only when no time is left.
    std::snprintf(seconds, sizeof seconds, "%d", static_cast<int>(std::ceil(std::max(0.0, left))));
    TextAround(list, imgui, seconds, 50.0f * u, centre, Rgba(1, 1, 1));

    const float barHeight = 10.0f * u;
    list.AddRectFilled({0.0f, size.y - barHeight}, Vec(size), Rgba(0, 0, 0, 0.55f));
    // The bar fills as the ring empties: with 10 of 30 seconds left it covers two thirds of the
    // width.
    list.AddRectFilled({0.0f, size.y - barHeight}, {size.x * (1.0f - share), size.y}, Rgba(1.0f, 0.8f, 0.1f));
}

void AdVideoOverlay::PaintSkip(ImDrawList& list, const ImGuiLayer& imgui, glm::ivec2 windowSize,
                               float u) const {
    const Box box = SkipControl(windowSize);
    // Any one pointer holding the control is enough. Its flag stays set until the lift, so the
    // control keeps its pressed shade even when the pointer has slid off.
    bool held = false;
    for (bool pressed : pressedSkip)
        held = held || pressed;
    const float shade = held ? 0.9f : box.Contains(hover) ? 0.78f : 0.6f;
    const float round = 12.0f * u;
    list.AddRectFilled(Vec(box.min), Vec(box.max), Rgba(0, 0, 0, shade), round);
    list.AddRect(Vec(box.min), Vec(box.max), Rgba(1, 1, 1, 0.85f), round, 0, std::max(1.0f, 3.0f * u));
    // The word goes left of the middle and the mark right of it, so that together they fill the
    // box.
    const glm::vec2 centre = (box.min + box.max) * 0.5f;
    TextAround(list, imgui, "Skip", 40.0f * u, centre - glm::vec2(28.0f * u, 0.0f), Rgba(1, 1, 1));
    // The skip mark: a play triangle against a bar.
    const glm::vec2 mark = centre + glm::vec2(62.0f * u, 0.0f);
    const float a = 15.0f * u;
    list.AddTriangleFilled(Vec(mark + glm::vec2(-a, -a)), Vec(mark + glm::vec2(a * 0.7f, 0.0f)),
                           Vec(mark + glm::vec2(-a, a)), Rgba(1, 1, 1));
    list.AddRectFilled(Vec(mark + glm::vec2(a * 0.8f, -a)), Vec(mark + glm::vec2(a * 1.25f, a)),
                       Rgba(1, 1, 1));
}

void AdVideoOverlay::Down(int pointerId, glm::vec2 pixel, glm::ivec2 windowSize) {
    // Index 0 is the mouse and the fingers start at 1, which is why kMaxFingers itself is a valid
    // index.
    if (pointerId < 0 || pointerId > UiPointer::kMaxFingers)
        return;
    // A press elsewhere stores false, so dragging onto the control and lifting there does not
    // skip.
    pressedSkip[static_cast<std::size_t>(pointerId)] = SkipControl(windowSize).Contains(pixel);
}

void AdVideoOverlay::Move(int pointerId, glm::vec2 pixel) {
    // Only the mouse hovers; a finger must not leave a highlight behind where it last touched.
    if (pointerId == 0)
        hover = pixel;
}

// A skip is a press and a lift on the control, as for the game's buttons:
// sliding off before letting go changes one's mind.
bool AdVideoOverlay::Up(int pointerId, glm::vec2 pixel, glm::ivec2 windowSize) {
    if (pointerId < 0 || pointerId > UiPointer::kMaxFingers)
        return false;
    bool& pressed = pressedSkip[static_cast<std::size_t>(pointerId)];
    const bool wasOnSkip = pressed;
    // Cleared before any of the tests below can return, so one press serves at most one lift,
    // wherever that lift lands.
    pressed = false;
    // The video may have ended between press and lift, so the service is asked again before it is
    // told to skip.
    if (!wasOnSkip || !SkipControl(windowSize).Contains(pixel) || !ads.IsShowing())
        return false;
    ads.Skip();
    return true;
}

} // namespace roamer
