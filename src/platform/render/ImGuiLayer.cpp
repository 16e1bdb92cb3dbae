/*
 * Gives the screens a Dear ImGui context with one typeface at two sizes, and turns each frame's
 * draw list into OpenGL calls. The constructor loads the fonts before it starts the backend; a
 * backend failure is kept in `error`, while a missing font only leads to a fallback. A frame runs
 * BeginFrame, then drawing into DrawList, then EndFrame, which renders and refreshes the counters.
 * BeginFrame, FontForScene and the destructor make this context current themselves; DrawList and
 * EndFrame rely on BeginFrame having done it.
 */
#include "platform/render/ImGuiLayer.h"

#include <cstdint>
#include <filesystem>

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "platform/render/ShaderProgram.h"

namespace roamer {
namespace {

// Rasterised once at start; text between the sizes is scaled from the nearer.
constexpr float kSmallPixels = 20.0f;
constexpr float kLargePixels = 64.0f;

const char* const kSystemFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
};

// Latin with the accented letters of the game's languages, and the euro sign.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x0218, 0x021B, 0x20AC, 0x20AC, 0};

// A wanted file that does not exist gives an empty path, not a system font, so LoadFonts then goes
// to the built-in one. The error_code overload turns a failed lookup into "not found" instead of
// an exception.
std::string FindFont(const std::string& wanted) {
    std::error_code ignored;
    if (!wanted.empty())
        return std::filesystem::is_regular_file(wanted, ignored) ? wanted : std::string();
    for (const char* path : kSystemFonts)
        if (std::filesystem::is_regular_file(path, ignored))
            return path;
    return {};
}

} // namespace

ImGuiLayer::ImGuiLayer(const std::string& fontFile) {
    IMGUI_CHECKVERSION();
    context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // nothing of ImGui's own is saved
    io.LogFilename = nullptr;
    LoadFonts(fontFile);
    if (!ImGui_ImplOpenGL3_Init(kGlslDialect == GlslDialect::Es300 ? "#version 300 es"
                                                                   : "#version 330 core")) {
        error = "the ImGui OpenGL backend did not start";
        return;
    }
    // Tells the destructor that there is a backend to shut down; the context is destroyed either
    // way.
    backendReady = true;
}

ImGuiLayer::~ImGuiLayer() {
    ImGui::SetCurrentContext(context);
    if (backendReady)
        ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(context);
}

void ImGuiLayer::LoadFonts(const std::string& fontFile) {
    ImGuiIO& io = ImGui::GetIO();
    const std::string path = FindFont(fontFile);
    if (!path.empty()) {
        ImFontConfig config;
        config.OversampleH = 2;
        small = io.Fonts->AddFontFromFileTTF(path.c_str(), kSmallPixels, &config, kGlyphRanges);
        large = io.Fonts->AddFontFromFileTTF(path.c_str(), kLargePixels, &config, kGlyphRanges);
    }
    // One failed size is enough to drop both, so the two pointers come from the same atlas
    // contents. Clear also discards a size that did load, hence both are reassigned.
    if (small == nullptr || large == nullptr) {
        io.Fonts->Clear();
        small = large = io.Fonts->AddFontDefault();
    }
}

void ImGuiLayer::BeginFrame(glm::ivec2 size, float deltaTime) {
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(size.x), static_cast<float>(size.y));
    // ImGui expects a positive time step, so a zero or negative one, as on a first frame, counts
    // as a sixtieth of a second.
    io.DeltaTime = deltaTime > 0.0f ? deltaTime : 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
}

ImDrawList& ImGuiLayer::DrawList() const {
    return *ImGui::GetBackgroundDrawList();
}

void ImGuiLayer::EndFrame() {
    ImGui::Render();
    const ImDrawData* data = ImGui::GetDrawData();
    drawCalls = 0;
    triangles = data->TotalIdxCount / 3;
    for (int i = 0; i < data->CmdListsCount; ++i)
        drawCalls += data->CmdLists[i]->CmdBuffer.Size;
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

ImGuiLayer::SceneFont ImGuiLayer::FontForScene() {
    if (!backendReady)
        return {};
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    // The backend makes the atlas texture lazily, so before the first frame there may be no id to
    // hand out yet.
    if (io.Fonts->TexID == nullptr)
        ImGui_ImplOpenGL3_CreateDeviceObjects();
    return {large, static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(io.Fonts->TexID))};
}

// Glyphs scale down cleanly but blur when blown up, so the small font only
// serves text little bigger than it.
ImFont* ImGuiLayer::FontFor(float pixels) const {
    // The switch lies at about 26 pixels: 24 pixel text is the small font enlarged 1.2 times, 30
    // pixel text the large one shrunk to under half.
    return pixels <= kSmallPixels * 1.3f ? small : large;
}

} // namespace roamer
