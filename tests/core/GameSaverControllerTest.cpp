#include <cmath>
#include <limits>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/engine/JsonValue.h"

#include "CoreFixture.h"
#include "support/FileSizeLimit.h"

namespace roamer::testing {
namespace {

PlayerData FullProfile() {
    PlayerData p;
    p.Credits = 2500;
    p.NumarInmatriculare = "B 123 ABC";
    p.IdUnlockedCars = MakeList<std::int32_t>({7, 9});
    p.OwnedCars =
        MakeList<OwnedCar>({{5, 1, MakeList<std::int32_t>({3, 4}), 0, 100.0f}, {16, 2, nullptr, 0, 42.5f}});
    p.OwnedHouses = MakeList<HomeHouses>({{1, 2, true}, {3, 6, false}});
    p.RewardedForID = nullptr;
    p.OwnedLevels = MakeList<std::int32_t>({2});
    p.loadedUnlockVehicleAds = 2;
    p.loadedDailyRewards = 1;
    p.isFirstTime = true;
    p.gameTime = *DateTime::FromParts(2020, 6, 1, 8, 0, 0, 0);
    return p;
}

// A fresh (all-zero) record as a damaged file reads back, completed by the
// manager: empty lists, the two default homes, first-run off, the zero date.
void ExpectCompletedZeroProfile(const PlayerData& p) {
    EXPECT_EQ(p.Credits, 0);
    EXPECT_FALSE(p.isFirstTime);
    EXPECT_EQ(p.gameTime, DateTime{});
    ASSERT_TRUE(p.OwnedHouses);
    ASSERT_EQ(p.OwnedHouses->size(), 2u);
    EXPECT_EQ((*p.OwnedHouses)[0].sceneIndex, 2);
    EXPECT_EQ((*p.OwnedHouses)[1].sceneIndex, 6);
    EXPECT_TRUE((*p.OwnedHouses)[0].isSetHome && (*p.OwnedHouses)[1].isSetHome);
    for (const auto* list : {&p.IdUnlockedCars, &p.OwnedLevels, &p.RewardedForID}) {
        ASSERT_TRUE(*list);
        EXPECT_TRUE((*list)->empty());
    }
    ASSERT_TRUE(p.OwnedCars);
    EXPECT_TRUE(p.OwnedCars->empty());
}

TEST_F(CoreTest, ProfileRoundTripKeepsEveryFieldAndAbsentLists) {
    PlayerData original = FullProfile();
    PlayerData read;
    bool isNull = true;
    ASSERT_EQ(GameSaverController::DecodePlayer(GameSaverController::EncodePlayer(original), read, isNull),
              "");
    EXPECT_FALSE(isNull);
    EXPECT_EQ(read.Credits, 2500);
    EXPECT_EQ(read.NumarInmatriculare, "B 123 ABC");
    EXPECT_EQ(*read.IdUnlockedCars, (std::vector<std::int32_t>{7, 9}));
    ASSERT_EQ(read.OwnedCars->size(), 2u);
    EXPECT_EQ(*(*read.OwnedCars)[0].IdOptiuniDeTuning, (std::vector<std::int32_t>{3, 4}));
    EXPECT_EQ((*read.OwnedCars)[1].IdOptiuniDeTuning, nullptr);
    EXPECT_FLOAT_EQ((*read.OwnedCars)[1].FuelAmount, 42.5f);
    EXPECT_EQ(read.RewardedForID, nullptr);
    EXPECT_TRUE(read.isFirstTime);
    EXPECT_EQ(read.gameTime, original.gameTime);
}

// Every way a profile file can be damaged or foreign: each gives exactly one
// "Has error maybe no file" line, and the manager ends with the completed
// zero profile.
TEST_F(CoreTest, DamagedOrForeignProfileGivesOneErrorAndTheCompletedZeroProfile) {
    PlayerData full = FullProfile();
    const std::string valid = GameSaverController::EncodePlayer(full);
    GameSettings settings{1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"settings record", GameSaverController::EncodeSettings(settings)},
        {"text", "hello, this is not a save"},
        {"a bare number", std::string("\x18\x2a", 2)},
        {"trailing garbage", valid + "x"},
    };
    for (std::size_t cut = 1; cut < valid.size(); ++cut)
        cases.emplace_back("cut at " + std::to_string(cut), valid.substr(0, cut));
    std::mt19937 random(7);
    for (int i = 0; i < 20; ++i) {
        std::string bytes(1 + random() % 200, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        cases.emplace_back("random " + std::to_string(i), bytes);
    }
    // The right shape, with one field of the wrong type or out of range.
    const Json shape = Json::from_cbor(valid);
    for (const auto& [field, value] : std::vector<std::pair<std::string, Json>>{{"Credits", "2500"},
                                                                                {"Credits", 5'000'000'000LL},
                                                                                {"OwnedCars", 3},
                                                                                {"isFirstTime", 1},
                                                                                {"gameTime", "yesterday"},
                                                                                {"$type", "GameSettings"}}) {
        Json wrong = shape;
        wrong[field] = value;
        const auto bytes = Json::to_cbor(wrong);
        cases.emplace_back(field + " = " + value.dump(), std::string(bytes.begin(), bytes.end()));
    }
    // A float that is not a number, or is endless (a tank that never empties),
    // is no more a fuel amount than a text would be.
    const double notFinite[] = {std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), std::nan(""), 1e39};
    for (const double fuel : notFinite) {
        Json wrong = shape;
        wrong["OwnedCars"][1]["FuelAmount"] = fuel;
        const auto bytes = Json::to_cbor(wrong);
        cases.emplace_back("FuelAmount = " + std::to_string(fuel), std::string(bytes.begin(), bytes.end()));
    }
    {
        Json wrong = shape;
        wrong["OwnedCars"][1]["IdOwned"] = 2.5;
        const auto bytes = Json::to_cbor(wrong);
        cases.emplace_back("nested field", std::string(bytes.begin(), bytes.end()));
    }
    // Nesting that would take the stack of a recursive reader: one-entry
    // arrays, and strings made of strings (which the CBOR library reads one
    // call deeper per byte); and a file too big to be a save.
    cases.emplace_back("nested arrays", std::string(300000, '\x81') + '\x00');
    cases.emplace_back("nested strings", std::string(300000, '\x7f'));
    {
        Json wrong = shape;
        Json deep = Json::array();
        for (int i = 0; i < 40; ++i)
            deep = Json::array({deep});
        wrong["OwnedLevels"] = deep;
        const auto bytes = Json::to_cbor(wrong);
        cases.emplace_back("nested list", std::string(bytes.begin(), bytes.end()));
    }
    cases.emplace_back("too big", valid + std::string(std::size_t{5} << 20, '\0'));

    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::filesystem::remove(ProfileFile());
        WriteFile(ProfileFile(), bytes);
        engine->log.Clear();
        GameObject* object = engine->CreateGameObject("Manager");
        auto* manager = object->AddComponent<GameManager>();
        manager->LoadSavedGame();
        EXPECT_EQ(LogCount("Has error maybe no file "), 1);
        ExpectCompletedZeroProfile(*manager->GetPlayerData());
        engine->DestroyImmediately(*object);
    }
}

TEST_F(CoreTest, MissingFilesAreReportedAndGiveNone) {
    EXPECT_EQ(GameSaverController::LoadPlayer(), nullptr);
    EXPECT_EQ(GameSaverController::LoadGameSettings(), nullptr);
    EXPECT_EQ(LogCount("Error file not found on path: " + GameSaverController::ProfilePath()), 1);
    EXPECT_EQ(LogCount("Error file not found on path: " + GameSaverController::SettingsPath()), 1);
}

TEST_F(CoreTest, SettingsFileHoldingAProfileIsTreatedAsDamaged) {
    PlayerData profile = FullProfile();
    WriteFile(SettingsFile(), GameSaverController::EncodePlayer(profile));
    const auto settings = GameSaverController::LoadGameSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->resolutionIndex, 0);
    EXPECT_EQ(settings->drivingStyleIndex, 0);
    EXPECT_EQ(LogCount("Has error maybe no file "), 1);
}

TEST_F(CoreTest, SavingTwiceLeavesOnlyTheSecondRecordAndNoTemporaryFile) {
    GameManager& manager = StartGame();
    manager.GetPlayerData()->Credits = 10;
    GameSaverController::SavePlayer();
    manager.GetPlayerData()->Credits = 20;
    GameSaverController::SavePlayer();
    ASSERT_TRUE(SavedProfile());
    EXPECT_EQ(SavedProfile()->Credits, 20);
    for (const auto& entry : std::filesystem::directory_iterator(data))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// A profile that could not be read is moved aside once, before the first
// save over it, so whatever is left of the player's progress can still be
// recovered; the game goes on as with any damaged file.
TEST_F(CoreTest, ADamagedProfileIsKeptAsideBeforeTheFirstSaveOverIt) {
    const std::string damaged = "\xa3not quite a profile";
    WriteFile(ProfileFile(), damaged);
    GameManager& manager = StartGame();
    auto kept = [&] {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(data))
            if (entry.path().filename().string().rfind("openLaneRoamerPD2.txt.damaged-", 0) == 0)
                found.push_back(entry.path());
        return found;
    };
    EXPECT_TRUE(kept().empty()) << "reading alone moves nothing";
    manager.GetPlayerData()->Credits = 40;
    GameSaverController::SavePlayer();
    ASSERT_EQ(kept().size(), 1u);
    EXPECT_EQ(ReadWholeFile(kept().front()), damaged);
    EXPECT_EQ(LogCount("kept the damaged save " + ProfileFile().string() + " as "), 1);
    ASSERT_TRUE(SavedProfile());
    EXPECT_EQ(SavedProfile()->Credits, 40);

    manager.GetPlayerData()->Credits = 50;
    GameSaverController::SavePlayer();
    EXPECT_EQ(kept().size(), 1u) << "only the damaged bytes are kept, once";
    EXPECT_EQ(SavedProfile()->Credits, 50);
}

// A save that cannot be written leaves the previous file whole and stops the
// operation that asked for it, with the reason in the log.
TEST_F(CoreTest, FailedSaveKeepsThePreviousProfile) {
    GameManager& manager = StartGame();
    manager.GetPlayerData()->Credits = 300;
    GameSaverController::SavePlayer();
    const auto before = ReadWholeFile(ProfileFile());

    FileSizeLimit full(8); // the disk is full
    manager.GetPlayerData()->Credits = 999;
    EXPECT_THROW(GameSaverController::SavePlayer(), std::runtime_error);
    EXPECT_EQ(ReadWholeFile(ProfileFile()), before);
    EXPECT_EQ(manager.GetPlayerData()->Credits, 999); // memory keeps the change

    // Through a component operation, the engine's guard logs it.
    engine->log.Clear();
    engine->Guard(manager, "IncrementCredits", [] { PointsManager::instance->IncrementCredits(1); });
    EXPECT_EQ(engine->log.Lines().size(), 1u);
    EXPECT_EQ(engine->log.Lines().back().level, LogLevel::Error);
    EXPECT_EQ(SavedProfile()->Credits, 300);
}

} // namespace
} // namespace roamer::testing
