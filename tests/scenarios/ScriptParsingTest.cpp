// The script language on its own, without a game: how lines split into
// words, how selectors and values are read, how comparisons decide.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/ScriptError.h"
#include "app/ScriptLine.h"
#include "app/ScriptValue.h"
#include "app/SelectorPath.h"
#include "core/GameSettings.h"
#include "platform/ui/Text.h"

namespace roamer {
namespace {

std::vector<std::string> Texts(const ScriptLine& line) {
    std::vector<std::string> texts;
    for (const ScriptWord& word : line.words)
        texts.push_back(word.text);
    return texts;
}

// Blanks and tabs split words, except inside quotes, brackets or braces. A quoted word loses its
// quotes and has its escapes resolved, while quotes inside a filter or a JSON value stay for the
// parser that reads it next. An empty quoted text still counts as a word, and a carriage return
// ending the line is dropped.
TEST(ScriptLineTest, SplitsWordsKeepingQuotedTextsSelectorsAndListsWhole) {
    struct Case {
        std::string line;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases = {
        {"frames 10", {"frames", "10"}},
        {"  set\tX.y   3  ", {"set", "X.y", "3"}},
        {R"(set Text.text "two  words")", {"set", "Text.text", "two  words"}},
        {R"(type @Field "say \"hi\"\n")", {"type", "@Field", "say \"hi\"\n"}},
        {R"(get Text[text="Open Lane Roamer"].fontSize)",
         {"get", R"(Text[text="Open Lane Roamer"].fontSize)"}},
        {"set profile.IdUnlockedCars [1, 2, 3]", {"set", "profile.IdUnlockedCars", "[1, 2, 3]"}},
        {R"(set X.y {"a": [1, 2]})", {"set", "X.y", R"({"a": [1, 2]})"}},
        {R"(expect X.y == "")", {"expect", "X.y", "==", ""}},
        {"frames 1\r", {"frames", "1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texts(ScriptLine::Parse(1, c.line)), c.words) << c.line;
}

// Both values have the text 12, so the quoted mark alone tells them apart; raw keeps the quotes as
// typed. Words 0 and 1 are the command and the selector, which puts the values at 2 and 3.
TEST(ScriptLineTest, AQuotedWordIsMarkedSoItStaysAText) {
    const ScriptLine line = ScriptLine::Parse(1, R"(set X.y "12" 12)");
    EXPECT_TRUE(line.words[2].quoted);
    EXPECT_EQ(line.words[2].raw, "\"12\"");
    EXPECT_FALSE(line.words[3].quoted);
    EXPECT_EQ(line.ArgumentsText(), R"(X.y "12" 12)");
}

// In order: a quote never closed, text glued to a closing quote, an unknown escape, and a quote
// left open inside a filter. Each throws while the line is being split.
TEST(ScriptLineTest, MalformedQuotesCannotRun) {
    for (const char* line :
         {R"(type X "open)", R"(type X "a"b)", R"(type X "bad \q escape")", R"(get T[text="x].y)"})
        EXPECT_THROW(ScriptLine::Parse(1, line), ScriptError) << line;
}

// A hash starts a comment only as the first character that is not blank. Further along it opens a
// tag selector, so the last line must still run.
TEST(ScriptLineTest, BlankLinesAndCommentsAreSkipped) {
    EXPECT_TRUE(ScriptLine::IsSkipped(""));
    EXPECT_TRUE(ScriptLine::IsSkipped("   \t\r"));
    EXPECT_TRUE(ScriptLine::IsSkipped("# a note"));
    EXPECT_TRUE(ScriptLine::IsSkipped("   # indented note"));
    EXPECT_FALSE(ScriptLine::IsSkipped("get #Tag.name"));
}

TEST(SelectorPathTest, ReadsEveryFormOfSelector) {
    using Kind = Selector::Kind;
    // An empty index means none was written and an empty filterField means no filter. The
    // filterValue is the raw spelling, so a quoted filter value keeps its quotes.
    struct Case {
        std::string text;
        Kind kind;
        std::string name;
        std::optional<std::size_t> index;
        std::vector<std::string> filterField;
        std::string filterValue;
        bool includeInactive;
        std::vector<std::string> steps;
    };
    // Dots, blanks and brackets inside a quoted filter value do not end it: in Text[text="a.b
    // ]c"]!.fontSize the filter closes at the second closing bracket, the mark after it sets
    // includeInactive, and fontSize is the one step. In an object path the slashes belong to the
    // name.
    const std::vector<Case> cases = {
        {"GameManager", Kind::Component, "GameManager", {}, {}, "", false, {}},
        {"GameManager.firstPointer.active",
         Kind::Component,
         "GameManager",
         {},
         {},
         "",
         false,
         {"firstPointer", "active"}},
        {"Text[2].text", Kind::Component, "Text", 2, {}, "", false, {"text"}},
        {"Text[2]!", Kind::Component, "Text", 2, {}, "", true, {}},
        {"Text!.text", Kind::Component, "Text", {}, {}, "", true, {"text"}},
        {"Slider[value=0.5].maxValue", Kind::Component, "Slider", {}, {"value"}, "0.5", false, {"maxValue"}},
        {R"(Text[text="a.b ]c"]!.fontSize)",
         Kind::Component,
         "Text",
         {},
         {"text"},
         R"("a.b ]c")",
         true,
         {"fontSize"}},
        {"QuestController[catTuningOption=ChipTuning]",
         Kind::Component,
         "QuestController",
         {},
         {"catTuningOption"},
         "ChipTuning",
         false,
         {}},
        {"CarDetailController[record.Id=3]",
         Kind::Component,
         "CarDetailController",
         {},
         {"record", "Id"},
         "3",
         false,
         {}},
        {"#MainMenuController.name", Kind::Tag, "MainMenuController", {}, {}, "", false, {"name"}},
        {"#Respawn!", Kind::Tag, "Respawn", {}, {}, "", true, {}},
        {"@MainMenuCanvas/FirstPointer.activeSelf",
         Kind::ObjectPath,
         "MainMenuCanvas/FirstPointer",
         {},
         {},
         "",
         false,
         {"activeSelf"}},
        {"@SpecialOffer(Clone)/Close", Kind::ObjectPath, "SpecialOffer(Clone)/Close", {}, {}, "", false, {}},
        {"profile.OwnedHouses.0.sceneIndex",
         Kind::Profile,
         "profile",
         {},
         {},
         "",
         false,
         {"OwnedHouses", "0", "sceneIndex"}},
        {"settings", Kind::Settings, "settings", {}, {}, "", false, {}},
        {"player.CarDetailController.cursaIncome",
         Kind::Player,
         "player",
         {},
         {},
         "",
         false,
         {"CarDetailController", "cursaIncome"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SelectorPath parsed = ParseSelectorPath(c.text);
        EXPECT_EQ(parsed.selector.kind, c.kind);
        EXPECT_EQ(parsed.selector.name, c.name);
        EXPECT_EQ(parsed.selector.index, c.index);
        EXPECT_EQ(parsed.selector.filter.has_value(), !c.filterField.empty());
        // The check above does not stop the test on failure, so the filter is read only where
        // there is one.
        if (parsed.selector.filter) {
            EXPECT_EQ(parsed.selector.filter->field, c.filterField);
            EXPECT_EQ(parsed.selector.filter->value, c.filterValue);
        }
        EXPECT_EQ(parsed.selector.includeInactive, c.includeInactive);
        EXPECT_EQ(parsed.steps, c.steps);
        EXPECT_EQ(parsed.text, c.text);
    }
}

// Names, indexes, filter sides, steps and path parts may not be empty, and a second mark or a
// letter right after a closing bracket is refused. The reserved words are stricter than component
// names: profile refuses an index, settings the mark and player a filter.
TEST(SelectorPathTest, MalformedSelectorsCannotRun) {
    for (const char* text :
         {"",        ".field",     "Text[",     "Text[]",      "Text[x]", "Text[=3]", "Text[a=]", "Text[1]x",
          "Text..a", "Text.",      "Text.a.",   "#",           "#.x",     "@",        "@/Root",   "@Root/",
          "@A//B",   "profile[0]", "settings!", "player[a=1]", "Text!!",  "-Text"})
        EXPECT_THROW(ParseSelectorPath(text), ScriptError) << text;
}

// A word becomes a JSON value only when the whole of it is a literal. So 12abc, 2026-03-14 and
// 1000$ stay texts although they begin with digits, and so does True, which JSON spells in lower
// case.
TEST(ScriptValueTest, JsonLiteralsOrBareWords) {
    struct Case {
        std::string word;
        Json value;
    };
    const std::vector<Case> cases = {
        {"12", 12},
        {"-0.5", -0.5},
        {"1e3", 1000.0},
        {"true", true},
        {"null", nullptr},
        {R"("two words")", "two words"},
        {"[1, 2]", Json::array({1, 2})},
        {"ChipTuning", "ChipTuning"},
        {"True", "True"},
        {"12abc", "12abc"},
        {"2026-03-14", "2026-03-14"},
        {"1000$", "1000$"},
    };
    for (const Case& c : cases) {
        // Goes through the line parser because ParseValue takes a ScriptWord, with its quoted mark
        // and raw spelling; the value is the third word.
        const ScriptLine line = ScriptLine::Parse(1, "set X " + c.word);
        EXPECT_EQ(ParseValue(line.words[2]), c.value) << c.word;
    }
    // Quoted, a word that looks like a number stays a text.
    EXPECT_EQ(ParseValue(ScriptLine::Parse(1, R"(set X "12")").words[2]), Json("12"));
}

TEST(CompareTest, OperatorsOnNumbersTextsBoolsListsAndNull) {
    struct Case {
        Json actual;
        const char* op;
        Json expected;
        bool holds;
    };
    const Json list = Json::array({1, "two", 3.5});
    // The rows around 5 and 4 pin the tolerance from both sides: a gap of 0.00005 counts as equal,
    // one of 0.0002 does not. The orderings use it too, so 4 against 4.00005 fails < but passes
    // <=, and so do numbers inside lists and objects. Equality across types is false without an
    // error: the text "1" is not 1, and neither is true.
    const std::vector<Case> cases = {
        {5, "==", 5, true},
        {5, "==", 5.00005, true}, // within the float tolerance
        {5, "==", 5.0002, false},
        {0.1f, "==", 0.1, true}, // a float field against the decimal that names it
        {5, "!=", 6, true},
        {5, "!=", 5.00001, false},
        {2147483647, "==", 2147483647, true},
        {-2147483648LL, "<", 0, true},
        {3, "<", 4, true},
        {4, "<", 4, false},
        {4, "<", 4.00005, false}, // equal within tolerance is not less
        {4, "<=", 4.00005, true},
        {4.00005, ">=", 4, true},
        {5, ">", 4, true},
        {4, ">", 4, false},
        {"abc", "<", "abd", true},
        {"b", ">=", "a", true},
        {"Open Lane Roamer", "contains", "Lane", true},
        {"Open Lane Roamer", "contains", "lane", false},
        {"1000$", "contains", 100, true}, // a number looked for as its text
        {list, "contains", "two", true},
        {list, "contains", 3.50001, true},
        {list, "contains", 2, false},
        {Json::array(), "contains", 1, false},
        {nullptr, "contains", 1, false}, // an absent list contains nothing
        {nullptr, "==", nullptr, true},
        {nullptr, "!=", 0, true},
        {nullptr, "<", 1, false}, // an absent value fails every ordering
        {nullptr, ">=", 1, false},
        {true, "==", true, true},
        {true, "==", 1, false},
        {"1", "==", 1, false},
        {Json::array({1.0, 2.0, 3.0}), "==", Json::array({1, 2, 3.00001}), true},
        {Json::array({1, 2}), "==", Json::array({1, 2, 3}), false},
        {Json{{"a", 1}}, "==", Json{{"a", 1.00001}}, true},
    };
    for (const Case& c : cases) {
        const auto op = ParseCompareOp(c.op);
        // Fatal, because the next line dereferences op, which is undefined for an empty optional.
        // It ends the whole test, so later rows do not run.
        ASSERT_TRUE(op.has_value()) << c.op;
        EXPECT_EQ(Compare(c.actual, *op, c.expected), c.holds)
            << c.actual << " " << c.op << " " << c.expected;
    }
}

// A number against a text, an ordering of bools, and contains on a number or an object all throw
// instead of giving false, so a check that makes no sense is told apart from one that failed. Null
// differs: its orderings are simply false.
TEST(CompareTest, ValuesThatCannotBeComparedCannotRun) {
    EXPECT_THROW(Compare("abc", CompareOp::Less, 3), ScriptError);
    EXPECT_THROW(Compare(3, CompareOp::Greater, "abc"), ScriptError);
    EXPECT_THROW(Compare(true, CompareOp::Less, false), ScriptError);
    EXPECT_THROW(Compare(12, CompareOp::Contains, 1), ScriptError);
    EXPECT_THROW(Compare(Json{{"a", 1}}, CompareOp::Contains, "a"), ScriptError);
    for (const char* op : {"=", "===", "<>", "has", ""})
        EXPECT_FALSE(ParseCompareOp(op).has_value()) << op;
}

// NormalizeExpected uses the field's type to turn the script's word into the form that Compare can
// match. MiddleCenter becomes 4 and a plain 4 passes through, while a name the enumeration lacks
// throws.
TEST(CompareTest, EnumerationsCompareByNameOrValueAndDatesByTheirDay) {
    const TypeOps& anchor = TypeOpsOf<TextAnchor>();
    EXPECT_EQ(NormalizeExpected(&anchor, CompareOp::Equal, "MiddleCenter"), Json(4));
    EXPECT_EQ(NormalizeExpected(&anchor, CompareOp::Equal, 4), Json(4));
    EXPECT_THROW(NormalizeExpected(&anchor, CompareOp::Equal, "Middle"), ScriptError);
    // On a list field, contains looks for one element, so the name is converted by the element's
    // type: LowerRight becomes 8.
    const TypeOps& anchors = TypeOpsOf<std::vector<TextAnchor>>();
    EXPECT_EQ(NormalizeExpected(&anchors, CompareOp::Contains, "LowerRight"), Json(8));

    const TypeOps& date = TypeOpsOf<DateTime>();
    // A bare day stands for its midnight, so noon of the same day compares as greater.
    const Json day = NormalizeExpected(&date, CompareOp::Equal, "2026-03-14");
    EXPECT_TRUE(Compare("2026-03-14T00:00:00.000", CompareOp::Equal, day));
    EXPECT_TRUE(Compare("2026-03-14T12:00:00.000", CompareOp::Greater, day));
    // Texts that are not dates, and texts of plain string fields, stay as written.
    EXPECT_EQ(NormalizeExpected(&date, CompareOp::Equal, "soon"), Json("soon"));
    EXPECT_EQ(NormalizeExpected(&TypeOpsOf<std::string>(), CompareOp::Equal, "MiddleCenter"),
              Json("MiddleCenter"));
    EXPECT_EQ(NormalizeExpected(nullptr, CompareOp::Equal, "MiddleCenter"), Json("MiddleCenter"));
}

// A float widened to double shows extra digits: 0.1f would print as 0.10000000149011612.
// ShortenFloats works in place and reaches into nested objects, while integers stay integers and
// 1.0 keeps its decimal point.
TEST(ShortenFloatsTest, FloatsPrintAsTheirShortestDecimal) {
    Json value = Json::array({0.1f, 0.11111112f, 1.0f, 0.1, 2147483647, Json{{"x", -2.5f}}});
    ShortenFloats(value);
    EXPECT_EQ(value.dump(), R"([0.1,0.11111112,1.0,0.1,2147483647,{"x":-2.5}])");
    // A double that no float holds is left alone.
    Json precise = 0.123456789012345;
    ShortenFloats(precise);
    // Compared exactly, since a trip through float would give about 0.12345679, which a tolerance
    // could hide.
    EXPECT_EQ(precise.get<double>(), 0.123456789012345);
}

} // namespace
} // namespace roamer
