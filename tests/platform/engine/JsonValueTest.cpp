/*
 * Checks ToJson and FromJson on a sample record whose Reflect functions name its fields. Filled
 * builds the record, Field pairs its address with the operations of its type, and the tests write
 * it out, then pass it through CBOR or damage one spot before reading it back. FromJson answers
 * with a string: empty for success, otherwise the dotted path to the bad value, a colon and the
 * reason. The record tests share kSaveOptions, which puts a $type entry into the output.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine/JsonValue.h"

namespace roamer::testing {
enum class Paint { Red = 0, Blue = 3 };
} // namespace roamer::testing

// Stands outside the namespace blocks, so it gives the enum's full name. The values leave a gap,
// and 7 in the error cases below belongs to no member.
ROAMER_ENUM(roamer::testing::Paint, {"Red", 0}, {"Blue", 3})

namespace roamer::testing {
namespace {

struct CarRecord {
    // Differs from the C++ name on purpose of the checks: error texts say "expected OwnedCar", so
    // this string is what a reader of the errors sees.
    static constexpr std::string_view kTypeName = "OwnedCar";
    int Id = 0;
    float Fuel = 0.0f;
    void Reflect(Reflector& r) { r("Id", Id)("Fuel", Fuel); }
};

// One field of every kind a save record holds.
struct ProfileRecord {
    static constexpr std::string_view kTypeName = "Profile";
    int Credits = 0;
    std::int64_t Distance = 0;
    float Volume = 0.0f;
    double Odometer = 0.0;
    bool Sound = false;
    std::string Name;
    DateTime LastPlayed;
    glm::vec3 Spawn{0.0f};
    Paint paint = Paint::Red;
    SharedList<int> Houses;
    SharedList<int> Maps;
    std::vector<CarRecord> OwnedCars;
    SharedList<CarRecord> Sold;

    // The quoted names serve as JSON keys and as path parts in error texts, so renaming one here
    // changes both. A field missing from this chain would not be carried at all.
    void Reflect(Reflector& r) {
        r("Credits", Credits)("Distance", Distance)("Volume", Volume)("Odometer", Odometer)("Sound", Sound);
        r("Name", Name)("LastPlayed", LastPlayed)("Spawn", Spawn)("paint", paint)("Houses", Houses)("Maps",
                                                                                                    Maps);
        r("OwnedCars", OwnedCars)("Sold", Sold);
    }
};

// The result points at the caller's record, which must outlive it.
FieldRef Field(ProfileRecord& record) {
    return {&record, &TypeOpsOf<ProfileRecord>()};
}

// The values are picked to catch losses: Distance needs more than 32 bits, Name holds a two-byte
// UTF-8 character, and LastPlayed is a leap day with milliseconds. Houses is absent while Maps is
// present but empty, two states that must stay distinct.
ProfileRecord Filled() {
    ProfileRecord p;
    p.Credits = -1234;
    p.Distance = 1'000'000'000'000;
    p.Volume = 0.1f;
    p.Odometer = 12345.678;
    p.Sound = true;
    p.Name = "Zo\xC3\xAB";
    p.LastPlayed = *DateTime::Parse("2024-02-29T13:14:15.016");
    p.Spawn = {1.5f, -2.0f, 3.25f};
    p.paint = Paint::Blue;
    p.Houses = nullptr;
    p.Maps = MakeList<int>();
    // The error cases reach into /OwnedCars/2 and /Sold/0, so these lists need at least three
    // entries and one entry.
    p.OwnedCars = {{1, 0.5f}, {2, 1.0f}, {7, 0.25f}};
    p.Sold = MakeList<CarRecord>({{9, 0.0f}});
    return p;
}

const JsonOptions kSaveOptions{.recordTypes = true, .writeRef = {}, .readRef = {}};

TEST(JsonValue, EveryKindRoundTripsThroughJsonAndCbor) {
    ProfileRecord written = Filled();
    const Json json = ToJson(Field(written), kSaveOptions);
    EXPECT_EQ(json["$type"], "Profile");
    EXPECT_TRUE(json["Houses"].is_null()) << "an absent list stays absent";
    EXPECT_TRUE(json["Maps"].is_array());

    const Json decoded = Json::from_cbor(Json::to_cbor(json));
    ProfileRecord read;
    read.Houses = MakeList<int>({4}); // must come back absent
    ASSERT_EQ(FromJson(decoded, Field(read), kSaveOptions), "");
    EXPECT_EQ(read.Credits, -1234);
    EXPECT_EQ(read.Distance, 1'000'000'000'000);
    EXPECT_EQ(read.Volume, 0.1f);
    EXPECT_EQ(read.Odometer, 12345.678);
    EXPECT_TRUE(read.Sound);
    EXPECT_EQ(read.Name, "Zo\xC3\xAB");
    EXPECT_EQ(read.LastPlayed, written.LastPlayed);
    EXPECT_EQ(read.Spawn, written.Spawn);
    EXPECT_EQ(read.paint, Paint::Blue);
    EXPECT_EQ(read.Houses, nullptr);
    ASSERT_NE(read.Maps, nullptr);
    EXPECT_TRUE(read.Maps->empty());
    ASSERT_EQ(read.OwnedCars.size(), 3u);
    EXPECT_EQ(read.OwnedCars[2].Id, 7);
    EXPECT_EQ(read.OwnedCars[2].Fuel, 0.25f);
    ASSERT_NE(read.Sold, nullptr);
    ASSERT_EQ(read.Sold->size(), 1u);
    EXPECT_EQ(read.Sold->front().Id, 9);
    // Writing the copy again also covers what was not compared one by one, such as the first two
    // cars.
    EXPECT_EQ(ToJson(Field(read), kSaveOptions), json);
}

TEST(JsonValue, TypeErrorsNameTheirPlace) {
    struct Case {
        const char* pointer;
        Json value;
        std::string error;
    };
    // Each value replaces the one at its JSON pointer. The numbers sit just past a limit:
    // 2147483648 is one above the largest int, and UINT64_MAX does not fit the signed 64-bit
    // Distance. 2023 has no 29 February. A fault in the outermost record has an empty path, so its
    // text starts with the colon.
    const Case cases[] = {
        {"/OwnedCars/2/Id", "x", "OwnedCars.2.Id: expected int, got string"},
        {"/OwnedCars/1", 5, "OwnedCars.1: expected OwnedCar, got int"},
        {"/OwnedCars", nullptr, "OwnedCars: expected list, got null"},
        {"/Sold/0/$type", "Profile", "Sold.0: not a OwnedCar record"},
        {"/Houses", Json::array({1, "a"}), "Houses.1: expected int, got string"},
        {"/Credits", 1.5, "Credits: expected int, got float"},
        {"/Credits", 2147483648LL, "Credits: int out of range"},
        {"/Credits", -2147483649LL, "Credits: int out of range"},
        {"/Credits", UINT64_MAX, "Credits: int out of range"},
        {"/Distance", UINT64_MAX, "Distance: expected long, got int"},
        {"/Volume", "loud", "Volume: expected float, got string"},
        {"/Sound", 1, "Sound: expected bool, got int"},
        {"/Name", 5, "Name: expected string, got int"},
        {"/LastPlayed", "2023-02-29", "LastPlayed: not a date: 2023-02-29"},
        {"/Spawn", Json::array({1, 2}), "Spawn: expected an array of 3 numbers"},
        {"/Spawn", Json::array({1, "2", 3}), "Spawn: expected an array of 3 numbers"},
        {"/paint", "Green", "paint: Paint has no member Green"},
        {"/paint", 7, "paint: Paint has no member 7"},
        {"/paint", true, "paint: expected Paint, got boolean"},
        {"/$type", "Garage", ": not a Profile record"},
    };
    ProfileRecord source = Filled();
    const Json good = ToJson(Field(source), kSaveOptions);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pointer) + " = " + c.value.dump());
        // A fresh copy per case keeps an earlier damage from being reported in place of this one.
        Json bad = good;
        bad[Json::json_pointer(c.pointer)] = c.value;
        ProfileRecord read;
        EXPECT_EQ(FromJson(bad, Field(read), kSaveOptions), c.error);
    }
}

TEST(JsonValue, IntAcceptsTheWholeThirtyTwoBitRange) {
    for (const std::int64_t value : {std::int64_t{INT32_MIN}, std::int64_t{-1}, std::int64_t{INT32_MAX}}) {
        int read = 0;
        EXPECT_EQ(FromJson(Json(value), {&read, &TypeOpsOf<int>()}), "");
        EXPECT_EQ(read, value);
    }
    // A refused value must leave the target as it was, so 5 stays after 2147483648 is turned down.
    int kept = 5;
    EXPECT_EQ(FromJson(Json(2147483648LL), {&kept, &TypeOpsOf<int>()}), ": int out of range");
    EXPECT_EQ(kept, 5);
}

} // namespace
} // namespace roamer::testing
