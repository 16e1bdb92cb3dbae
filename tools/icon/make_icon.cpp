// Draws the game's icon (a car seen from behind on a road running to the
// horizon) at the sizes desktops ask for, and writes them as PNG files in the
// freedesktop icon theme's layout: OUT/<N>x<N>/apps/open-lane-roamer.png.
//
//   roamer_make_icon OUT SIZE...
//
// The build runs it, so the icon is made from this file alone and comes out
// the same every time (no clock, no random, no fonts). Each size is drawn
// afresh from the shapes, sampled 8 x 8 times a pixel, rather than scaled
// down from the largest, so the small ones stay sharp-edged.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <stb_image_write.h>

namespace {

struct Color {
    float r, g, b, a;
};

Color Mix(Color from, Color to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

// Shapes in the unit square, y pointing down.
bool InRoundedBox(float x, float y, float left, float top, float right, float bottom, float radius) {
    if (x < left || x > right || y < top || y > bottom)
        return false;
    const float cx = std::clamp(x, left + radius, right - radius);
    const float cy = std::clamp(y, top + radius, bottom - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// Between two lines through the vanishing point: a band of the road seen in perspective.
bool InRoadBand(float x, float y, float horizon, float halfWidthAtBottom) {
    if (y < horizon)
        return false;
    const float depth = (y - horizon) / (1.0f - horizon);
    return std::abs(x - 0.5f) <= halfWidthAtBottom * depth;
}

// The colour the icon has at one point.
Color Sample(float x, float y) {
    if (!InRoundedBox(x, y, 0.02f, 0.02f, 0.98f, 0.98f, 0.2f))
        return {0, 0, 0, 0};

    const float horizon = 0.5f;
    const Color skyTop{0.13f, 0.40f, 0.80f, 1}, skyLow{0.62f, 0.82f, 0.96f, 1};
    const Color grassNear{0.20f, 0.52f, 0.24f, 1}, grassFar{0.36f, 0.66f, 0.34f, 1};
    Color color = y < horizon ? Mix(skyTop, skyLow, y / horizon)
                              : Mix(grassFar, grassNear, (y - horizon) / (1 - horizon));

    if (InRoadBand(x, y, horizon, 0.46f))
        color = {0.24f, 0.25f, 0.28f, 1};
    // Centre dashes: lengthen towards the viewer, as equal steps of road do.
    if (InRoadBand(x, y, horizon, 0.025f) && y > horizon + 0.02f) {
        const float depth = (y - horizon) / (1 - horizon);
        if (std::fmod(std::log(depth) * 2.2f + 10.0f, 1.0f) < 0.5f)
            color = {0.98f, 0.84f, 0.22f, 1};
    }

    // The car, from behind.
    const Color body{0.86f, 0.14f, 0.16f, 1}, glass{0.16f, 0.22f, 0.34f, 1};
    if (InRoundedBox(x, y, 0.29f, 0.80f, 0.39f, 0.93f, 0.03f) ||
        InRoundedBox(x, y, 0.61f, 0.80f, 0.71f, 0.93f, 0.03f))
        color = {0.08f, 0.08f, 0.09f, 1};
    if (InRoundedBox(x, y, 0.36f, 0.52f, 0.64f, 0.70f, 0.07f))
        color = body;
    if (InRoundedBox(x, y, 0.39f, 0.555f, 0.61f, 0.66f, 0.04f))
        color = glass;
    if (InRoundedBox(x, y, 0.25f, 0.64f, 0.75f, 0.86f, 0.06f))
        color = body;
    if (InRoundedBox(x, y, 0.28f, 0.68f, 0.37f, 0.73f, 0.02f) ||
        InRoundedBox(x, y, 0.63f, 0.68f, 0.72f, 0.73f, 0.02f))
        color = {1.0f, 0.72f, 0.18f, 1};
    if (InRoundedBox(x, y, 0.43f, 0.76f, 0.57f, 0.81f, 0.01f))
        color = {0.96f, 0.96f, 0.92f, 1};
    return color;
}

std::vector<unsigned char> Draw(int size) {
    constexpr int kSamples = 8;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(size) * size * 4);
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            // Premultiplied sums, so the rounded corners fade to clear, not to black.
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Color c = Sample((column + (sx + 0.5f) / kSamples) / size,
                                           (row + (sy + 0.5f) / kSamples) / size);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            unsigned char* pixel = &pixels[(static_cast<std::size_t>(row) * size + column) * 4];
            const auto byte = [](float value) {
                return static_cast<unsigned char>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
            };
            pixel[0] = a > 0 ? byte(r / a) : 0;
            pixel[1] = a > 0 ? byte(g / a) : 0;
            pixel[2] = a > 0 ? byte(b / a) : 0;
            pixel[3] = byte(a / (kSamples * kSamples));
        }
    return pixels;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: roamer_make_icon OUT SIZE...\n");
        return 2;
    }
    for (int argument = 2; argument < argc; ++argument) {
        const int size = std::atoi(argv[argument]);
        if (size < 1 || size > 4096) {
            std::fprintf(stderr, "roamer_make_icon: not a size: %s\n", argv[argument]);
            return 2;
        }
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / name / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::filesystem::path file = folder / "open-lane-roamer.png";
        const std::vector<unsigned char> pixels = Draw(size);
        if (error || stbi_write_png(file.c_str(), size, size, 4, pixels.data(), size * 4) == 0) {
            std::fprintf(stderr, "roamer_make_icon: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
