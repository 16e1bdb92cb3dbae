#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/engine/Component.h"

namespace roamer {

// What a map icon needs of the house it marks. The houses belong to the city
// world, which sits above the player vehicle's layer, so they offer their id
// through this.
class MinimapHouse : public Component {
public:
    virtual std::int32_t MarkedHouseId() const = 0;
};

// On a map icon that must stay visible: it sits over the thing it marks and,
// when that lies outside the minimap, is pulled onto the edge of the shown
// area towards its true place. Of the house icons only the home house's
// follows and clamps; the others stay where they were placed.
class ClampMinimapController : public Component {
    ROAMER_COMPONENT(ClampMinimapController)

private:
    Ref<GameObject> MinimapCam;

public:
    float MinimapSize = 0.0f; // radius within which the icon stays where it is

private:
    glm::vec3 TempV3{0.0f};

public:
    Ref<MinimapHouse> houseController;

private:
    bool isHomeHouse = false;

public:
    bool isHouse = false;

    void Reflect(Reflector& r) override;
    // Decides once whether the icon follows: any icon but a house's, and a
    // house's only when that house is home on this map.
    void Start() override;
    void Update() override;
    // After the minimap camera has moved in the same frame.
    void LateUpdate() override;

    bool IsHomeHouse() const { return isHomeHouse; }

    // `icon` pulled onto the sphere of `radius` around `centre` when it lies
    // beyond it, else unchanged.
    static glm::vec3 Clamp(glm::vec3 icon, glm::vec3 centre, float radius);

private:
    bool MarksHomeHouse() const;
};

} // namespace roamer
