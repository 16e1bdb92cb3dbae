/*
 * Sets the far clip plane of the camera on the same object from the quality level found when Start
 * runs; a level changed later is not picked up here.
 */
#include "core/CameraQualityController.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace roamer {

void CameraQualityController::Start() {
    Camera* camera = GetComponent<Camera>();
    if (camera == nullptr)
        return;
    switch (Engine::Current().application.qualityLevel) {
    case 0:
        camera->farClipPlane = 180.0f;
        break;
    case 1:
        camera->farClipPlane = 80.0f;
        break;
    case 2:
        camera->farClipPlane = 45.0f;
        break;
    default:
        break;
    }
}

} // namespace roamer
