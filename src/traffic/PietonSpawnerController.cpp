/*
 * Releases pedestrians that all walk one shared path. Start fills the path and the spawn positions
 * from the scene, and ReleasePieton, also offered as a reflected operation, draws a template, a
 * position and a speed, then hands the copy the path and speed it walks with.
 */
#include "traffic/PietonSpawnerController.h"

#include "platform/engine/Engine.h"
#include "traffic/PietonController.h"

namespace roamer {

namespace {

void ChildrenOf(const Ref<GameObject>& parent, std::vector<Ref<GameObject>>& out) {
    out.clear();
    if (const GameObject* object = parent.Get())
        for (Transform* child : object->transform().Children())
            out.emplace_back(&child->gameObject());
}

// An index from 0 to count - 2 (0 for a list of one): the last entry of a
// longer list is never drawn.
std::size_t DrawAllButLast(Random& random, std::size_t count) {
    // The upper end of Range is excluded: five entries give Range(0, 4), so index 0 to 3.
    return static_cast<std::size_t>(random.Range(0, static_cast<int>(count) - 1));
}

} // namespace

void PietonSpawnerController::Reflect(Reflector& r) {
    r("path", path)("poses", poses)("pietoni", pietoni)("pietoniMoveSpeed", pietoniMoveSpeed);
    r("pathsGO", pathsGO)("posGO", posGO);
    r.Op("ReleasePieton", this, &PietonSpawnerController::ReleasePieton);
}

void PietonSpawnerController::Start() {
    path = MakeList<Ref<GameObject>>();
    ChildrenOf(pathsGO, *path);
    ChildrenOf(posGO, poses);
}

void PietonSpawnerController::ReleasePieton() {
    // The draw needs at least one entry in each list, as its result is used as an index straight
    // away.
    if (pietoni.empty() || poses.empty())
        return;
    Engine& engine = Engine::Current();
    const GameObject* original = pietoni[DrawAllButLast(engine.random, pietoni.size())].Get();
    GameObject* pose = poses[DrawAllButLast(engine.random, poses.size())].Get();
    if (original == nullptr || pose == nullptr)
        return;
    GameObject* copy = engine.Instantiate(*original, &pose->transform());
    // With the initial 0.7 and a spread of 0.1 the speed lies between 0.6 and 0.8.
    const float speed = engine.random.Range(pietoniMoveSpeed - kSpeedSpread, pietoniMoveSpeed + kSpeedSpread);
    if (auto* pieton = copy->GetComponent<PietonController>()) {
        pieton->path = path;
        pieton->movementSpeed = speed;
    }
}

} // namespace roamer
