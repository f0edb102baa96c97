// The typed accessors: defaults, wrong-type fallbacks and the rules of each setter.

#include <climits>
#include <functional>
#include <gtest/gtest.h>

#include "platform/device/os.h"
#include "save_fixture.h"
#include "services/store_build.h"

namespace {

// Turns the accessor's vector into a JSON array, so it can be compared with Json::array values and
// stored in a Reader.
Json list(const std::vector<std::string>& v) {
    return Json(v);
}

// The set a team wears when nothing valid is stored. The helmet has a base item, and the other two
// slots are empty text rather than absent.
const Json NO_COSMETICS{{"casque", "casque-blanc"}, {"tenue", ""}, {"accessoire", ""}};

// One accessor with the value it must answer when the document holds nothing usable. The result is
// wrapped in Json so that booleans, texts, numbers and lists fit in one table.
struct Reader {
    const char* label;
    std::function<Json()> read;
    Json def;
    // GoogleTest calls PrintTo to show a parameter. Without it a failing case would be printed as
    // raw bytes and not by its label.
    friend void PrintTo(const Reader& r, std::ostream* os) { *os << r.label; }
};

const std::vector<Reader>& readers() {
    // "sound" and "fast" have defaults of their own that win over the caller's: flag("sound",
    // false) is true and flag("fast", true) is false. "radio" and "coiffure" take the default of
    // the call. An unset chest day is -1, which cannot be mistaken for day 0, and a new account
    // ranks at 1000 points.
    static const std::vector<Reader> all = {
        {"flag_sound", [] { return Json(Save::flag("sound")); }, true},
        {"flag_sound_false_default", [] { return Json(Save::flag("sound", false)); }, true},
        {"flag_haptics", [] { return Json(Save::flag("haptics")); }, true},
        {"flag_fast", [] { return Json(Save::flag("fast")); }, false},
        {"flag_fast_true_default", [] { return Json(Save::flag("fast", true)); }, false},
        {"flag_quick_mute", [] { return Json(Save::flag("quick_mute", false)); }, false},
        {"flag_radio_default_true", [] { return Json(Save::flag("radio")); }, true},
        {"flag_modes_intro", [] { return Json(Save::flag(Save::MODES_INTRO, false)); }, false},
        {"text_lang", [] { return Json(Save::text("lang")); }, ""},
        {"text_with_default", [] { return Json(Save::text("coiffure", "court")); }, "court"},
        {"lang", [] { return Json(Save::lang()); }, ""},
        {"hall_mode", [] { return Json(Save::hall_mode()); }, ""},
        {"ads_consent", [] { return Json(Save::ads_consent()); }, ""},
        {"run_line", [] { return Json(Save::run_line()); }, "brasko"},
        {"hall_line", [] { return Json(Save::hall_line()); }, "brasko"},
        {"lines_beaten", [] { return list(Save::lines_beaten()); }, Json::array()},
        {"line_open_first", [] { return Json(Save::line_open("brasko")); }, true},
        {"line_open_hardcore", [] { return Json(Save::line_open("hardcore")); }, false},
        {"hardcore_open", [] { return Json(Save::hardcore_open()); }, false},
        {"run", [] { return Save::run(); }, Json::object()},
        {"current", [] { return Json(Save::current()); }, Json::object()},
        {"run_stats", [] { return Save::run_stats(); },
         Json{{"best", 0}, {"won", 0}, {"played", 0}}},
        {"progress_best", [] { return Json(Save::progress_best("brasko")); }, 0},
        {"progress_sent", [] { return Json(Save::progress_sent("brasko")); }, 0},
        {"chests_pending", [] { return list(Save::chests_pending()); }, Json::array()},
        {"coins", [] { return Json(Save::coins()); }, 0},
        {"unlocked_skins", [] { return list(Save::unlocked_skins()); }, Json::array()},
        {"cosmetics_blue", [] { return Save::cosmetics(0); }, NO_COSMETICS},
        {"cosmetics_red", [] { return Save::cosmetics(1); }, NO_COSMETICS},
        {"cosmetics_no_team", [] { return Save::cosmetics(7); }, NO_COSMETICS},
        {"puzzles_solved", [] { return list(Save::puzzles_solved()); }, Json::array()},
        {"discovered", [] { return list(Save::discovered("items")); }, Json::array()},
        {"stats", [] { return Save::stats("easy"); }, Json{{"w", 0}, {"l", 0}, {"d", 0}}},
        {"games_played", [] { return Json(Save::games_played()); }, 0},
        {"ranked", [] { return Save::ranked(); },
         Json{{"pts", 1000}, {"w", 0}, {"l", 0}, {"d", 0}}},
        {"ad_chest_day", [] { return Json(Save::ad_chest_day()); }, -1},
        {"account_session", [] { return Json(Save::account_session()); }, ""},
        {"account_id", [] { return Json(Save::account_id()); }, 0},
        {"account_name", [] { return Json(Save::account_name()); }, ""},
        {"account_rank", [] { return Json(Save::account_rank()); }, 1000},
        {"name_chosen", [] { return Json(Save::name_chosen()); }, false},
        {"online_token", [] { return Json(Save::online_token()); }, ""},
        {"tester", [] { return Json(Save::tester()); }, false},
        {"adventure_progress", [] { return Save::adventure_progress(); }, Json::object()},
        {"member_name_unknown", [] { return Json(Save::member_name("nobody")); }, ""},
    };
    return all;
}

// Every key of the document holding a value of the wrong type.
Json wrong_types() {
    // Several values look close to the right type: "7" for an id, "true" for a flag, 1 for a
    // marker. None of them may be converted, so account_id reads 0 and hardcore_open reads false.
    // A new key in the document belongs in this list as well as in readers().
    return settled_doc({{"settings", "loud"},
                        {"run", "x"},
                        {"current", "x"},
                        {"chests", {{"bois", 1}}},
                        {"coins", "many"},
                        {"daily_ranked", 3},
                        {"skins", "uni"},
                        {"cosmetics", Json::array()},
                        {"puzzles_solved", Json::object()},
                        {"stats", Json::array()},
                        {"ranked", "x"},
                        {"account_session", 5},
                        {"account_id", "7"},
                        {"account_name", Json::array()},
                        {"account_rank", "high"},
                        {"online_token", 5},
                        {"tester", "yes"},
                        {"tester_coins_given", 1},
                        {"progress_best", Json::array()},
                        {"progress_sent", "x"},
                        {"run_stats", 5},
                        {"lines_won", Json::object()},
                        {"hardcore_open", "true"},
                        {"discovered", Json::array()},
                        {"ad_chest_day", "x"},
                        {"adventure", Json::array()}});
}

// The right containers holding values of the wrong type.
Json wrong_members() {
    // Some values here have the right type and break another rule. Coins of -30 and an id of -5
    // read as 0, the online token has 31 characters instead of 32, and "current" lacks the seed
    // that makes it a game. Numbers are no flags either: "haptics" 0 still reads true and "fast" 1
    // still reads false.
    return settled_doc({{"settings",
                         {{"sound", "no"},
                          {"haptics", 0},
                          {"fast", 1},
                          {"quick_mute", "y"},
                          {"radio", nullptr},
                          {"modes_intro", "t"},
                          {"lang", 5},
                          {"coiffure", Json::array()},
                          {"hall_mode", Json::array()},
                          {"run_line", 7},
                          {"hall_line", Json::object()},
                          {"ads_consent", true},
                          {"name_chosen", "1"}}},
                        {"run", Json::object()},
                        {"current", {{"difficulty", "hard"}, {"history", Json::array()}}},
                        {"chests", Json::array({1, nullptr})},
                        {"coins", -30},
                        {"skins", Json::array({5, Json::object()})},
                        {"cosmetics", {{"0", "x"}, {"1", {{"casque", 5}, {"tenue", nullptr}}}}},
                        {"puzzles_solved", Json::array({1})},
                        {"stats", {{"easy", "x"}, {"medium", {{"w", "2"}}}}},
                        {"ranked", {{"pts", "9"}, {"w", Json::array()}}},
                        {"discovered", {{"items", "x"}}},
                        {"progress_best", {{"brasko", "3"}}},
                        {"progress_sent", {{"brasko", Json::array()}}},
                        {"run_stats", {{"best", "2"}, {"won", nullptr}}},
                        {"account_id", -5},
                        {"account_name", ""},
                        {"account_rank", nullptr},
                        {"online_token", "0123456789abcdef0123456789abcde"},
                        {"lines_won", Json::array({1, nullptr})},
                        {"ad_chest_day", nullptr},
                        {"adventure", 3}});
}

// A damaged document and the name it has in the test list. The document is held as a function, so
// it is built when a test runs and each test gets a fresh copy.
struct DocCase {
    const char* label;
    std::function<Json()> doc;
    friend void PrintTo(const DocCase& c, std::ostream* os) { *os << c.label; }
};

// Each parameter pairs one document with one reader. The tuple order must match the argument order
// of Combine below, because the test body and the name function both unpack it.
class SaveDefaults : public SaveFolder,
                     public ::testing::WithParamInterface<std::tuple<DocCase, Reader>> {};

// The rule for reading: damage in the file leads to the default, not to an exception or a
// converted value.
TEST_P(SaveDefaults, ReadAsTheDefault) {
    const auto& [doc, reader] = GetParam();
    plant_doc(Save::PATH, doc.doc());
    EXPECT_EQ(S(reader.read()), S(reader.def)) << reader.label << " on " << doc.label;
}

// Combine crosses four documents with the whole reader list, so one new reader adds four tests.
INSTANTIATE_TEST_SUITE_P(
    Documents, SaveDefaults,
    ::testing::Combine(::testing::Values(DocCase{"missing", [] { return settled_doc(); }},
                                         DocCase{"no_settings",
                                                 [] {
                                                     // Removes the settings object itself. The flags and
                                                     // texts must then answer without the container they
                                                     // live in, which differs from a container with bad
                                                     // members.
                                                     Json d = settled_doc();
                                                     d.erase("settings");
                                                     return d;
                                                 }},
                                         DocCase{"wrong_types", wrong_types},
                                         DocCase{"wrong_members", wrong_members}),
                       ::testing::ValuesIn(readers())),
    [](const auto& info) {
        // Joins both labels, as in "wrong_types_coins". GoogleTest demands unique names made of
        // letters, digits and underscores, so labels must keep to those characters and not repeat.
        return std::string(std::get<0>(info.param).label) + "_" + std::get<1>(info.param).label;
    });

// Setters -------------------------------------------------------------------

class SaveSetters : public SaveFolder {
  protected:
    // Shared with Save, which writes through it, while the test keeps its own handle to read the
    // count.
    std::shared_ptr<CountingFiles> counter = std::make_shared<CountingFiles>();

    // Plants the standard document with the test's own keys merged in, then installs the counter.
    // In this order writes() starts at 0 and counts what the test does afterwards.
    void start(Json extra = Json::object()) {
        plant_doc(Save::PATH, settled_doc(std::move(extra)));
        Save::set_files(counter);
    }
    int writes() const { return counter->writes; }
};

// Each change is read back from the disk right after the call, so a setter that kept its value in
// memory until later would fail here.
TEST_F(SaveSetters, EverySetterWritesAtOnce) {
    start();
    Save::set_flag("fast", true);
    EXPECT_EQ(on_disk()["settings"]["fast"], true);
    Save::set_text("coiffure", "chignon");
    EXPECT_EQ(on_disk()["settings"]["coiffure"], "chignon");
    Save::set_lang("es");
    EXPECT_EQ(on_disk()["settings"]["lang"], "es");
    Save::set_ads_consent("oui");
    EXPECT_EQ(on_disk()["settings"]["ads_consent"], "oui");
    Save::set_tutorial_done(true);
    EXPECT_EQ(on_disk()["tutorial_done"], true);
    Save::set_ad_chest_day(20000);
    EXPECT_EQ(on_disk()["ad_chest_day"], 20000);
    Save::set_account_session("tok");
    Save::set_account_name("Rosa");
    Save::set_account_rank(1234);
    Save::set_tester(true);
    EXPECT_EQ(on_disk()["account_session"], "tok");
    EXPECT_EQ(on_disk()["account_name"], "Rosa");
    EXPECT_EQ(on_disk()["account_rank"], 1234);
    EXPECT_EQ(on_disk()["tester"], true);
    // Six setters checked one at a time and four checked together make ten calls and ten writes:
    // one for each setter, with no grouping and no doubles.
    EXPECT_EQ(writes(), 10);
    reload();
    EXPECT_TRUE(Save::flag("fast"));
    EXPECT_EQ(Save::lang(), "es");
    EXPECT_EQ(Save::account_rank(), 1234);
}

TEST_F(SaveSetters, SettingsOfTheWrongTypeAreReplacedByTheFirstSetter) {
    start({{"settings", Json::array({1})}});
    EXPECT_TRUE(Save::flag("sound"));
    Save::set_flag("sound", false);
    // The array is dropped as a whole, and the new object holds the one flag that was set.
    // Defaults are not written out along with it, so a later change of a default still reaches
    // this player.
    EXPECT_EQ(on_disk()["settings"], (Json{{"sound", false}}));
    EXPECT_FALSE(Save::flag("sound"));
}

// A setter that adds to a container finds a value of the wrong type there.
struct AdderCase {
    // Names the test case in the list and in failure messages.
    const char* label;
    Json stored; // merged into the document
    // The setter call under test. It runs after the document is planted, so it meets the damaged
    // value.
    std::function<void()> change;
    // The single top-level key that is compared afterwards. A call may change others too: a won
    // run also moves run_stats, which the "lines_won" case does not look at.
    const char* key;
    Json after;
    friend void PrintTo(const AdderCase& c, std::ostream* os) { *os << c.label; }
};

// Uses the plain folder fixture and not SaveSetters, because these cases compare content and have
// no need to count writes.
class SaveAdders : public SaveFolder, public ::testing::WithParamInterface<AdderCase> {};

// Reading damage as a default is not enough for a setter that adds to a container: it must put a
// proper container in place first, or the new entry would be lost.
TEST_P(SaveAdders, ReplaceAValueOfTheWrongType) {
    plant_doc(Save::PATH, settled_doc(GetParam().stored));
    GetParam().change();
    EXPECT_EQ(S(on_disk()[GetParam().key]), S(GetParam().after));
}

// A container of the wrong type is replaced whole. When one member is wrong, that member is
// rebuilt and its neighbours stay: recording a draw on "easy" turns "x" into counters 0, 0, 1 and
// leaves "hard" with its partial {"l": 2}. Rebuilt values start from the defaults, so a first
// ranked win gives 1000 + 16 = 1016 points.
INSTANTIATE_TEST_SUITE_P(
    Containers, SaveAdders,
    ::testing::Values(
        AdderCase{"chests",
                  {{"chests", {{"bois", 1}}}},
                  [] { Save::add_chest("or"); },
                  "chests",
                  Json::array({"or"})},
        AdderCase{"skins",
                  {{"skins", "uni"}},
                  [] { Save::unlock_skin("pois"); },
                  "skins",
                  Json::array({"pois"})},
        AdderCase{
            "cosmetics",
            {{"cosmetics", Json::array()}},
            [] { Save::set_cosmetic(1, "tenue", "pompier"); },
            "cosmetics",
            Json{{"1", {{"casque", "casque-blanc"}, {"tenue", "pompier"}, {"accessoire", ""}}}}},
        AdderCase{"cosmetics_of_a_team",
                  {{"cosmetics", {{"0", "x"}, {"1", {{"tenue", "t"}}}}}},
                  [] { Save::set_cosmetic(0, "casque", "melon"); },
                  "cosmetics",
                  Json{{"0", {{"casque", "melon"}, {"tenue", ""}, {"accessoire", ""}}},
                       {"1", {{"tenue", "t"}}}}},
        AdderCase{"puzzles_solved",
                  {{"puzzles_solved", Json::object()}},
                  [] { Save::puzzle_solved("p1"); },
                  "puzzles_solved",
                  Json::array({"p1"})},
        AdderCase{"stats",
                  {{"stats", Json::array()}},
                  [] { Save::record("easy", "w"); },
                  "stats",
                  Json{{"easy", {{"w", 1}, {"l", 0}, {"d", 0}}}}},
        AdderCase{"stats_of_a_difficulty",
                  {{"stats", {{"easy", "x"}, {"hard", {{"l", 2}}}}}},
                  [] { Save::record("easy", "d"); },
                  "stats",
                  Json{{"easy", {{"w", 0}, {"l", 0}, {"d", 1}}}, {"hard", {{"l", 2}}}}},
        AdderCase{"ranked",
                  {{"ranked", "x"}},
                  [] { Save::record_ranked("w"); },
                  "ranked",
                  Json{{"pts", 1016}, {"w", 1}, {"l", 0}, {"d", 0}}},
        AdderCase{"progress_best",
                  {{"progress_best", Json::array()}},
                  [] {
                      // Level 2 in "play" is the third level, so the best becomes 3. It is filed
                      // under the story "brasko", although the run's line is named "hardcore".
                      Save::set_run({{"line", "hardcore"}, {"level", 2}, {"phase", "play"}});
                  },
                  "progress_best",
                  Json{{"brasko", 3}}},
        AdderCase{"progress_sent",
                  {{"progress_sent", "x"}},
                  [] { Save::set_progress_sent("ouvertia", 4); },
                  "progress_sent",
                  Json{{"ouvertia", 4}}},
        AdderCase{"run_stats",
                  {{"run_stats", 5}},
                  [] {
                      // The record has no "log", and that must be accepted: no wins are counted,
                      // so best stays 0 while played goes to 1.
                      Save::record_run_end({{"line", "ouvertia"}, {"phase", "lost"}});
                  },
                  "run_stats",
                  Json{{"best", 0}, {"won", 0}, {"played", 1}}},
        AdderCase{"lines_won",
                  {{"lines_won", {{"brasko", true}}}},
                  [] { Save::record_run_end({{"line", "ouvertia"}, {"phase", "won"}}); },
                  "lines_won",
                  Json::array({"ouvertia"})},
        AdderCase{"discovered",
                  {{"discovered", Json::array()}},
                  [] { Save::discover("recruits", "marcel"); },
                  "discovered",
                  Json{{"recruits", Json::array({"marcel"})}}},
        AdderCase{"discovered_of_a_kind",
                  {{"discovered", {{"items", "x"}, {"advs", Json::array({"brasko"})}}}},
                  [] { Save::discover("items", "av-puce"); },
                  "discovered",
                  Json{{"items", Json::array({"av-puce"})}, {"advs", Json::array({"brasko"})}}},
        AdderCase{"settings",
                  {{"settings", "loud"}},
                  [] { Save::set_text("lang", "fr"); },
                  "settings",
                  Json{{"lang", "fr"}}},
        AdderCase{"coins", {{"coins", "many"}}, [] { Save::add_coins(5); }, "coins", 5}),
    [](const auto& info) { return std::string(info.param.label); });

// An unknown mode is not ignored. It is stored as empty text and so replaces the valid choice made
// before it.
TEST_F(SaveSetters, HallModeKeepsOnlyTheFiveModes) {
    start();
    Save::set_hall_mode("casse_tete");
    EXPECT_EQ(Save::hall_mode(), "casse_tete");
    Save::set_hall_mode("bowling");
    EXPECT_EQ(Save::hall_mode(), "");
    EXPECT_EQ(on_disk()["settings"]["hall_mode"], "");
}

// Pending chests form a queue. Asking for a kind takes the oldest chest of that kind, and asking
// without a kind takes the oldest of all.
TEST_F(SaveSetters, TakingChestsByKindAndByAge) {
    start();
    for (const char* k : {"bois", "metal", "metal"}) Save::add_chest(k);
    EXPECT_EQ(Save::take_chest("metal"), "metal");
    // One of the two "metal" chests is gone, and the rest keep their order.
    EXPECT_EQ(list(Save::chests_pending()), Json::array({"bois", "metal"}));
    EXPECT_EQ(Save::take_chest(), "bois");
    EXPECT_EQ(on_disk()["chests"], Json::array({"metal"}));
    // Of the three calls that follow, the one for "or" finds no such chest and the last finds an
    // empty queue. Both return empty text, so one write is expected.
    int before = writes();
    EXPECT_EQ(Save::take_chest("or"), "");
    EXPECT_EQ(Save::take_chest(), "metal");
    EXPECT_EQ(Save::take_chest(), "");
    EXPECT_EQ(writes(), before + 1) << "taking no chest writes nothing";
}

TEST_F(SaveSetters, CoinsNeverGoBelowZero) {
    start({{"coins", 20}});
    // A price above the balance is refused as a whole; the 20 coins are not spent as a part
    // payment.
    EXPECT_FALSE(Save::spend_coins(30));
    EXPECT_EQ(Save::coins(), 20);
    EXPECT_FALSE(Save::spend_coins(-5)) << "spending a negative amount would add coins";
    EXPECT_EQ(Save::coins(), 20);
    // Spending the exact balance is allowed and leaves 0.
    EXPECT_TRUE(Save::spend_coins(20));
    EXPECT_EQ(Save::coins(), 0);
    Save::add_coins(7);
    // 7 - 50 would be -43. The balance stops at 0 in the setter, so the file holds 0 as well.
    Save::add_coins(-50);
    EXPECT_EQ(Save::coins(), 0);
    EXPECT_EQ(on_disk()["coins"], 0);
    // The balance is 0 here, so the first call fits exactly into 64 bits and the second would pass
    // the largest value. The sum has to be limited before the addition, since signed overflow is
    // undefined in C++.
    Save::add_coins(INT64_MAX);
    Save::add_coins(INT64_MAX);
    EXPECT_GT(Save::coins(), 0) << "a huge balance wrapped around";
}

// The reading side of the same rule: a negative number already in the file counts as an empty
// purse and pays for nothing.
TEST_F(SaveSetters, NegativeStoredCoinsReadAsZero) {
    start({{"coins", -12}});
    EXPECT_EQ(Save::coins(), 0);
    EXPECT_FALSE(Save::spend_coins(1));
}

TEST_F(SaveSetters, TesterCoinsAreGrantedOnce) {
    start({{"coins", 50}});
    EXPECT_FALSE(Save::grant_tester_coins()) << "not a tester";
    // The refusal for a player who is no tester leaves no mark in the file, so the grant is still
    // open once the tester flag is set.
    EXPECT_EQ(writes(), 0);
    Save::set_tester(true);
    EXPECT_TRUE(Save::grant_tester_coins());
    // The balance is raised to one million, not increased by it; adding would give 1000050.
    EXPECT_EQ(Save::coins(), 1000000);
    EXPECT_FALSE(Save::grant_tester_coins());
    // The mark in the file records that the grant has been handled, so it holds beyond the running
    // program.
    EXPECT_EQ(on_disk()["tester_coins_given"], true);
}

// The return value tells whether coins were given, not whether the mark was set. A tester with
// more than the million keeps the higher balance, gets false and is marked all the same.
TEST_F(SaveSetters, RichTesterIsMarkedButNotRaised) {
    start({{"coins", 2000000}, {"tester", true}});
    EXPECT_FALSE(Save::grant_tester_coins());
    EXPECT_EQ(Save::coins(), 2000000);
    EXPECT_EQ(on_disk()["tester_coins_given"], true);
}

TEST_F(SaveSetters, ResultsCountPerDifficulty) {
    // A damaged counter of 1.9 is cut to 1, so the win below makes it 2. Rounding would have made
    // it 3. The missing "l" and "d" count as 0.
    start({{"stats", {{"easy", {{"w", 1.9}}}}}});
    Save::record("easy", "w");
    Save::record("hard", "l");
    Save::record("hard", "d");
    int before = writes();
    Save::record("hard", "x");
    EXPECT_EQ(writes(), before) << "an unknown outcome writes nothing";
    EXPECT_EQ(Save::stats("easy"), (Json{{"w", 2}, {"l", 0}, {"d", 0}}));
    EXPECT_EQ(Save::stats("hard"), (Json{{"w", 0}, {"l", 1}, {"d", 1}}));
    // The sum over the difficulties: 2 wins on "easy" and 1 loss and 1 draw on "hard".
    EXPECT_EQ(Save::games_played(), 4);
}

// Points before and after one ranked game. The outcome text is the argument of the call and also
// the key of the counter that must go up.
struct RankedCase {
    const char* label;
    int64_t pts;
    const char* outcome;
    int64_t after;
    friend void PrintTo(const RankedCase& c, std::ostream* os) { *os << c.label; }
};

class SaveRanked : public SaveFolder, public ::testing::WithParamInterface<RankedCase> {};

TEST_P(SaveRanked, PointsMoveBySixteenAndStopAtZero) {
    // The planted record holds points and no counters, so the call must also cope with counters
    // that are missing.
    plant_doc(Save::PATH, settled_doc({{"ranked", {{"pts", GetParam().pts}}}}));
    Save::record_ranked(GetParam().outcome);
    Json r = Save::ranked();
    EXPECT_EQ(r["pts"], GetParam().after);
    // The counter rises in each case, including the draw that moves no points and the loss at 0.
    EXPECT_EQ(r[GetParam().outcome], 1);
    // The stored record must equal what ranked() answers, so the missing counters have been filled
    // in on disk too.
    EXPECT_EQ(S(on_disk()["ranked"]), S(r));
}

// A win adds 16 points and a loss takes 16. A loss at 10 points would give -6 and stops at 0, and
// a loss at 0 stays there.
INSTANTIATE_TEST_SUITE_P(Outcomes, SaveRanked,
                         ::testing::Values(RankedCase{"win", 1000, "w", 1016},
                                           RankedCase{"loss", 1000, "l", 984},
                                           RankedCase{"draw", 1000, "d", 1000},
                                           RankedCase{"loss_at_ten", 10, "l", 0},
                                           RankedCase{"loss_at_zero", 0, "l", 0}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SaveSetters, RankedWinsCountPerLocalDay) {
    start();
    int64_t now = 1767225600 + 12 * 3600; // midday, so no time zone crosses a day
    // The lambda holds now by reference, so changing the variable later moves the clock without
    // installing it again.
    Save::set_clock([&now] { return now; });
    EXPECT_EQ(Save::record_ranked_win(), 1);
    EXPECT_EQ(Save::record_ranked_win(), 2);
    EXPECT_EQ(Save::record_ranked_win(), 3);
    EXPECT_EQ(KvJson::get_text(on_disk()["daily_ranked"], "date").size(), 10u);
    // One day later at the same hour. The count starts again at 1; without the date check it would
    // reach 4.
    now += 86400;
    EXPECT_EQ(Save::record_ranked_win(), 1);
}

TEST_F(SaveSetters, OnlineTokenNeedsExactlyThirtyTwoCharacters) {
    // This token has 31 characters. It stays in the file but is read as no token at all.
    start({{"online_token", "0123456789abcdef0123456789abcde"}});
    EXPECT_EQ(Save::online_token(), "");
    // 26 letters and 6 digits make 32. Capitals beyond F show that the length is checked and not a
    // hexadecimal alphabet.
    const std::string token = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    Save::set_online_token(token);
    EXPECT_EQ(Save::online_token(), token);
    Save::set_online_token(token);
    EXPECT_EQ(writes(), 1) << "the same token is not written again";
}

TEST_F(SaveSetters, AccountIdIsNeverNegative) {
    start();
    // A negative id is turned into 0, the value for no account, instead of being stored as it is.
    Save::set_account_id(-3);
    EXPECT_EQ(Save::account_id(), 0);
    Save::set_account_id(42);
    EXPECT_EQ(Save::account_id(), 42);
}

// "store" together with "ios" makes a guest-only build, while "store" alone keeps accounts. The
// session is hidden when it is read and not deleted.
TEST_F(SaveSetters, GuestOnlyBuildHasNoAccountSession) {
    start({{"account_session", "tok"}});
    FakeOs os;
    os.features = {"store", "ios"};
    StoreBuild::set_os(&os);
    EXPECT_EQ(Save::account_session(), "");
    os.features = {"store"};
    EXPECT_EQ(Save::account_session(), "tok");
    // Save reaches the platform through this pointer, and os is a local object. The pointer has to
    // be reset before the test ends, or later tests would use a destroyed object.
    StoreBuild::set_os(nullptr);
    // The whole document is as planted, so the hidden session is still stored for a build that has
    // accounts.
    EXPECT_EQ(S(on_disk()), S(settled_doc({{"account_session", "tok"}})));
}

// A name with the expected answer to whether the server made it up.
struct NameCase {
    const char* name;
    bool is_default;
};

// The pattern is "Joueur", one space and exactly four digits, matched over the whole text. Extra
// characters at either end, a second space, a small first letter or a fifth digit make it a name
// of the player's own.
TEST(SaveNames, DefaultServerNamePattern) {
    for (const NameCase& c : std::vector<NameCase>{{"Joueur 1234", true},
                                                   {"Joueur 0000", true},
                                                   {"Joueur 123", false},
                                                   {"Joueur 12345", false},
                                                   {"joueur 1234", false},
                                                   {"Joueur  1234", false},
                                                   {"Joueur 12a4", false},
                                                   {"xJoueur 1234", false},
                                                   {"Joueur 1234 ", false},
                                                   {"", false}})
        EXPECT_EQ(Save::is_default_name(c.name), c.is_default) << c.name;
}

// Needs two things together: the mark in the settings and a name that does not have the default
// form. Then the name sent by the server is turned down.
TEST_F(SaveSetters, ServerNameDoesNotReplaceAChosenName) {
    start({{"account_name", "Rosa"}, {"settings", {{Save::NAME_CHOSEN, true}}}});
    EXPECT_TRUE(Save::name_chosen());
    EXPECT_FALSE(Save::take_site_name("Joueur 4821"));
    EXPECT_EQ(Save::account_name(), "Rosa");
}

// The name's form outranks the mark. "Joueur 0042" counts as not chosen although the mark is set,
// so the server may replace it.
TEST_F(SaveSetters, ServerNameReplacesADefaultName) {
    start({{"account_name", "Joueur 0042"}, {"settings", {{Save::NAME_CHOSEN, true}}}});
    EXPECT_FALSE(Save::name_chosen()) << "a default name is never a chosen one";
    EXPECT_TRUE(Save::take_site_name("Joueur 4821"));
    EXPECT_EQ(on_disk()["account_name"], "Joueur 4821");
    // An empty name is turned down even when the current name is replaceable, so an account cannot
    // lose its name this way.
    EXPECT_FALSE(Save::take_site_name(""));
    EXPECT_EQ(Save::account_name(), "Joueur 4821");
}

TEST_F(SaveSetters, UnlockingSkinsAddsEachIdOnce) {
    // The number 3 is not a skin id. It is left out when the list is next written, while the valid
    // entries keep their order.
    start({{"skins", Json::array({"uni", 3, "rayures"})}});
    Save::unlock_skin("pompier");
    EXPECT_EQ(on_disk()["skins"], Json::array({"uni", "rayures", "pompier"}));
    // A skin unlocked before, one that was in the file from the start and an empty id: all three
    // end without a write, so the count stays at 1.
    Save::unlock_skin("pompier");
    Save::unlock_skin("uni");
    Save::unlock_skin("");
    EXPECT_EQ(writes(), 1) << "an id already owned is not written";
}

TEST_F(SaveSetters, CosmeticsStartFromTheBaseItems) {
    // Team 1 has one stored slot. Reading fills the other slots from the base items, so callers
    // get a complete set.
    start({{"cosmetics", {{"1", {{"tenue", "pompier"}}}}}});
    EXPECT_EQ(Save::cosmetics(1)["tenue"], "pompier");
    EXPECT_EQ(Save::cosmetics(1)["casque"], "casque-blanc");
    Save::set_cosmetic(0, "accessoire", "lunettes");
    // Setting one slot writes the complete set for that team, base items included.
    EXPECT_EQ(S(on_disk()["cosmetics"]["0"]),
              S(Json{{"casque", "casque-blanc"}, {"tenue", ""}, {"accessoire", "lunettes"}}));
    // "chapeau" is no slot and team 2 does not exist; both calls end before anything is stored.
    Save::set_cosmetic(0, "chapeau", "melon");
    Save::set_cosmetic(2, "casque", "melon");
    EXPECT_EQ(writes(), 1) << "an unknown slot or team is ignored";
    EXPECT_EQ(Save::cosmetics(0)["accessoire"], "lunettes");
}

// The return value is true the first time a puzzle is solved. An empty id and a repeat give false
// and write nothing.
TEST_F(SaveSetters, PuzzlesAreSolvedOnce) {
    start();
    EXPECT_FALSE(Save::puzzle_solved(""));
    EXPECT_TRUE(Save::puzzle_solved("p3"));
    EXPECT_FALSE(Save::puzzle_solved("p3"));
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(list(Save::puzzles_solved()), Json::array({"p3"}));
}

TEST_F(SaveSetters, DiscoveriesAreKeptPerKind) {
    // The "advs" entry is damaged, while "items" is missing. The first discovery of each kind
    // creates its list, and neither affects the other.
    start({{"discovered", {{"advs", "x"}}}});
    EXPECT_TRUE(Save::discover("items", "av-puce"));
    EXPECT_FALSE(Save::discover("items", "av-puce"));
    EXPECT_TRUE(Save::discover("advs", "brasko"));
    EXPECT_EQ(list(Save::discovered("items")), Json::array({"av-puce"}));
    EXPECT_EQ(on_disk()["discovered"]["advs"], Json::array({"brasko"}));
    // Three calls and two writes, since the repeated discovery changes nothing.
    EXPECT_EQ(writes(), 2);
}

TEST_F(SaveSetters, GameInProgressNeedsASeed) {
    // Without a seed the stored record is not accepted as a game in progress, and current()
    // answers an empty object, as if there were none.
    start({{"current", {{"difficulty", "hard"}}}});
    EXPECT_EQ(Save::current(), Json::object());
    GameRecord g{{"seed", 77}, {"difficulty", "easy"}, {"history", Json::array()}};
    Save::set_current(g);
    EXPECT_EQ(Save::current(), g);
    EXPECT_EQ(S(on_disk()["current"]), S(g));
    Save::clear_current();
    // Clearing removes the key instead of leaving an empty object behind.
    EXPECT_FALSE(on_disk().contains("current"));
    EXPECT_EQ(Save::current(), Json::object());
}

TEST_F(SaveSetters, WonBraskoRunOpensTheHardcoreMarker) {
    start({{"run_stats", {{"best", 2}, {"won", 1}, {"played", 4}}}});
    // The log holds three wins out of four fights. That beats the stored best of 2, so best
    // becomes 3, while won goes from 1 to 2 and played from 4 to 5.
    Json run{{"line", "brasko"},
             {"phase", "won"},
             {"log", Json::array({{{"result", "won"}},
                                  {{"result", "lost"}},
                                  {{"result", "won"}},
                                  {{"result", "won"}}})}};
    Save::record_run_end(run);
    EXPECT_EQ(Save::run_stats(), (Json{{"best", 3}, {"won", 2}, {"played", 5}}));
    // Winning "brasko" also sets the older hardcore flag, next to the entry in lines_won.
    // LegacyHardcoreFlagCountsBraskoAsBeaten covers a file that has the flag without the entry.
    EXPECT_EQ(on_disk()["hardcore_open"], true);
    EXPECT_EQ(on_disk()["lines_won"], Json::array({"brasko"}));
    Save::record_run_end(run);
    EXPECT_EQ(on_disk()["lines_won"], Json::array({"brasko"})) << "a line is listed once";
}

TEST_F(SaveSetters, LostRunCountsOnlyAsPlayed) {
    start();
    Save::record_run_end(Json{{"line", "ouvertia"}, {"phase", "lost"}, {"log", Json::array()}});
    EXPECT_EQ(Save::run_stats(), (Json{{"best", 0}, {"won", 0}, {"played", 1}}));
    EXPECT_TRUE(Save::lines_beaten().empty());
    // Takes back one counted game. The second call meets a counter of 0, which must not turn into
    // -1.
    Save::uncount_run_end();
    Save::uncount_run_end();
    EXPECT_EQ(Save::run_stats()["played"], 0);
}

// A file with the flag but no "brasko" in lines_won still means that the story was beaten. It is
// added behind the stored entries when the list is read.
TEST_F(SaveSetters, LegacyHardcoreFlagCountsBraskoAsBeaten) {
    start({{"hardcore_open", true}, {"lines_won", Json::array({"ouvertia"})}});
    EXPECT_EQ(list(Save::lines_beaten()), Json::array({"ouvertia", "brasko"}));
}

TEST_F(SaveSetters, RunsAreKeptPerLine) {
    start();
    Json r{{"line", "brasko"}, {"level", 2}, {"phase", "play"}};
    Save::set_run(r);
    // The "brasko" line uses the plain key "run". Other lines have their name added, such as
    // "run_ouvertia", so runs of different lines do not overwrite each other.
    EXPECT_EQ(S(on_disk()["run"]), S(r));
    EXPECT_EQ(Save::run()["level"], 2);
    EXPECT_EQ(Save::run()["line"], "brasko");
    Save::clear_run();
    // The key goes away as a whole, and run() then answers an empty object.
    EXPECT_FALSE(on_disk().contains("run"));
    EXPECT_EQ(Save::run(), Json::object());
}

// The level is filed under the story name exactly as given; this is the value that push() compares
// with the best level.
TEST_F(SaveSetters, ProgressSentIsStoredUnchanged) {
    start();
    Save::set_progress_sent("ouvertia", 5);
    EXPECT_EQ(Save::progress_sent("ouvertia"), 5);
    EXPECT_EQ(on_disk()["progress_sent"], (Json{{"ouvertia", 5}}));
}

} // namespace

namespace {

// The equipped skin --------------------------------------------------------

struct SkinCase {
    // Names the case in the test list.
    const char* label;
    Json settings;
    // Becomes the "skins" list of the document. Starting skins need not appear in it.
    Json owned;
    // The skin that must be shown, which may differ from the stored one.
    const char* skin;
    friend void PrintTo(const SkinCase& c, std::ostream* os) { *os << c.label; }
};

class SaveSkin : public SaveFolder, public ::testing::WithParamInterface<SkinCase> {};

// Old ids are translated at reading time. The file keeps the old value, so reading has no side
// effect.
TEST_P(SaveSkin, ReadThroughTheRetiredAndLegacyLooks) {
    Json doc = settled_doc({{"settings", GetParam().settings}, {"skins", GetParam().owned}});
    plant_doc(Save::PATH, doc);
    EXPECT_EQ(Save::skin(), GetParam().skin);
    EXPECT_EQ(S(on_disk()), S(doc)) << "a read never rewrites the stored skin";
}

// A retired skin falls back to its plain starting skin: "ouvrier-os" to "ouvrier" and
// "ouvriere-fleurs" to "ouvriere". When "skin" is missing or empty, the older "look" is used, and
// "ouvriere": true picks the female version. Anything unknown, not owned or of the wrong type ends
// at "uni". Being in the owned list does not help an id that is not a known skin.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveSkin,
    ::testing::Values(
        SkinCase{"new_player", {{"skin", "ouvrier"}}, Json::array(), "ouvrier"},
        SkinCase{"retired", {{"skin", "ouvrier-os"}}, Json::array({"ouvrier-os"}), "ouvrier"},
        SkinCase{"retired_female", {{"skin", "ouvriere-fleurs"}}, Json::array(), "ouvriere"},
        SkinCase{"legacy_look", {{"look", "ouvrier"}}, Json::array(), "ouvrier"},
        SkinCase{"legacy_look_female",
                 {{"skin", ""}, {"look", "ouvrier"}, {"ouvriere", true}},
                 Json::array(),
                 "ouvriere"},
        SkinCase{"nothing", Json::object(), Json::array(), "uni"},
        SkinCase{"not_owned", {{"skin", "pois"}}, Json::array({"raye"}), "uni"},
        SkinCase{"owned", {{"skin", "pois"}}, Json::array({"raye", "pois"}), "pois"},
        SkinCase{"unknown_even_if_owned", {{"skin", "nope"}}, Json::array({"nope"}), "uni"},
        SkinCase{"wrong_type", {{"skin", 5}}, Json::array(), "uni"},
        SkinCase{"settings_wrong_type", "ouvrier", Json::array(), "uni"}),
    [](const auto& info) { return std::string(info.param.label); });

// Two separate refusals: "raye" is a real skin that is not owned, and "nope" is no skin at all.
// Both leave the file untouched.
TEST_F(SaveSetters, OnlyAnUnlockedSkinCanBeWorn) {
    start({{"skins", Json::array({"pois"})}});
    EXPECT_FALSE(Save::set_skin("raye"));
    EXPECT_FALSE(Save::set_skin("nope"));
    EXPECT_EQ(writes(), 0);
    EXPECT_TRUE(Save::set_skin("pois"));
    EXPECT_TRUE(Save::set_skin("ouvriere")) << "a starting skin is owned by everybody";
    EXPECT_EQ(on_disk()["settings"]["skin"], "ouvriere");
}

// Retired ids are left out when the list is read, and the next unlock writes the shortened list.
// The old entries therefore leave the file with that write and not before.
TEST_F(SaveSetters, RetiredSkinsLeaveTheUnlockedList) {
    start({{"skins", Json::array({"ouvrier-os", "pois", "ouvriere-toile"})}});
    EXPECT_EQ(list(Save::unlocked_skins()), Json::array({"pois"}));
    Save::unlock_skin("marque-brasko");
    EXPECT_EQ(on_disk()["skins"], Json::array({"pois", "marque-brasko"}));
}

// Account names ------------------------------------------------------------

TEST_F(SaveSetters, ChosenNameIsTidiedAndMarked) {
    start();
    // Spaces at both ends go, and inner runs shrink to one space, so "Rosa Lune" is stored.
    NameCheck c = Save::choose_account_name("  Rosa   Lune ");
    EXPECT_TRUE(c.ok);
    EXPECT_EQ(on_disk()["account_name"], "Rosa Lune");
    EXPECT_EQ(on_disk()["settings"][Save::NAME_CHOSEN], true);
    EXPECT_TRUE(Save::name_chosen());
    // The name and its mark go out in a single write, so the file cannot hold one without the
    // other.
    EXPECT_EQ(writes(), 1);

    // This text has 30 characters. A name typed by the player is refused when it is too long,
    // whereas a name from the server is cut to fit.
    c = Save::choose_account_name("Un nom bien trop long pour ici");
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.why, "long");
    EXPECT_EQ(Save::account_name(), "Rosa Lune");
    EXPECT_EQ(writes(), 1) << "a refused name stores nothing";
}

// A name sent by the server and what must be stored for it.
struct SiteName {
    const char* label;
    const char* given;
    const char* stored; // "" when not adopted
    friend void PrintTo(const SiteName& c, std::ostream* os) { *os << c.label; }
};

class SaveSiteName : public SaveFolder, public ::testing::WithParamInterface<SiteName> {};

TEST_P(SaveSiteName, IsTidiedAndCutToTheNameLength) {
    // The account starts with a default name, because a chosen one would block the server's name
    // before any tidying could be seen.
    plant_doc(Save::PATH, settled_doc({{"account_name", "Joueur 0001"}}));
    bool adopted = Save::take_site_name(GetParam().given);
    // An empty expected text stands for a refusal, so the first character tells which return value
    // to expect. After a refusal the old name must still be there.
    EXPECT_EQ(adopted, *GetParam().stored != '\0');
    EXPECT_EQ(Save::account_name(), adopted ? GetParam().stored : "Joueur 0001");
}

// Control characters count as spaces, so the newline and \x01 each become one. The limit is 20
// characters and not bytes: é takes two bytes in UTF-8, and a byte limit would stop at ten. In
// "cut_before_space" the cut falls after 19 letters and a space, and that space is then removed. A
// name with nothing left after tidying is refused.
INSTANTIATE_TEST_SUITE_P(
    Names, SaveSiteName,
    ::testing::Values(SiteName{"plain", "Joueur 4821", "Joueur 4821"},
                      SiteName{"spaces", "  Jean \t\t Paul  ", "Jean Paul"},
                      SiteName{"control", "Ana\nBel\x01le", "Ana Bel le"},
                      SiteName{"long", "Abcdefghijklmnopqrstuvwxyz", "Abcdefghijklmnopqrst"},
                      SiteName{"long_accents", "ééééééééééééééééééééééé", "éééééééééééééééééééé"},
                      SiteName{"cut_before_space", "Abcdefghijklmnopqrs tuv",
                               "Abcdefghijklmnopqrs"},
                      SiteName{"blank", " \t ", ""}, SiteName{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SaveGrades, RankTierFollowsThePoints) {
    // 1000 points is what a player has before the first ranked game, so new players start in this
    // tier and not in the lowest one.
    EXPECT_EQ(Save::rank_tier(1000).name, "Bronze");
    EXPECT_EQ(Save::rank_tier(0).name, "Carton");
    EXPECT_EQ(Save::rank_tier(1800).name, "Contremaître");
}

} // namespace

namespace {

// Lines and runs -----------------------------------------------------------

struct LineCase {
    const char* label;
    // Merged into the standard document, so a case states the settings and victories that matter
    // to it.
    Json doc;
    const char* run_line;
    const char* hall_line;
    // This answer follows the story chosen in the hall. With "brasko" beaten it is true when the
    // hall shows "brasko", and false when it shows "ouvertia".
    bool hardcore_open;
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.label; }
};

class SaveLines : public SaveFolder, public ::testing::WithParamInterface<LineCase> {};

// The stored choice is checked each time it is read. A line that is not open is replaced by one
// that is, so callers need no check of their own.
TEST_P(SaveLines, OnlyOpenLinesAreAnswered) {
    plant_doc(Save::PATH, settled_doc(GetParam().doc));
    EXPECT_EQ(Save::run_line(), GetParam().run_line);
    EXPECT_EQ(Save::hall_line(), GetParam().hall_line);
    EXPECT_EQ(Save::hardcore_open(), GetParam().hardcore_open);
}

// "ouvertia" opens once "brasko" is beaten, and a hardcore line opens once its own story is
// beaten. A closed hardcore line falls back to the normal line of its story, or to "brasko" if
// that is closed too. Testers skip these conditions. The hall accepts stories and not hardcore
// lines, so "hardcore" as hall_line reads as "brasko".
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveLines,
    ::testing::Values(
        LineCase{"nothing_beaten", Json::object(), "brasko", "brasko", false},
        LineCase{"ouvertia_hardcore_after_brasko",
                 {{"settings", {{"run_line", "ouvertia_hardcore"}, {"hall_line", "ouvertia"}}},
                  {"lines_won", Json::array({"brasko"})}},
                 "ouvertia",
                 "ouvertia",
                 false},
        LineCase{"ouvertia_hardcore_nothing_beaten",
                 {{"settings", {{"run_line", "ouvertia_hardcore"}, {"hall_line", "ouvertia"}}}},
                 "brasko",
                 "brasko",
                 false},
        LineCase{"legacy_hardcore_flag",
                 {{"settings", {{"run_line", "hardcore"}}}, {"hardcore_open", true}},
                 "hardcore",
                 "brasko",
                 true},
        LineCase{"ouvertia_won",
                 {{"settings", {{"run_line", "ouvertia_hardcore"}, {"hall_line", "ouvertia"}}},
                  {"lines_won", Json::array({"brasko", "ouvertia"})}},
                 "ouvertia_hardcore",
                 "ouvertia",
                 true},
        LineCase{"tester_opens_every_line",
                 {{"settings", {{"run_line", "ouvertia_hardcore"}, {"hall_line", "ouvertia"}}},
                  {"tester", true}},
                 "ouvertia_hardcore",
                 "ouvertia",
                 true},
        LineCase{"unknown_ids",
                 {{"settings", {{"run_line", "nope"}, {"hall_line", "hardcore"}}},
                  {"lines_won", Json::array({"brasko"})}},
                 "brasko",
                 "brasko",
                 true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SaveSetters, HardcoreModeSelectsTheHardcoreLineOfTheHallStory) {
    start({{"lines_won", Json::array({"brasko"})}, {"settings", {{"hall_line", "ouvertia"}}}});
    Save::set_hall_mode("hardcore");
    // The hardcore line is stored although "ouvertia" is not beaten yet. run_line() still answers
    // "ouvertia" until it opens, so the setter does not have to check.
    EXPECT_EQ(on_disk()["settings"]["run_line"], "ouvertia_hardcore");
    EXPECT_EQ(on_disk()["settings"]["hall_mode"], "hardcore");
    Save::set_hall_mode("aventure");
    // The adventure mode goes back to the normal line of the same story.
    EXPECT_EQ(on_disk()["settings"]["run_line"], "ouvertia");
    Save::set_hall_mode("bowling");
    EXPECT_EQ(on_disk()["settings"]["hall_mode"], "");
    EXPECT_EQ(on_disk()["settings"]["run_line"], "ouvertia") << "an unknown mode leaves the line";
    Save::set_hall_mode("libre");
    EXPECT_EQ(on_disk()["settings"]["run_line"], "ouvertia");
}

// Changing the story keeps the kind of line. The hardcore line of "brasko" is called plain
// "hardcore", while other stories append "_hardcore" to their name, so the id has to be translated
// and cannot be built by adding a suffix.
TEST_F(SaveSetters, HallStoryKeepsTheHardcoreChoice) {
    start({{"lines_won", Json::array({"brasko"})}, {"settings", {{"run_line", "hardcore"}}}});
    Save::set_hall_line("ouvertia");
    EXPECT_EQ(on_disk()["settings"]["hall_line"], "ouvertia");
    EXPECT_EQ(on_disk()["settings"]["run_line"], "ouvertia_hardcore");
    // An unknown story is stored as "brasko", and the run line follows it to that story's hardcore
    // line.
    Save::set_hall_line("atlantide");
    EXPECT_EQ(on_disk()["settings"]["hall_line"], "brasko");
    EXPECT_EQ(on_disk()["settings"]["run_line"], "hardcore");
}

TEST_F(SaveSetters, RunOfTheSelectedLineIsReadRepaired) {
    // A run with old or unknown content: a roster member "personne" that does not exist, no items,
    // and an "upgrades" list that current runs no longer have.
    Json stored{{"line", "ouvertia"},     {"level", 1},
                {"phase", "play"},        {"roster", Json::array({"std", "personne"})},
                {"items", Json::array()}, {"upgrades", Json::array({"coup_envoi"})}};
    // "brasko" must be beaten here, or the selected line would be closed and run() would look
    // under the key of another line.
    start({{"lines_won", Json::array({"brasko"})},
           {"settings", {{"run_line", "ouvertia"}}},
           {"run_ouvertia", stored},
           {"tutorial_done", true}});
    Json r = Save::run();
    EXPECT_FALSE(r.contains("upgrades"));
    // The unknown member is replaced by "std" rather than removed, so the roster keeps its size of
    // two.
    EXPECT_EQ(r["roster"], Json::array({"std", "std"}));
    EXPECT_EQ(r["items"], Json::array({"av-sifflet"}));
    EXPECT_EQ(S(on_disk()["run_ouvertia"]), S(stored)) << "a read leaves the stored run alone";
    // The repaired run exists in the answer alone. It reaches the file when the game stores the
    // run again.
    EXPECT_EQ(writes(), 0);
    // Clears the run of the selected line, which is the one kept under "run_ouvertia".
    Save::clear_run();
    EXPECT_FALSE(on_disk().contains("run_ouvertia"));
}

// One stored run and the best levels expected after it, both for testers and for ordinary players.
struct ProgressCase {
    const char* label;
    Json record;
    bool tester;
    Json best; // progress_best after set_run
    friend void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.label; }
};

class SaveProgress : public SaveFolder, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(SaveProgress, HardcoreRunsRaiseTheBestLevel) {
    // A best of 3 for "ouvertia" is there from the start, so a case can show that it is raised,
    // kept, or joined by an entry for another story.
    plant_doc(Save::PATH,
              settled_doc({{"tester", GetParam().tester}, {"progress_best", {{"ouvertia", 3}}}}));
    Save::set_run(GetParam().record);
    EXPECT_EQ(S(on_disk()["progress_best"]), S(GetParam().best));
    std::string line = GetParam().record.value("line", "brasko");
    // The run itself is stored in each case, even where the best level is left alone. A run of the
    // line "hardcore" lands under "run_hardcore".
    EXPECT_EQ(S(on_disk()[line == "brasko" ? "run" : "run_" + line]), S(GetParam().record));
}

// The level counts from 1, and "bonus" and "won" add one more: level 4 gives 5 in "play" and 6 in
// "bonus". Level 0 "lost" gives 1, which does not lower the 3 already stored. Level 7 "won" would
// be 9 and is held at 8. A level of 1e300 fits no integer, so it must be limited before the
// conversion and ends at 8. Testers and normal lines leave the best level as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveProgress,
    ::testing::Values(
        ProgressCase{"hardcore_playing",
                     {{"line", "hardcore"}, {"level", 4}, {"phase", "play"}},
                     false,
                     {{"ouvertia", 3}, {"brasko", 5}}},
        ProgressCase{"hardcore_bonus_counts_the_next_level",
                     {{"line", "ouvertia_hardcore"}, {"level", 4}, {"phase", "bonus"}},
                     false,
                     {{"ouvertia", 6}}},
        ProgressCase{"lower_level_keeps_the_best",
                     {{"line", "ouvertia_hardcore"}, {"level", 0}, {"phase", "lost"}},
                     false,
                     {{"ouvertia", 3}}},
        ProgressCase{"won_is_clamped_to_eight",
                     {{"line", "ouvertia_hardcore"}, {"level", 7}, {"phase", "won"}},
                     false,
                     {{"ouvertia", 8}}},
        ProgressCase{"damaged_level_is_the_last_of_the_ladder",
                     {{"line", "ouvertia_hardcore"}, {"level", 1e300}, {"phase", "play"}},
                     false,
                     {{"ouvertia", 8}}},
        ProgressCase{"tester_leaves_it",
                     {{"line", "ouvertia_hardcore"}, {"level", 6}, {"phase", "play"}},
                     true,
                     {{"ouvertia", 3}}},
        ProgressCase{"normal_line_leaves_it",
                     {{"line", "ouvertia"}, {"level", 6}, {"phase", "play"}},
                     false,
                     {{"ouvertia", 3}}}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
