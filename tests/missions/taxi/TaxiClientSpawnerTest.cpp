#include <map>
#include <set>

#include "missions/taxi/TaxiClientSpawnerController.h"
#include "missions/taxi/TaxiFixture.h"

namespace roamer::testing {
namespace {

constexpr int kFirstMoveFrames = 5 * 60;
constexpr int kMoveEveryFrames = 40 * 60;

class TaxiClientSpawnerTest : public TaxiTest {
protected:
    // `placeCount` standing places along x, `clientCount` clients standing
    // apart at z -500, each a plain object unless made real clients.
    TaxiClientSpawnerController& MakeSpawner(int placeCount, int clientCount) {
        GameObject* object = engine->CreateGameObject("Spawner");
        object->SetActive(false);
        GameObject* places = engine->CreateGameObject("Places");
        for (int i = 0; i < placeCount; ++i) {
            GameObject* place = engine->CreateGameObject("Place" + std::to_string(i), &places->transform());
            place->transform().SetPosition({100.0f * static_cast<float>(i), 0.0f, 0.0f});
            place->transform().SetRotation(glm::angleAxis(glm::radians(10.0f * i), glm::vec3(0, 1, 0)));
        }
        GameObject* clients = engine->CreateGameObject("Clients");
        for (int i = 0; i < clientCount; ++i) {
            GameObject* c = engine->CreateGameObject("Client" + std::to_string(i), &clients->transform());
            c->transform().SetPosition(Start(i));
        }
        auto* spawner = object->AddComponent<TaxiClientSpawnerController>();
        spawner->spawnablePos = places;
        spawner->spawnableClients = clients;
        object->SetActive(true);
        return *spawner;
    }
    static glm::vec3 Start(int client) { return {10.0f * static_cast<float>(client), 0.0f, -500.0f}; }

    // The place index each client stands at, -1 for one still at its start.
    static std::vector<int> Standing(const TaxiClientSpawnerController& spawner) {
        std::vector<int> at;
        for (const Ref<GameObject>& client : spawner.clients) {
            const glm::vec3 p = client->transform().position();
            at.push_back(p.z == 0.0f ? static_cast<int>(p.x / 100.0f) : -1);
        }
        return at;
    }
};

// Over many moves: which places the clients use, and that no two share one.
TEST_F(TaxiClientSpawnerTest, EveryMoveGivesEachClientAPlaceOfItsOwn) {
    const struct {
        const char* name;
        int places, clients;
        std::set<int> used; // -1: a client left where it stood
    } cases[] = {
        {"as many places as clients", 4, 4, {0, 1, 2, 3}},
        {"one place more", 4, 3, {0, 1, 2}},
        {"one client, two places", 2, 1, {0}},
        {"more clients than places", 2, 3, {0, 1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TaxiClientSpawnerController& spawner = MakeSpawner(c.places, c.clients);
        Frames(kFirstMoveFrames + 1);
        std::set<int> used;
        for (int move = 0; move < 12; ++move) {
            const std::vector<int> at = Standing(spawner);
            std::set<int> distinct;
            for (int place : at) {
                used.insert(place);
                if (place >= 0) {
                    EXPECT_TRUE(distinct.insert(place).second) << "two clients on place " << place;
                }
            }
            Frames(kMoveEveryFrames);
        }
        EXPECT_EQ(used, c.used);
        if (c.clients > c.places) {
            EXPECT_EQ(spawner.clients.back()->transform().position(), Start(c.clients - 1))
                << "the client without a place stays where it is";
        }
        engine->Destroy(&spawner.gameObject());
        Frames(1);
    }
}

TEST_F(TaxiClientSpawnerTest, ClientTakesThePlacesRotationToo) {
    TaxiClientSpawnerController& spawner = MakeSpawner(2, 1); // one client of two places: always the first
    Frames(kFirstMoveFrames + 1);
    EXPECT_EQ(spawner.clients[0]->transform().rotation(), spawner.positions[0]->transform().rotation());
}

// First move 5 s after the start, then every 40 s; a pause adds its length.
TEST_F(TaxiClientSpawnerTest, MovesFiveSecondsInThenEveryFortyAndPausesHoldThem) {
    TaxiClientSpawnerController& spawner = MakeSpawner(3, 1);
    Frames(kFirstMoveFrames - 2);
    EXPECT_EQ(Standing(spawner)[0], -1);
    Frames(3);
    EXPECT_NE(Standing(spawner)[0], -1);

    spawner.clients[0]->transform().SetPosition(Start(0)); // marks the next move
    Manager().gameIsPaused = true;
    Frames(kMoveEveryFrames);
    Manager().gameIsPaused = false;
    Frames(kMoveEveryFrames - 10);
    EXPECT_EQ(Standing(spawner)[0], -1) << "the pause delayed the move";
    Frames(20);
    EXPECT_NE(Standing(spawner)[0], -1);
}

// A client moved away from a taxi standing in its volume leaves the taxi
// behind, and the start modal closes as when the taxi drives off.
TEST_F(TaxiClientSpawnerTest, ClientMovedAwayFromTheTaxiClosesItsStartModal) {
    MakeDestinations(2);
    TaxiClientController* client = MakeClient();
    TaxiCar car = MakeTaxi();
    Place(car, kClientAt);
    ASSERT_NE(CopyOf("TaxiStart"), nullptr);
    client->transform().SetPosition({300.0f, 0.0f, 300.0f});
    Frames(2);
    EXPECT_EQ(CopyOf("TaxiStart"), nullptr);
    EXPECT_FALSE(car.startControl->activeSelf());
}

} // namespace
} // namespace roamer::testing
