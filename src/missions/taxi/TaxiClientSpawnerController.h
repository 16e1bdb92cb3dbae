#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace roamer {

// Spreads the map's taxi clients over its standing places: 5 seconds after
// the scene starts and then every 40 seconds of game time (a paused game
// holds the wait), every client moves to a standing place of its own drawn
// at random. Clients whose fare has started are inactive and are moved all
// the same.
//
// Each client draws from the places still free, never the last of them
// while more than one is left (DrawBeforeLast), so the last standing place
// is used only when there are exactly as many places as clients. With more
// clients than places, the clients left without a place stay where they are.
class TaxiClientSpawnerController : public Component {
    ROAMER_COMPONENT(TaxiClientSpawnerController)

public:
    static constexpr float kFirstMoveSeconds = 5.0f;
    static constexpr float kMoveEverySeconds = 40.0f;

    Ref<GameObject> spawnablePos;     // parent of the standing places
    Ref<GameObject> spawnableClients; // parent of the clients
    std::vector<Ref<GameObject>> positions;
    std::vector<Ref<GameObject>> clients;
    bool isNotWaiting = true;

    void Reflect(Reflector& r) override;
    void Start() override;

    // The next move after tempo seconds of game time.
    void MoveClients(float tempo);

private:
    void Move();

    std::vector<Ref<GameObject>> freePlaces; // kept, so a move allocates nothing once grown
};

} // namespace roamer
