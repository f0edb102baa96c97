// The pose table and its sampling: key counts, shared frames, the channels each pose moves,
// the bounds, the values other looks rely on, the blend between keys, and the gestures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "rendering/mouse_draw.h"

namespace {

using F = PoseFrame;

// Slack for float rounding at the edge of a range, for values that sit exactly on their bound.
constexpr float EPS = 1e-6f;

// Looks a channel up by name, so the tables below do not depend on the order of the channels. A
// misspelt name records a failure and gives 0, which keeps the index valid while the test goes on
// to report the rest.
int channel(const std::string& name) {
    for (int c = 0; c < F::COUNT; ++c)
        if (MouseDraw::_FIELDS[size_t(c)] == name) return c;
    ADD_FAILURE() << "no channel " << name;
    return 0;
}

// A frame from the rest frame and a few channels by name.
PoseFrame frame(std::initializer_list<std::pair<const char*, float>> values) {
    // Channels that are not listed keep their rest value, not zero. An empty list is therefore the
    // rest frame, with its bent arms and open eyes.
    PoseFrame p = MouseDraw::REST;
    for (const auto& [name, v] : values) p[channel(name)] = v;
    return p;
}

// A view into the shared table, not a copy. The name must be one of the table's: pose_index gives
// -1 for others, and that goes straight on to the lookup.
std::span<const PoseFrame> keys_of(std::string_view pose) {
    return MouseDraw::_keys().of(MouseDraw::pose_index(pose));
}

std::string describe(const PoseFrame& p) {
    std::string out;
    for (int c = 0; c < F::COUNT; ++c)
        out += std::string(MouseDraw::_FIELDS[size_t(c)]) + " " + std::to_string(p[c]) + "  ";
    return out;
}

// Compares channel by channel without stopping, so one run shows each channel that is off. Both
// frames are printed whole, because a wrong channel is easier to place when its neighbours can be
// seen.
void expect_frame(const PoseFrame& got, const PoseFrame& want, const std::string& what) {
    for (int c = 0; c < F::COUNT; ++c)
        EXPECT_NEAR(got[c], want[c], 1e-5f)
            << what << ": channel " << MouseDraw::_FIELDS[size_t(c)] << "\n got  " << describe(got)
            << "\n want " << describe(want);
}

// The channels of a listed group ("arms", "legs" or one channel).
std::set<int> channels(const std::vector<std::string>& names) {
    // A set, so a channel that is named both alone and through its group counts once. The arms
    // group covers the four joint angles; reach and reach2 have to be listed on their own.
    std::set<int> out;
    for (const std::string& n : names) {
        if (n == "arms") {
            for (const char* a : {"arm", "elbow", "arm2", "elbow2"}) out.insert(channel(a));
        } else if (n == "legs") {
            for (const char* a : {"leg", "knee", "leg2", "knee2"}) out.insert(channel(a));
        } else {
            out.insert(channel(n));
        }
    }
    return out;
}

// The complement, for poses that move nearly everything: it is shorter to list what stays at rest.
std::set<int> all_but(const std::vector<std::string>& names) {
    std::set<int> out;
    const std::set<int> left = channels(names);
    for (int c = 0; c < F::COUNT; ++c)
        if (!left.count(c)) out.insert(c);
    return out;
}

} // namespace

// The keys of a pose are spread evenly from phase 0 to phase 1, so key k of n sits at k / (n - 1),
// and a phase between two keys blends them in a straight line. The cases cover exact hits, blends,
// phases past both ends, phases that are not finite and names that are not in the table.
TEST(PoseSampling, KeysAtTheirPhasesBlendsBetweenAndClampsAtBothEnds) {
    const PoseFrame stand_1 = frame({{"y", -0.006f}, {"head", -0.03f}, {"sq", -0.015f}});
    // Stand has three keys, so 0.25 falls at 0.25 * 2 = 0.5, halfway from rest to key 1. Each of
    // the three channels is 0 at rest and so reaches half its value, as y does with -0.003.
    const PoseFrame stand_half = frame({{"y", -0.003f}, {"head", -0.015f}, {"sq", -0.0075f}});
    const auto walk = keys_of("walk");
    const auto sit = keys_of("sit");
    const auto cheer = keys_of("cheer");
    PoseFrame cheer_mid;
    // Phase 0.75 of three keys falls at 1.5, halfway between keys 1 and 2.
    for (int c = 0; c < F::COUNT; ++c) cheer_mid[c] = 0.5f * (cheer[1][c] + cheer[2][c]);
    // A NaN fails all ordered comparisons, so an ordinary clamp cannot be counted on to catch it.
    // Infinity is also treated as no phase at all: it gives key 0, whereas a finite phase above 1
    // gives the last key.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // Most expected frames are taken from the table by key number, so these cases pin the timing
    // while the values are pinned further down. Walk has five keys, so 0.5 * 4 lands on key 2; sit
    // has ten, so 2/9 and 7/9 land on keys 2 and 7, the first and last seated ones.
    struct Case {
        const char* what;
        const char* pose;
        float t;
        PoseFrame want;
    } cases[] = {
        {"stand breathes in at mid-cycle", "stand", 0.5f, stand_1},
        {"a quarter of the way is half the breath", "stand", 0.25f, stand_half},
        {"stand starts at rest", "stand", 0.0f, MouseDraw::REST},
        {"walk at mid-cycle is the mirrored stride", "walk", 0.5f, walk[2]},
        {"walk ends on its first key", "walk", 1.0f, walk[0]},
        {"sit ends at rest", "sit", 1.0f, MouseDraw::REST},
        {"sit is seated from 2/9", "sit", 2.0f / 9.0f, sit[2]},
        {"sit is seated until 7/9", "sit", 7.0f / 9.0f, sit[7]},
        {"three keys at 0.75 blend keys 1 and 2 halfway", "cheer", 0.75f, cheer_mid},
        {"a phase below 0 is key 0", "cheer", -0.2f, cheer[0]},
        {"a phase above 1 is the last key", "sit", 1.7f, sit[9]},
        {"a phase that is not a number is key 0", "cheer", nan, cheer[0]},
        {"an infinite phase is key 0", "cheer", inf, cheer[0]},
        {"an unknown pose samples stand", "moonwalk", 0.5f, stand_1},
        {"the empty name samples stand", "", 0.5f, stand_1},
    };
    for (const Case& c : cases) expect_frame(MouseDraw::_sample(c.pose, c.t), c.want, c.what);
}

TEST(PoseSampling, EveryKeyComesBackAtItsOwnPhase) {
    const PoseKeys& keys = MouseDraw::_keys();
    for (int i = 0; i < MouseDraw::POSE_COUNT; ++i) {
        const auto frames = keys.of(i);
        for (size_t k = 0; k < frames.size(); ++k) {
            // Needs at least two keys in each pose, or this divides by zero. The shortest
            // sequences listed below have three.
            const float t = float(k) / float(frames.size() - 1);
            // Goes in by index, so each pose is sampled without its name being looked up. A phase
            // such as 7/9 has no exact float, so the sample may fall a hair beside its key; the
            // tolerance in expect_frame absorbs that.
            expect_frame(MouseDraw::_sample_in(keys, i, t), frames[k],
                         std::string(MouseDraw::POSES[size_t(i)].name) + " key " +
                             std::to_string(k));
        }
    }
}

TEST(PoseSampling, TheRestFrameAndArmDefaults) {
    const PoseFrame want = frame({{"arm", 0.35f},
                                  {"elbow", 1.15f},
                                  {"arm2", 0.55f},
                                  {"elbow2", 1.05f},
                                  {"eye", 1.0f},
                                  {"reach", 1.0f},
                                  {"reach2", 1.0f}});
    expect_frame(MouseDraw::REST, want, "rest");
    // The wanted frame is itself built on REST, so the comparison above pins the seven channels it
    // names. The tail is not one of them and gets its own check.
    EXPECT_EQ(MouseDraw::REST[F::TAIL], 0.0f);

    // Arm defaults fill only the channels a key leaves out; unknown names are ignored.
    const PoseKeys carry = MouseDraw::_build_keys({{"arm", -0.2f}, {"elbow2", 2.0f}, {"wing", 9}});
    const int stand = MouseDraw::pose_index("stand");
    const int hands = MouseDraw::pose_index("hands_hips");
    // Key 0 of stand is an empty key, so it shows the defaults bare: arm and elbow2 come from the
    // list, and elbow, which the list does not give, stays at its rest value of 1.15.
    EXPECT_FLOAT_EQ(carry.of(stand)[0][F::ARM], -0.2f);
    EXPECT_FLOAT_EQ(carry.of(stand)[0][F::ELBOW2], 2.0f);
    EXPECT_FLOAT_EQ(carry.of(stand)[0][F::ELBOW], 1.15f);
    EXPECT_FLOAT_EQ(carry.of(hands)[0][F::ARM], -0.9f) << "a key's own arm wins";
    // The lookup by name must read the table it is handed and not the shared one.
    EXPECT_FLOAT_EQ(MouseDraw::_sample_in(carry, "stand", 0.0f)[F::ARM], -0.2f);
    EXPECT_FLOAT_EQ(MouseDraw::_sample("stand", 0.0f)[F::ARM], 0.35f) << "the shared table";
}

// Describes the whole table in one line for each pose: the pattern of its keys, the channels it
// moves and its four attributes. A pose that is added, moved or given a new channel has to be
// changed here as well.
TEST(PoseTable, KeyCountsSharedFramesAttributesAndMovingChannels) {
    // Key sequence: "r" an empty key; the same letter, equal keys; different letters, keys
    // that differ.
    struct Case {
        const char* pose;
        // Letters have a meaning within one pose only; an a in two poses says nothing about the
        // two being alike. Sit reads rabcdcdber: it starts and ends at rest, sits down through a,
        // swings between c and d, and gets up through e, with b as both the first and the last
        // seated key.
        const char* keys;
        std::vector<std::string> moves; // listed channels; with `but`, the channels that do not
        // Turns the list round. Climb names x, head and open with this set, so each other channel
        // has to move and these three must stay at rest.
        bool but;
        const char* prop;
        const char* piece;
        const char* hands;
        const char* set;
    } cases[] = {
        {"stand", "rar", {"y", "head", "sq"}, false, "", "", "", ""},
        {"walk", "abcda", {"y", "lean", "arms", "legs"}, false, "", "", "", ""},
        {"scratch",
         "rababar",
         {"head", "arm2", "elbow2", "eye", "tail", "reach2"},
         false,
         "",
         "",
         "",
         ""},
        {"yawn", "rabr", {"head", "sq", "arms", "mouth", "eye"}, false, "", "", "", ""},
        {"stretch",
         "rabr",
         {"head", "sq", "arms", "mouth", "eye", "tail", "reach", "reach2"},
         false,
         "",
         "",
         "",
         ""},
        {"nibble",
         "rababar",
         {"lean", "head", "arms", "mouth", "eye"},
         false,
         "crumbs",
         "",
         "",
         ""},
        {"wave",
         "rababar",
         {"head", "arm", "elbow", "mouth", "tail", "reach"},
         false,
         "",
         "",
         "",
         ""},
        {"tap_foot", "rababar", {"head", "arms", "leg", "eye"}, false, "", "", "", ""},
        {"think", "rabar", {"head", "arms", "eye"}, false, "", "", "", ""},
        {"look_up", "rabr", {"lean", "head", "arm", "elbow", "eye", "tail"}, false, "", "", "", ""},
        {"poke",
         "rabr",
         {"x", "lean", "head", "arm", "elbow", "eye", "tail"},
         false,
         "",
         "",
         "",
         ""},
        {"balance",
         "aba",
         {"lean", "arms", "leg", "leg2", "mouth", "eye", "tail"},
         false,
         "",
         "",
         "",
         ""},
        {"stumble", "rabr", {"x", "lean", "arms", "legs", "mouth", "eye"}, false, "", "", "", ""},
        {"fall",
         "aba",
         {"lean", "arms", "legs", "mouth", "eye", "tail", "reach", "reach2"},
         false,
         "",
         "",
         "",
         ""},
        {"climb", "abc", {"x", "head", "open"}, true, "", "", "", ""},
        {"land", "rabr", {"y", "sq", "arms", "legs", "mouth", "eye"}, false, "", "", "", ""},
        {"dizzy", "aba", {"lean", "head", "arms", "mouth", "eye"}, false, "stars", "", "", ""},
        {"bump",
         "rabcr",
         {"x", "lean", "head", "sq", "arm", "elbow", "mouth", "eye"},
         false,
         "",
         "",
         "",
         ""},
        {"shrug", "rabr", {"y", "head", "sq", "arms", "mouth"}, false, "", "", "", ""},
        {"cheer",
         "aba",
         {"y", "sq", "arms", "legs", "mouth", "eye", "tail", "reach", "reach2"},
         false,
         "",
         "",
         "",
         ""},
        {"dance", "abcda", {"sq", "eye", "open"}, true, "", "", "", ""},
        {"flex", "rab", {"head", "sq", "arms", "mouth", "reach", "reach2"}, false, "", "", "", ""},
        {"point", "rabr", {"head", "arm", "elbow", "mouth"}, false, "", "", "", ""},
        {"sad", "aba", {"lean", "head", "arms", "eye", "tail"}, false, "", "", "", ""},
        {"cry",
         "aba",
         {"y", "lean", "head", "arms", "mouth", "eye", "tail"},
         false,
         "tears",
         "",
         "",
         ""},
        {"scared",
         "aba",
         {"x", "lean", "sq", "arms", "mouth", "eye", "tail"},
         false,
         "",
         "",
         "",
         ""},
        {"umbrella",
         "abcbc",
         {"lean", "arms", "legs", "mouth", "eye", "open", "reach", "reach2"},
         false,
         "umbrella",
         "",
         "",
         ""},
        {"sit", "rabcdcdber", {"y", "x", "lean", "head", "legs"}, false, "mug", "", "", ""},
        {"toss", "rabcdefgr", {"y", "lean", "head", "sq", "arms", "legs"}, false, "", "", "", ""},
        {"nap", "rabcdcder", {"y", "lean", "head", "sq", "legs", "eye"}, false, "zzz", "", "", ""},
        {"bras_croises", "aba", {"y", "lean", "head", "sq"}, false, "", "bras_croises", "", ""},
        {"hands_hips", "aba", {"y", "lean", "head", "sq", "arms"}, false, "", "", "poing", ""},
        {"foot_box",
         "aba",
         {"y", "x", "lean", "head", "sq", "arms", "leg", "knee", "leg2"},
         false,
         "",
         "",
         "",
         "foot"},
        {"lean_pile",
         "aba",
         {"y", "x", "lean", "head", "sq", "arms", "leg", "knee", "leg2"},
         false,
         "",
         "",
         "poing",
         "pile"},
        {"shoulder_box",
         "aba",
         {"y", "lean", "head", "sq", "arms"},
         false,
         "",
         "",
         "poing",
         "shoulder"},
    };
    // The cases are matched to the table by position, so the two lengths must agree before the
    // loop indexes either of them.
    ASSERT_EQ(std::size(cases), size_t(MouseDraw::POSE_COUNT));

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.pose);
        const PoseEntry& entry = MouseDraw::POSES[i];
        // Stops at the first pose out of place; going on would compare each later pose with its
        // neighbour's line and bury the cause.
        ASSERT_EQ(entry.name, c.pose) << "table order";
        EXPECT_EQ(entry.prop, c.prop);
        EXPECT_EQ(entry.piece, c.piece);
        EXPECT_EQ(entry.hands, c.hands);
        EXPECT_EQ(entry.set, c.set);

        const auto frames = keys_of(c.pose);
        const std::string seq = c.keys;
        // Must stop on a mismatch, because the letters' positions index the frames below.
        ASSERT_EQ(frames.size(), seq.size()) << "key count";
        for (size_t a = 0; a < seq.size(); ++a) {
            // The letter r is the one with a fixed value. The others are only compared with each
            // other.
            if (seq[a] == 'r') {
                EXPECT_EQ(frames[a], MouseDraw::REST) << "key " << a << " is rest";
            }
            for (size_t b = a + 1; b < seq.size(); ++b) {
                // Checks both ways, over each pair once: equal letters need equal frames, and
                // different letters need frames that differ. For stand, rar, keys 0 and 2 must
                // match and key 1 must differ from both. The comparison is exact, so two keys
                // meant to be the same must not merely be close.
                EXPECT_EQ(frames[a] == frames[b], seq[a] == seq[b])
                    << "keys " << a << " and " << b << (seq[a] == seq[b] ? " match" : " differ");
            }
        }

        const std::set<int> moving = c.but ? all_but(c.moves) : channels(c.moves);
        for (int ch = 0; ch < F::COUNT; ++ch) {
            bool moved = false;
            // Blends run in a straight line between keys, so a channel that is at rest in each key
            // is at rest at each phase too. Looking at the keys is therefore enough.
            for (const PoseFrame& f : frames) moved = moved || f[ch] != MouseDraw::REST[ch];
            // Fails in both directions: for a channel that moves without being listed, and for one
            // that is listed but stays still in all keys.
            EXPECT_EQ(moved, moving.count(ch) == 1)
                << "channel " << MouseDraw::_FIELDS[size_t(ch)]
                << (moved ? " moves but is not listed" : " is listed but never moves");
        }
    }
}

// A knee or knee2 above 0 would bend the leg the wrong way, so both ranges end at 0. As sampling
// blends between neighbouring keys and clamps the phase, keys inside the ranges keep the sampled
// frames inside them as well.
TEST(PoseTable, EveryKeyStaysInTheBoundsAndKneesOnlyBendBack) {
    // Many of the limits are the extremes that the table really reaches, with no room to spare: x
    // 0.48 is the seat of sit, y 0.24 and lean 0.64 belong to nap, sq 0.36 and -0.12 to land, and
    // arm2 3.0 to toss. A key that goes further needs its range widened here on purpose.
    const std::map<std::string, std::pair<float, float>> bounds = {
        {"y", {-0.24f, 0.24f}},    {"x", {-0.09f, 0.48f}},   {"lean", {-0.3f, 0.64f}},
        {"head", {-0.6f, 0.58f}},  {"sq", {-0.12f, 0.36f}},  {"arm", {-0.9f, 2.9f}},
        {"elbow", {-0.25f, 2.4f}}, {"arm2", {-2.75f, 3.0f}}, {"elbow2", {-1.5f, 2.4f}},
        {"leg", {-0.6f, 2.0f}},    {"knee", {-1.9f, 0.0f}},  {"leg2", {-0.6f, 1.9f}},
        {"knee2", {-1.95f, 0.0f}}, {"mouth", {0.0f, 1.0f}},  {"eye", {0.0f, 1.5f}},
        {"tail", {-0.5f, 1.2f}},   {"open", {0.0f, 1.0f}},   {"reach", {0.8f, 1.7f}},
        {"reach2", {0.8f, 1.7f}},
    };
    // With the count equal to the number of channels, and with channel() reporting names it does
    // not know, no channel can be left without a range.
    ASSERT_EQ(bounds.size(), size_t(F::COUNT));
    const PoseKeys& keys = MouseDraw::_keys();
    for (int i = 0; i < MouseDraw::POSE_COUNT; ++i) {
        const auto frames = keys.of(i);
        for (size_t k = 0; k < frames.size(); ++k) {
            for (const auto& [name, range] : bounds) {
                const float v = frames[k][channel(name)];
                EXPECT_TRUE(v >= range.first - EPS && v <= range.second + EPS)
                    << MouseDraw::POSES[size_t(i)].name << " key " << k << ": " << name << " " << v
                    << " outside " << range.first << ".." << range.second;
            }
        }
    }
}

// Pins chosen keys to their numbers, where the tests above check pattern and range alone. Each
// frame lists what differs from rest, so a channel that is absent here must be at its rest value
// in the key.
TEST(PoseTable, TheGivenKeysHoldTheirValues) {
    // The walk keys are a stride and its mirror. Key 2 is key 0 with the near and far limbs
    // exchanged, so leg 0.6 with leg2 -0.6 becomes leg -0.6 with leg2 0.6, and key 3 mirrors key 1
    // in the same way. A change to one of them has to be carried over to its partner, or the
    // figure limps. In the stride keys the arm swings against the leg on its own side: arm -0.5
    // goes with leg 0.6.
    struct Case {
        // In sit, keys 2 to 4 keep x at 0.48, y at -0.04 and the thighs at 1.57 and 1.5, so the
        // hip stays put on the carton while the shins swing in opposite directions. From key 3 to
        // key 4 the near knee goes from -1.25 to -1.85 and the far one from -1.9 to -1.3. Keys 1
        // and 8, with x at 0.26, are the way onto the carton and off it.
        const char* pose;
        // Counts from 0, like the positions in the key sequences above. The five hall poses give
        // key 0 alone: the test after this one derives their middle key from it and checks that
        // the last key equals it.
        int key;
        // A positive y lowers the hip, so nap stays down at 0.24 through keys 2 to 4 and starts up
        // again at 0.2 in key 7, with wide eyes at 1.3. In toss the arms stay raised at 2.6 or
        // more in the keys given, while the knees bend in keys 1 and 6, the two with the strongest
        // squash, 0.08 and 0.1.
        PoseFrame want;
    } cases[] = {
        {"walk", 0,
         frame({{"lean", 0.15f},
                {"arm", -0.5f},
                {"elbow", 0.9f},
                {"arm2", 0.8f},
                {"elbow2", 0.9f},
                {"leg", 0.6f},
                {"knee", -0.1f},
                {"leg2", -0.6f},
                {"knee2", -0.5f}})},
        {"walk", 1,
         frame({{"y", -0.025f},
                {"lean", 0.07f},
                {"arm", 0.1f},
                {"elbow", 0.9f},
                {"arm2", 0.2f},
                {"elbow2", 0.9f},
                {"leg", 0.05f},
                {"knee", -0.1f},
                {"leg2", 0.2f},
                {"knee2", -1.1f}})},
        {"walk", 2,
         frame({{"lean", 0.15f},
                {"arm", 0.8f},
                {"elbow", 0.9f},
                {"arm2", -0.5f},
                {"elbow2", 0.9f},
                {"leg", -0.6f},
                {"knee", -0.5f},
                {"leg2", 0.6f},
                {"knee2", -0.1f}})},
        {"walk", 3,
         frame({{"y", -0.025f},
                {"lean", 0.07f},
                {"arm", 0.2f},
                {"elbow", 0.9f},
                {"arm2", 0.1f},
                {"elbow2", 0.9f},
                {"leg", 0.2f},
                {"knee", -1.1f},
                {"leg2", 0.05f},
                {"knee2", -0.1f}})},
        {"sit", 1,
         frame({{"x", 0.26f},
                {"y", -0.05f},
                {"lean", 0.1f},
                {"leg", 0.5f},
                {"knee", -0.4f},
                {"leg2", -0.2f},
                {"knee2", -0.7f}})},
        {"sit", 2,
         frame({{"x", 0.48f},
                {"y", -0.04f},
                {"lean", -0.05f},
                {"head", 0.05f},
                {"leg", 1.57f},
                {"knee", -1.45f},
                {"leg2", 1.5f},
                {"knee2", -1.7f}})},
        {"sit", 3,
         frame({{"x", 0.48f},
                {"y", -0.04f},
                {"lean", -0.06f},
                {"head", -0.05f},
                {"leg", 1.57f},
                {"knee", -1.25f},
                {"leg2", 1.5f},
                {"knee2", -1.9f}})},
        {"sit", 4,
         frame({{"x", 0.48f},
                {"y", -0.04f},
                {"lean", -0.04f},
                {"head", 0.08f},
                {"leg", 1.57f},
                {"knee", -1.85f},
                {"leg2", 1.5f},
                {"knee2", -1.3f}})},
        {"sit", 8,
         frame({{"x", 0.26f},
                {"y", -0.05f},
                {"lean", 0.08f},
                {"leg", 0.4f},
                {"knee", -0.5f},
                {"leg2", -0.3f},
                {"knee2", -0.6f}})},
        {"nap", 1,
         frame({{"y", 0.12f},
                {"lean", 0.15f},
                {"sq", 0.02f},
                {"leg", 1.2f},
                {"knee", -1.6f},
                {"leg2", 1.1f},
                {"knee2", -1.7f},
                {"eye", 0.6f}})},
        {"nap", 2,
         frame({{"y", 0.24f},
                {"lean", 0.45f},
                {"head", 0.1f},
                {"leg", 2.0f},
                {"knee", -1.9f},
                {"leg2", 1.9f},
                {"knee2", -1.95f},
                {"eye", 0.0f}})},
        {"nap", 3,
         frame({{"y", 0.24f},
                {"lean", 0.64f},
                {"head", 0.2f},
                {"sq", -0.015f},
                {"leg", 2.0f},
                {"knee", -1.9f},
                {"leg2", 1.9f},
                {"knee2", -1.95f},
                {"eye", 0.0f}})},
        {"nap", 4,
         frame({{"y", 0.24f},
                {"lean", 0.62f},
                {"head", 0.25f},
                {"sq", 0.02f},
                {"leg", 2.0f},
                {"knee", -1.9f},
                {"leg2", 1.9f},
                {"knee2", -1.95f},
                {"eye", 0.0f}})},
        {"nap", 7,
         frame({{"y", 0.2f},
                {"lean", 0.1f},
                {"head", -0.2f},
                {"sq", -0.05f},
                {"leg", 1.6f},
                {"knee", -1.7f},
                {"leg2", 1.5f},
                {"knee2", -1.8f},
                {"eye", 1.3f}})},
        {"toss", 1,
         frame({{"y", 0.03f},
                {"sq", 0.08f},
                {"arm", 2.75f},
                {"elbow", 0.25f},
                {"arm2", 2.85f},
                {"elbow2", 0.2f},
                {"leg", 0.25f},
                {"knee", -0.55f},
                {"leg2", -0.25f},
                {"knee2", -0.55f}})},
        {"toss", 2,
         frame({{"y", -0.04f},
                {"head", -0.15f},
                {"sq", -0.06f},
                {"arm", 2.9f},
                {"elbow", 0.1f},
                {"arm2", 3.0f},
                {"elbow2", 0.05f}})},
        {"toss", 3,
         frame(
             {{"head", -0.3f}, {"arm", 2.8f}, {"elbow", 0.2f}, {"arm2", 2.9f}, {"elbow2", 0.15f}})},
        {"toss", 4,
         frame({{"lean", -0.05f},
                {"head", -0.35f},
                {"arm", 2.8f},
                {"elbow", 0.2f},
                {"arm2", 2.9f},
                {"elbow2", 0.15f}})},
        {"toss", 5,
         frame({{"head", -0.25f},
                {"arm", 2.8f},
                {"elbow", 0.2f},
                {"arm2", 2.9f},
                {"elbow2", 0.15f}})},
        {"toss", 6,
         frame({{"y", 0.02f},
                {"head", -0.05f},
                {"sq", 0.1f},
                {"arm", 2.6f},
                {"elbow", 0.45f},
                {"arm2", 2.7f},
                {"elbow2", 0.4f},
                {"leg", 0.2f},
                {"knee", -0.4f},
                {"leg2", -0.2f},
                {"knee2", -0.4f}})},
        {"toss", 7,
         frame({{"sq", -0.02f},
                {"arm", 2.75f},
                {"elbow", 0.25f},
                {"arm2", 2.85f},
                {"elbow2", 0.2f}})},
        {"land", 1,
         frame({{"sq", 0.36f},
                {"arm", 1.5f},
                {"elbow", 0.2f},
                {"arm2", -1.4f},
                {"elbow2", -0.2f},
                {"leg", 0.45f},
                {"knee", -0.9f},
                {"leg2", -0.45f},
                {"knee2", -0.2f},
                {"eye", 0.4f}})},
        {"land", 2,
         frame({{"y", -0.06f},
                {"sq", -0.12f},
                {"arm", 2.0f},
                {"elbow", 0.2f},
                {"arm2", -2.0f},
                {"elbow2", -0.2f},
                {"mouth", 0.3f},
                {"eye", 1.2f}})},
        {"bras_croises", 0, frame({{"lean", -0.04f}, {"head", -0.1f}})},
        {"hands_hips", 0,
         frame({{"arm", -0.9f},
                {"elbow", 1.8f},
                {"arm2", -0.8f},
                {"elbow2", 1.75f},
                {"head", -0.12f},
                {"lean", -0.07f}})},
        {"foot_box", 0,
         frame({{"x", 0.06f},
                {"leg", 1.65f},
                {"knee", -1.55f},
                {"leg2", -0.15f},
                {"lean", 0.18f},
                {"head", -0.08f},
                {"arm", 0.75f},
                {"elbow", 0.55f},
                {"arm2", -0.9f},
                {"elbow2", 1.8f}})},
        {"lean_pile", 0,
         frame({{"x", 0.04f},
                {"lean", -0.16f},
                {"head", -0.03f},
                {"leg", 0.35f},
                {"knee", -0.05f},
                {"leg2", -0.05f},
                {"arm", -0.9f},
                {"elbow", 1.8f},
                {"arm2", -0.8f},
                {"elbow2", 1.75f}})},
        {"shoulder_box", 0,
         frame({{"arm", -0.9f},
                {"elbow", 1.8f},
                {"arm2", 2.9f},
                {"elbow2", 1.0f},
                {"head", -0.06f},
                {"lean", -0.02f}})},
    };
    for (const Case& c : cases) {
        const auto frames = keys_of(c.pose);
        // Guards the index on the next line; a pose that has lost keys ends the test here instead
        // of reading past its frames.
        ASSERT_LT(size_t(c.key), frames.size()) << c.pose;
        expect_frame(frames[size_t(c.key)], c.want,
                     std::string(c.pose) + " key " + std::to_string(c.key));
    }
}

TEST(PoseTable, HallPosesBreatheInOnTheirMiddleKey) {
    // Lower by 0.008, 0.02 taller, the head 0.03 further back; three of them open the near arm.
    struct Case {
        const char* pose;
        // Added to the near arm in the middle key. It is zero for bras_croises and shoulder_box,
        // whose near arm must hold still.
        float arm_in;
    } cases[] = {
        {"bras_croises", 0.0f}, {"hands_hips", 0.04f},  {"foot_box", 0.04f},
        {"lean_pile", 0.04f},   {"shoulder_box", 0.0f},
    };
    for (const Case& c : cases) {
        const auto frames = keys_of(c.pose);
        ASSERT_EQ(frames.size(), 3u) << c.pose;
        // Starting from key 0 means that the channels not touched below must be the same in both
        // keys. For hands_hips, head goes from -0.12 to -0.15, sq from 0 to -0.02 and arm from
        // -0.9 to -0.86.
        PoseFrame want = frames[0];
        want[F::Y] -= 0.008f;
        want[F::SQ] -= 0.02f;
        want[F::HEAD] -= 0.03f;
        want[F::ARM] += c.arm_in;
        expect_frame(frames[1], want, std::string(c.pose) + " breathing in");
        // An exact match, so that the breath can loop from the last key to the first without a
        // jump.
        EXPECT_EQ(frames[0], frames[2]) << c.pose;
    }
}

// The eye and mouth channels are plain numbers, and a look turns them into faces by comparing them
// with thresholds. This test keeps the keys on the intended side of those thresholds.
TEST(PoseTable, EyesAndMouthsPickTheFacesTheActionsNeed) {
    // Wide eyes in every key of its own of fall, scared and stumble.
    for (const char* pose : {"fall", "scared", "stumble"}) {
        for (const PoseFrame& f : keys_of(pose)) {
            // Stumble starts and ends at rest, where the eyes are at 1.0 and thus not wide.
            if (f == MouseDraw::REST) continue;
            // The comparison is strict, as it is in the pose sheet, where exactly 1.2 still draws
            // an ordinary eye.
            EXPECT_GT(f[F::EYE], 1.2f) << pose;
        }
    }
    // Laughing in every key of cheer and dance.
    for (const char* pose : {"cheer", "dance"})
        for (const PoseFrame& f : keys_of(pose)) EXPECT_GT(f[F::MOUTH], 0.5f) << pose;

    // Shut eyes only where they should close; none in the band where one look would shut
    // them and another would not.
    const std::set<std::pair<std::string, int>> shut = {
        {"yawn", 2}, {"stretch", 2}, {"bump", 1}, {"cry", 0}, {"cry", 1}, {"cry", 2},
        {"nap", 2},  {"nap", 3},     {"nap", 4},  {"nap", 5}, {"nap", 6},
    };
    for (int i = 0; i < MouseDraw::POSE_COUNT; ++i) {
        const std::string name(MouseDraw::POSES[size_t(i)].name);
        const auto frames = MouseDraw::_keys().of(i);
        for (size_t k = 0; k < frames.size(); ++k) {
            const float eye = frames[k][F::EYE];
            // Works both ways: a listed key must be shut, and a shut key must be listed. Nap is
            // shut from key 2 to key 6; its key 1, at 0.6, is drowsy but open.
            EXPECT_EQ(eye < 0.2f, shut.count({name, int(k)}) == 1) << name << " key " << k;
            // Exactly 0.3 is allowed. This concerns the keys alone: a blend from an open key to a
            // shut one, such as nap from 0.6 to 0, still passes through the band.
            EXPECT_FALSE(eye >= 0.2f && eye < 0.3f) << name << " key " << k << " eye " << eye;
        }
    }
}

TEST(PoseTable, PoseSetsAndNames) {
    const std::vector<PoseName> names = MouseDraw::pose_names();
    // Must hold before front and back are read, which is undefined on an empty list.
    ASSERT_EQ(names.size(), size_t(MouseDraw::POSE_COUNT));
    EXPECT_EQ(names.front(), "stand");
    EXPECT_EQ(names.back(), "shoulder_box");
    // Counted from 0, so nap is the thirtieth pose. The number moves whenever a pose is put in
    // before it.
    EXPECT_EQ(MouseDraw::pose_index("nap"), 29);
    // Names are matched with their case, and -1 marks a name that is not in the table.
    EXPECT_EQ(MouseDraw::pose_index("Nap"), -1);
    EXPECT_FALSE(MouseDraw::is_pose("saut")) << "a gesture, not a pose";

    // The hall and seat lists repeat names from the table. A misspelt one would not fail by itself
    // when drawn, since unknown names are drawn as stand, so the lists are checked here.
    for (PoseName p : MouseDraw::HALL_POSES) EXPECT_TRUE(MouseDraw::is_pose(p)) << p;
    for (PoseName p : MouseDraw::SEAT_POSES) EXPECT_TRUE(MouseDraw::is_pose(p)) << p;
    // Not the same thing as the piece attribute of the table, which is empty for both toss and
    // nap. Walk shows the answer for a pose that has none: an empty name.
    EXPECT_EQ(MouseDraw::pose_piece("toss"), "up");
    EXPECT_EQ(MouseDraw::pose_piece("nap"), "down");
    EXPECT_EQ(MouseDraw::pose_piece("walk"), "");
    EXPECT_TRUE(MouseDraw::is_seat("sit"));
    // Nap is low on the floor but uses no carton, so it must not count as a seat.
    EXPECT_FALSE(MouseDraw::is_seat("nap"));
}

// Checks the shape of the five gestures first, then single steps whose effects carry a value or a
// flag. Steps are counted from 0.
TEST(Gestures, StepsTotalsAndEffects) {
    struct Case {
        const char* name;
        size_t steps;
        float seconds;
    } cases[] = {
        {"saut", 4, 0.69f}, {"salut", 3, 0.45f},   {"danse", 4, 0.52f},
        {"clin", 2, 0.53f}, {"culbute", 5, 1.30f},
    };
    // The loop pairs cases and gestures by position, so a different count has to stop the test
    // first.
    ASSERT_EQ(MouseDraw::GESTURES.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Gesture& g = MouseDraw::GESTURES[i];
        EXPECT_EQ(g.name, cases[i].name) << "table order";
        EXPECT_EQ(g.steps.size(), cases[i].steps) << g.name;
        EXPECT_NEAR(g.seconds(), cases[i].seconds, 1e-5f) << g.name;
        for (const GestureStep& step : g.steps) {
            // A gesture holds poses by name, and an unknown name would quietly be drawn as stand.
            EXPECT_TRUE(MouseDraw::is_pose(step.pose)) << g.name << " holds " << step.pose;
            EXPECT_FALSE(step.blink) << g.name;
        }
        // Compares addresses: the lookup must hand out the table's own entry and not a copy.
        EXPECT_EQ(MouseDraw::gesture(cases[i].name), &g);
    }
    // No near matches: one letter too many gives a null pointer, so callers with an uncertain name
    // must check before they use the result.
    EXPECT_EQ(MouseDraw::gesture("saute"), nullptr);

    const Gesture& saut = *MouseDraw::gesture("saut");
    // The third step of the jump. Some effects carry a number, read with get, and others are
    // checked only for being there, with has.
    const GestureFx& fly = saut.steps[2].effects;
    EXPECT_FLOAT_EQ(fly.get(GestureFx::TUCK), -0.44f);
    EXPECT_TRUE(fly.has(GestureFx::SPEED));
    EXPECT_TRUE(fly.has(GestureFx::FLARE_EYES));
    // The second argument is the answer for an absent effect. Here the effect is present, so 0.55
    // wins over 1.0; the first step has no effects and gives the 1.0 back.
    EXPECT_FLOAT_EQ(fly.get(GestureFx::SHADOW, 1.0f), 0.55f);
    EXPECT_FALSE(fly.has(GestureFx::WINK));
    EXPECT_FLOAT_EQ(saut.steps[0].effects.get(GestureFx::SHADOW, 1.0f), 1.0f) << "absent key";
    EXPECT_TRUE(saut.steps[0].effects.empty());
    EXPECT_EQ(saut.steps[0].sound, "squeak");
    EXPECT_EQ(saut.steps[3].sound, "land");

    const Gesture& danse = *MouseDraw::gesture("danse");
    // Steps 1 and 3 carry the note with opposite signs, so the two must not be merged into one
    // shared set of effects.
    EXPECT_FLOAT_EQ(danse.steps[1].effects.get(GestureFx::NOTE), -1.0f);
    EXPECT_FLOAT_EQ(danse.steps[3].effects.get(GestureFx::NOTE), 1.0f);
    EXPECT_FLOAT_EQ(danse.steps[3].effects.get(GestureFx::UP_PX), 6.0f);
    EXPECT_TRUE(danse.steps[3].effects.has(GestureFx::FLIP));
    const GestureStep& wink = MouseDraw::gesture("clin")->steps[1];
    EXPECT_TRUE(wink.effects.has(GestureFx::WINK));
    EXPECT_FLOAT_EQ(wink.effects.get(GestureFx::SCALE, 1.0f), 1.08f);
    const GestureStep& tumble = MouseDraw::gesture("culbute")->steps[2];
    // The tumble borrows the pose land while it is off the ground; the lift of 0.22 and the turn
    // come from the step, not from the pose.
    EXPECT_EQ(tumble.pose, "land");
    EXPECT_FLOAT_EQ(tumble.turn, -1.4f);
    EXPECT_FLOAT_EQ(tumble.dx, 0.42f);
    EXPECT_FLOAT_EQ(tumble.lift, 0.22f);
    // The names are indexed by the same constants that get and has take, so the two lists must
    // stay in the same order.
    EXPECT_EQ(MouseDraw::GESTURE_FX[GestureFx::FLARE_EYES], "flare_eyes");
    EXPECT_EQ(MouseDraw::GESTURE_FX[GestureFx::NOTE], "note");
}
