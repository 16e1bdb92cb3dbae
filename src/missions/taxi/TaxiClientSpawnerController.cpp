/*
 * Shuffles clients among standing places on a repeating timer. Start gathers both lists and
 * schedules the first Move; each Move rebuilds the free places, gives them out and schedules the
 * next one, so the cycle lasts as long as Move reaches its end.
 */
#include "missions/taxi/TaxiClientSpawnerController.h"

#include "missions/taxi/DrawBeforeLast.h"
#include "platform/engine/Engine.h"

namespace roamer {
namespace {

void AppendChildren(const Ref<GameObject>& parent, std::vector<Ref<GameObject>>& list) {
    if (const GameObject* p = parent.Get())
        for (Transform* child : p->transform().Children())
            list.emplace_back(&child->gameObject());
}

} // namespace

void TaxiClientSpawnerController::Reflect(Reflector& r) {
    r("spawnablePos", spawnablePos)("spawnableClients", spawnableClients)("positions", positions)(
        "clients", clients)("isNotWaiting", isNotWaiting);
    r.Op("MoveClients", this, &TaxiClientSpawnerController::MoveClients);
}

void TaxiClientSpawnerController::Start() {
    AppendChildren(spawnablePos, positions);
    AppendChildren(spawnableClients, clients);
    MoveClients(kFirstMoveSeconds);
}

void TaxiClientSpawnerController::MoveClients(float tempo) {
    StartRoutineAfter(tempo, [this] { Move(); });
}

void TaxiClientSpawnerController::Move() {
    freePlaces.clear();
    // Places that no longer exist are left out, so the draw counts only usable ones.
    for (const Ref<GameObject>& place : positions)
        if (place)
            freePlaces.push_back(place);
    Random& random = Engine::Current().random;
    for (const Ref<GameObject>& ref : clients) {
        GameObject* client = ref.Get();
        if (client == nullptr)
            continue;
        // With places A, B, C and two clients, the first draws A or B; if it takes A, the second
        // can only draw B, and C stays empty.
        const int index = DrawBeforeLast(random, static_cast<int>(freePlaces.size()));
        if (index < 0)
            break; // no place left for this client and the ones after it
        const Transform& place = freePlaces[static_cast<std::size_t>(index)]->transform();
        client->transform().SetPositionAndRotation(place.position(), place.rotation());
        // Erased in place, keeping the order: the last free place stays last.
        freePlaces.erase(freePlaces.begin() + index);
    }
    isNotWaiting = true;
    // Reached after the break above too, so running out of places does not end the cycle.
    MoveClients(kMoveEverySeconds);
}

} // namespace roamer
