#include "vehicle/ClampMinimapController.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "core/GameManager.h"
#include "platform/engine/Engine.h"

namespace roamer {
namespace {

constexpr std::string_view kMinimapCameraTag = "MinimapCamera";
// The clamping sphere sits this far below the camera, at the icons' level.
constexpr float kBelowCamera = 10.0f;

} // namespace

void ClampMinimapController::Reflect(Reflector& r) {
    r("MinimapCam", MinimapCam)("MinimapSize", MinimapSize)("TempV3", TempV3)(
        "houseController", houseController)("isHomeHouse", isHomeHouse)("isHouse", isHouse);
}

void ClampMinimapController::Start() {
    isHomeHouse = isHouse ? MarksHomeHouse() : true;
}

bool ClampMinimapController::MarksHomeHouse() const {
    const MinimapHouse* house = houseController.Get();
    const GameManager* manager = GameManager::instance.Get();
    if (house == nullptr || manager == nullptr)
        return false;
    const auto profile = manager->GetPlayerData();
    if (!profile || !profile->OwnedHouses)
        return false;
    const int scene = Engine::Current().scenes.GetActiveScene().buildIndex;
    const std::int32_t id = house->MarkedHouseId();
    return std::any_of(profile->OwnedHouses->begin(), profile->OwnedHouses->end(), [&](const HomeHouses& h) {
        return h.sceneIndex == scene && h.Id == id && h.isSetHome;
    });
}

void ClampMinimapController::Update() {
    if (!isHomeHouse)
        return;
    // Looked up again only while there is none, so a steady frame walks no scene.
    if (!MinimapCam)
        MinimapCam = Engine::Current().FindWithTag(kMinimapCameraTag);
    const Transform* parent = transform().parent();
    if (parent == nullptr)
        return;
    const glm::vec3 over = parent->position();
    TempV3 = {over.x, transform().position().y, over.z};
    transform().SetPosition(TempV3);
}

void ClampMinimapController::LateUpdate() {
    const GameObject* camera = MinimapCam.Get();
    if (camera == nullptr)
        return;
    glm::vec3 centre = camera->transform().localPosition;
    centre.y -= kBelowCamera;
    TempV3 = Clamp(transform().position(), centre, MinimapSize);
    transform().SetPosition(TempV3);
}

glm::vec3 ClampMinimapController::Clamp(glm::vec3 icon, glm::vec3 centre, float radius) {
    // A negative size is read as zero, which pulls the icon onto the centre
    // rather than through it to the other side.
    const float r = std::max(radius, 0.0f);
    const float d = glm::distance(icon, centre);
    if (!(d > r))
        return icon;
    return centre + (icon - centre) * (r / d);
}

} // namespace roamer
