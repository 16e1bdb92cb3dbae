#include "platform/render/ParticlePool.h"

#include <cmath>

#include "RenderFixture.h"
#include "platform/engine/ParticleSystem.h"

namespace roamer::testing {
namespace {

TEST_F(RenderTest, ParticlesAreBornAtTheEmissionRateAndLiveTheirLifetime) {
    GameObject* exhaust = engine->CreateGameObject("Exhaust");
    ParticleSystem* smoke = exhaust->AddComponent<ParticleSystem>();
    smoke->emissionRate = 30.0f;
    smoke->startLifetime = 0.5f;
    ParticlePool pool;
    SceneSnapshot snapshot;
    snapshot.Collect(*engine);
    double time = 0.0;
    const auto run = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60.0)); ++i) {
            time += 1.0 / 60.0;
            pool.Step(snapshot.emitters, time, 1.0f / 60.0f);
        }
    };

    run(2.0);
    EXPECT_NEAR(static_cast<double>(pool.Count()), 15.0, 1.0); // rate x lifetime alive at once
    smoke->emissionRate = 90.0f;                               // more throttle, more smoke
    run(1.0);
    EXPECT_NEAR(static_cast<double>(pool.Count()), 45.0, 1.0);
    smoke->playing = false;
    run(0.5);
    EXPECT_EQ(pool.Count(), 0u);

    // However much is asked, the pool never grows past its capacity.
    smoke->playing = true;
    smoke->emissionRate = 1e6f;
    smoke->startLifetime = 100.0f;
    run(2.0);
    EXPECT_EQ(pool.Count(), ParticlePool::kCapacity);
    // Nothing moves or is born while the game is paused.
    const std::size_t before = pool.Count();
    pool.Step(snapshot.emitters, time, 0.0f);
    EXPECT_EQ(pool.Count(), before);
}

} // namespace
} // namespace roamer::testing
