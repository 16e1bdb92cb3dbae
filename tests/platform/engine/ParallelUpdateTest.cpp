// Neighbours on the Update list that offer UpdateInParallel run on the job
// pool, and the frame comes out as if they had updated one by one: what
// they read of others is what the serial walk would have shown them, their
// own poses are kept, and serial Updates, faults and switched-off ones keep
// list order: the same as one thread's plain walk down the list.

#include <stdexcept>
#include <string>
#include <vector>

#include "support/EngineTest.h"

namespace roamer::testing {
namespace {

// Reads a mark under a shared anchor, moves a child of its own and reads
// that back. `serialEvery`: every so many ask for the serial Update; `throws`
// makes this one throw.
class Mover : public Component {
    ROAMER_COMPONENT(Mover)

public:
    int index = 0;
    int serialEvery = 0;
    bool throws = false;
    Transform* mark = nullptr; // under the anchor, shared by all
    Transform* own = nullptr;  // a child of this one's object
    glm::vec3 sawMark{0.0f}, sawOwn{0.0f};
    int parallelRuns = 0, serialRuns = 0;

    bool UpdateInParallel() override {
        if (throws)
            throw std::runtime_error("mover " + std::to_string(index) + " broke");
        if (serialEvery > 0 && index % serialEvery == 0)
            return false;
        ++parallelRuns;
        Work();
        return true;
    }
    void Update() override {
        if (throws)
            throw std::runtime_error("mover " + std::to_string(index) + " broke");
        ++serialRuns;
        Work();
        if (serialEvery > 0 && index % serialEvery == 0)
            Engine::Current().log.Error("serial " + std::to_string(index));
    }

private:
    void Work() {
        sawMark = mark->position();
        own->localPosition.x += 1.0f;
        sawOwn = own->position();
    }
};

// Moves the anchor by a metre a frame, from its place in the list.
class AnchorMover : public Component {
    ROAMER_COMPONENT(AnchorMover)

public:
    Transform* anchor = nullptr;
    void Update() override { anchor->localPosition.z += 1.0f; }
};

class ParallelUpdateTest : public EngineTest {
protected:
    struct Outcome {
        std::vector<glm::vec3> marks, owns;
        std::vector<int> parallelRuns, serialRuns;
        std::vector<std::string> errors;
    };
    Transform* lastMark = nullptr;

    // `count` movers, the anchor's mover after the first half of them.
    Outcome Run(int threads, int count, int serialEvery = 0, int throwing = -1, int switchedOff = -1) {
        EngineOptions options;
        options.threads = threads;
        StartEngine(options);
        engine->parallelUpdateFrom = 64;
        GameObject* anchor = engine->CreateGameObject("Anchor");
        Transform* mark = &engine->CreateGameObject("Mark", &anchor->transform())->transform();
        mark->localPosition = {0.0f, 2.0f, 0.0f};
        lastMark = mark;
        std::vector<Mover*> movers;
        for (int i = 0; i < count; ++i) {
            if (i == count / 2)
                engine->CreateGameObject("AnchorMover")->AddComponent<AnchorMover>()->anchor =
                    &anchor->transform();
            GameObject* object = engine->CreateGameObject("Mover" + std::to_string(i));
            object->transform().localPosition = {0.0f, 0.0f, static_cast<float>(i)};
            Mover* m = object->AddComponent<Mover>();
            m->index = i;
            m->serialEvery = serialEvery;
            m->throws = i == throwing;
            m->mark = mark;
            m->own = &engine->CreateGameObject("Own", &object->transform())->transform();
            movers.push_back(m);
        }
        if (switchedOff >= 0)
            movers[static_cast<std::size_t>(switchedOff)]->SetEnabled(false);
        Frames(3);
        Outcome out;
        for (const Mover* m : movers) {
            out.marks.push_back(m->sawMark);
            out.owns.push_back(m->sawOwn);
            out.parallelRuns.push_back(m->parallelRuns);
            out.serialRuns.push_back(m->serialRuns);
        }
        out.errors = Errors();
        return out;
    }
};

TEST_F(ParallelUpdateTest, ReadsWhatTheSerialWalkShowsAndKeepsOwnPoses) {
    constexpr int kCount = 200;
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        const Outcome out = Run(threads, kCount);
        for (int i = 0; i < kCount; ++i) {
            SCOPED_TRACE(i);
            const auto k = static_cast<std::size_t>(i);
            // One thread walks the list as ever; more share the runs out.
            EXPECT_EQ(out.parallelRuns[k], threads > 1 ? 3 : 0);
            EXPECT_EQ(out.serialRuns[k], threads > 1 ? 0 : 3);
            // The anchor moved twice before the third frame's first half, three times before its second.
            EXPECT_EQ(out.marks[k], glm::vec3(0.0f, 2.0f, i < kCount / 2 ? 2.0f : 3.0f));
            EXPECT_EQ(out.owns[k], glm::vec3(3.0f, 0.0f, static_cast<float>(i)));
        }
        EXPECT_TRUE(out.errors.empty());
    }
    // Read again on this thread, after the runs: nothing kept a pose out of date.
    EXPECT_EQ(lastMark->position(), glm::vec3(0.0f, 2.0f, 3.0f));
}

TEST_F(ParallelUpdateTest, SerialUpdatesFaultsAndSwitchedOffOnesKeepListOrder) {
    constexpr int kCount = 200;
    std::vector<std::string> expected;
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        const Outcome out = Run(threads, kCount, 10, 35, 47);
        for (int i = 0; i < kCount; ++i) {
            SCOPED_TRACE(i);
            const auto k = static_cast<std::size_t>(i);
            const bool serial = i % 10 == 0;
            const bool idle = i == 35 || i == 47;
            EXPECT_EQ(out.serialRuns[k], serial || (threads == 1 && !idle) ? 3 : 0);
            EXPECT_EQ(out.parallelRuns[k], serial || idle || threads == 1 ? 0 : 3);
            EXPECT_EQ(out.owns[k].x, idle ? 0.0f : 3.0f);
        }
        // Three frames of: serial 0, 10, 20, 30, the fault of 35, serial 40 ... 190.
        if (threads == 1) {
            expected = out.errors;
            ASSERT_EQ(expected.size(), 3u * 21u);
            EXPECT_NE(expected[3].find("serial 30"), std::string::npos) << expected[3];
            EXPECT_NE(expected[4].find("Mover.Update: mover 35 broke"), std::string::npos) << expected[4];
            EXPECT_NE(expected[5].find("serial 40"), std::string::npos) << expected[5];
        } else {
            EXPECT_EQ(out.errors, expected);
        }
    }
}

TEST_F(ParallelUpdateTest, AShortRunUpdatesOneByOne) {
    // The anchor's mover in the middle splits 100 into two runs too short to share out.
    for (int count : {1, 100}) {
        SCOPED_TRACE(count);
        const Outcome out = Run(4, count);
        for (std::size_t k = 0; k < out.serialRuns.size(); ++k) {
            EXPECT_EQ(out.serialRuns[k], 3);
            EXPECT_EQ(out.parallelRuns[k], 0);
        }
    }
}

} // namespace
} // namespace roamer::testing
