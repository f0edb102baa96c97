// The key frames of every pose and the steps of every tap gesture.
//
// A key frame lists only the channels it sets; every other channel takes its
// rest value (the carry pose: forearms level in front of the chest). Shared
// frames (named with a leading underscore) are one array used by several keys,
// so the keys that repeat them stay equal. Arms are measured on the torso,
// legs in the figure frame; a positive angle turns toward the facing side.
#include "rendering/mouse_draw.h"

namespace {

using F = PoseFrame;

// An empty key lists no channel, so the whole figure stands in the carry pose. Poses that open and
// close on it can follow one another without a jump. Those that leave it out, such as balance or
// sad, start and end in the middle of their own action.
constexpr PoseKey REST_KEY{};

// stand: a breath.
constexpr PoseValue STAND_1[] = {{F::Y, -0.006f}, {F::HEAD, -0.03f}, {F::SQ, -0.015f}};
// A digit at the end of a frame's name is its place in the key array, counted from 0, so STAND_1
// is key 1. A letter marks a frame named for its part in a back-and-forth. Inserting a key
// therefore means renumbering the digits behind it.
constexpr PoseKey STAND[] = {REST_KEY, STAND_1, REST_KEY};

// walk: two strides, the second mirroring the first.
constexpr PoseValue WALK_0[] = {{F::LEAN, 0.15f},   {F::ARM, -0.5f},   {F::ELBOW, 0.9f},
                                {F::ARM2, 0.8f},    {F::ELBOW2, 0.9f}, {F::LEG_F, 0.6f},
                                {F::KNEE_F, -0.1f}, {F::LEG2, -0.6f},  {F::KNEE2, -0.5f}};
constexpr PoseValue WALK_1[] = {
    {F::Y, -0.025f},   {F::LEAN, 0.07f},  {F::ARM, 0.1f},     {F::ELBOW, 0.9f}, {F::ARM2, 0.2f},
    {F::ELBOW2, 0.9f}, {F::LEG_F, 0.05f}, {F::KNEE_F, -0.1f}, {F::LEG2, 0.2f},  {F::KNEE2, -1.1f}};
// This is WALK_0 with the near and far limbs exchanged: ARM -0.5 and ARM2 0.8 become 0.8 and -0.5,
// and the legs and knees swap likewise. Change a number in one frame and its partner needs the
// same change, or the walk limps.
constexpr PoseValue WALK_2[] = {{F::LEAN, 0.15f},   {F::ARM, 0.8f},    {F::ELBOW, 0.9f},
                                {F::ARM2, -0.5f},   {F::ELBOW2, 0.9f}, {F::LEG_F, -0.6f},
                                {F::KNEE_F, -0.5f}, {F::LEG2, 0.6f},   {F::KNEE2, -0.1f}};
// WALK_1 with the sides exchanged in the same way: KNEE_F now takes the -1.1 that KNEE2 had. Y and
// LEAN belong to the whole body, so they stay equal in both.
constexpr PoseValue WALK_3[] = {
    {F::Y, -0.025f},   {F::LEAN, 0.07f}, {F::ARM, 0.2f},     {F::ELBOW, 0.9f}, {F::ARM2, 0.1f},
    {F::ELBOW2, 0.9f}, {F::LEG_F, 0.2f}, {F::KNEE_F, -1.1f}, {F::LEG2, 0.05f}, {F::KNEE2, -0.1f}};
// The fifth key repeats the first, so the end of the second stride meets the start of the next and
// the walk can run on without a hitch.
constexpr PoseKey WALK[] = {WALK_0, WALK_1, WALK_2, WALK_3, WALK_0};

// scratch: the far hand scratches the back of the head, eyes narrowed.
constexpr PoseValue SCRATCH_A[] = {{F::HEAD, 0.14f}, {F::ARM2, 2.9f}, {F::ELBOW2, 1.7f},
                                   {F::EYE, 0.55f},  {F::TAIL, 0.3f}, {F::REACH2, 1.1f}};
// Both scratch frames set the same six channels. A channel left out of one would not keep its last
// value but swing back to rest on every stroke.
constexpr PoseValue SCRATCH_B[] = {{F::HEAD, 0.2f}, {F::ARM2, 2.75f}, {F::ELBOW2, 1.4f},
                                   {F::EYE, 0.4f},  {F::TAIL, 0.5f},  {F::REACH2, 0.95f}};
// The two frames alternate A, B, A, B, A, so the hand enters and leaves the scratching by the same
// frame. To lengthen the scratch, add a B and an A together to keep that.
constexpr PoseKey SCRATCH[] = {REST_KEY,  SCRATCH_A, SCRATCH_B, SCRATCH_A,
                               SCRATCH_B, SCRATCH_A, REST_KEY};

// yawn: head back, mouth wide, near hand over the mouth, far arm stretched up.
constexpr PoseValue YAWN_1[] = {{F::HEAD, -0.2f}, {F::SQ, -0.04f}, {F::ARM, 0.7f},
                                {F::ELBOW, 2.2f}, {F::ARM2, 2.4f}, {F::ELBOW2, 0.4f},
                                {F::MOUTH, 0.6f}, {F::EYE, 0.35f}};
constexpr PoseValue YAWN_2[] = {{F::HEAD, -0.32f}, {F::SQ, -0.07f}, {F::ARM, 0.75f},
                                {F::ELBOW, 2.3f},  {F::ARM2, 2.8f}, {F::ELBOW2, 0.15f},
                                {F::MOUTH, 1.0f},  {F::EYE, 0.05f}};
// The yawn builds up over two keys but drops back to rest in one, so it ends faster than it begins
// if the keys are evenly spaced.
constexpr PoseKey YAWN[] = {REST_KEY, YAWN_1, YAWN_2, REST_KEY};

// stretch: both arms straight up, the body drawn out tall.
constexpr PoseValue STRETCH_1[] = {{F::HEAD, -0.18f}, {F::SQ, -0.06f},  {F::ARM, 2.2f},
                                   {F::ELBOW, 0.45f}, {F::ARM2, 2.7f},  {F::ELBOW2, 0.25f},
                                   {F::MOUTH, 0.3f},  {F::EYE, 0.4f},   {F::TAIL, 0.4f},
                                   {F::REACH, 1.3f},  {F::REACH2, 1.3f}};
// A negative SQ draws the body out tall, here -0.1 after -0.06, and both REACH channels grow with
// it from 1.3 to 1.6. ELBOW2 is written out as 0.0 because leaving it out would give the bent
// elbow of the carry pose.
constexpr PoseValue STRETCH_2[] = {{F::HEAD, -0.3f},  {F::SQ, -0.1f},   {F::ARM, 2.35f},
                                   {F::ELBOW, 0.35f}, {F::ARM2, 2.95f}, {F::ELBOW2, 0.0f},
                                   {F::MOUTH, 0.5f},  {F::EYE, 0.1f},   {F::TAIL, 0.7f},
                                   {F::REACH, 1.6f},  {F::REACH2, 1.6f}};
constexpr PoseKey STRETCH[] = {REST_KEY, STRETCH_1, STRETCH_2, REST_KEY};

// nibble: hunched over a snack held in both hands at the mouth.
constexpr PoseValue NIBBLE_A[] = {{F::LEAN, 0.12f},  {F::HEAD, 0.15f}, {F::ARM, 0.7f},
                                  {F::ELBOW, 2.2f},  {F::ARM2, 0.8f},  {F::ELBOW2, 2.1f},
                                  {F::MOUTH, 0.45f}, {F::EYE, 0.8f}};
// The chewing is in MOUTH, which closes from 0.45 to 0.1 while the head dips from 0.15 to 0.24.
// Both arms rise a little at the same time, which keeps the hands following the mouth.
constexpr PoseValue NIBBLE_B[] = {{F::LEAN, 0.18f}, {F::HEAD, 0.24f}, {F::ARM, 0.78f},
                                  {F::ELBOW, 2.3f}, {F::ARM2, 0.86f}, {F::ELBOW2, 2.2f},
                                  {F::MOUTH, 0.1f}, {F::EYE, 0.6f}};
// Three open mouths with two bites between them. The crumbs are not part of the frames; they are
// named in the pose's entry in POSES.
constexpr PoseKey NIBBLE[] = {REST_KEY, NIBBLE_A, NIBBLE_B, NIBBLE_A, NIBBLE_B, NIBBLE_A, REST_KEY};

// wave: the near arm raised, the forearm swinging over the head.
constexpr PoseValue WAVE_A[] = {{F::HEAD, -0.1f}, {F::ARM, 1.95f}, {F::ELBOW, 0.45f},
                                {F::MOUTH, 0.4f}, {F::TAIL, 0.6f}, {F::REACH, 1.2f}};
// ARM stays at 1.95 in both wave frames, so the upper arm is still and the elbow alone swings the
// forearm, between 0.45 and 1.05. Changing ARM in one frame would make the whole arm wave.
constexpr PoseValue WAVE_B[] = {{F::HEAD, -0.04f}, {F::ARM, 1.95f}, {F::ELBOW, 1.05f},
                                {F::MOUTH, 0.3f},  {F::TAIL, 0.9f}, {F::REACH, 1.1f}};
constexpr PoseKey WAVE[] = {REST_KEY, WAVE_A, WAVE_B, WAVE_A, WAVE_B, WAVE_A, REST_KEY};

// tap_foot: fists on the hips, the near foot tapping, eyes narrowed.
constexpr PoseValue TAP_A[] = {{F::HEAD, -0.06f}, {F::ARM, -0.85f},  {F::ELBOW, 1.75f},
                               {F::ARM2, -0.75f}, {F::ELBOW2, 1.7f}, {F::LEG_F, 0.32f},
                               {F::EYE, 0.7f}};
// The arms repeat TAP_A exactly, so the fists stay on the hips while LEG_F drops from 0.32 to
// 0.06. No knee is listed in either frame, so the tap comes from the whole leg turning.
constexpr PoseValue TAP_B[] = {{F::HEAD, 0.02f},  {F::ARM, -0.85f},  {F::ELBOW, 1.75f},
                               {F::ARM2, -0.75f}, {F::ELBOW2, 1.7f}, {F::LEG_F, 0.06f},
                               {F::EYE, 0.65f}};
constexpr PoseKey TAP_FOOT[] = {REST_KEY, TAP_A, TAP_B, TAP_A, TAP_B, TAP_A, REST_KEY};

// think: chin in the near hand, the far arm across the waist, gaze up.
constexpr PoseValue THINK_A[] = {{F::HEAD, -0.12f}, {F::ARM, 0.75f},    {F::ELBOW, 2.35f},
                                 {F::ARM2, 0.45f},  {F::ELBOW2, 1.45f}, {F::EYE, 0.7f}};
// The pondering is a small shift: the head tips back from -0.12 to -0.24 and the eyes open from
// 0.7 to 0.95. The arm angles move by only 0.05, so the chin does not leave the hand.
constexpr PoseValue THINK_B[] = {{F::HEAD, -0.24f}, {F::ARM, 0.8f},    {F::ELBOW, 2.4f},
                                 {F::ARM2, 0.5f},   {F::ELBOW2, 1.4f}, {F::EYE, 0.95f}};
// THINK_A stands on both sides of THINK_B, so the look upward comes and goes by the same path.
constexpr PoseKey THINK[] = {REST_KEY, THINK_A, THINK_B, THINK_A, REST_KEY};

// look_up: leaning back, the near hand shading the eyes.
constexpr PoseValue LOOK_UP_1[] = {{F::LEAN, -0.15f}, {F::HEAD, -0.4f}, {F::ARM, 1.6f},
                                   {F::ELBOW, 1.5f},  {F::EYE, 1.15f},  {F::TAIL, 0.3f}};
// The arms are measured on the torso, so a deeper LEAN also carries the shading hand back. ARM and
// ELBOW are adjusted along with it; alter LEAN or HEAD alone and the hand may no longer sit at the
// eyes.
constexpr PoseValue LOOK_UP_2[] = {{F::LEAN, -0.22f}, {F::HEAD, -0.6f}, {F::ARM, 1.7f},
                                   {F::ELBOW, 1.45f}, {F::EYE, 1.25f},  {F::TAIL, 0.5f}};
constexpr PoseKey LOOK_UP[] = {REST_KEY, LOOK_UP_1, LOOK_UP_2, REST_KEY};

// poke: the near hand drawn back, then a jab with it.
constexpr PoseValue POKE_1[] = {{F::X, -0.03f},  {F::LEAN, -0.06f}, {F::HEAD, 0.05f},
                                {F::ARM, -0.3f}, {F::ELBOW, 1.9f},  {F::EYE, 1.1f},
                                {F::TAIL, 0.2f}};
// The jab reverses the wind-up of POKE_1: X goes from -0.03 to 0.08, LEAN from -0.06 to 0.2 and
// ARM from -0.3 to 1.75, while the elbow opens from 1.9 to almost straight at 0.05. The contrast
// between the two frames gives the poke its snap.
constexpr PoseValue POKE_2[] = {{F::X, 0.08f},   {F::LEAN, 0.2f},   {F::HEAD, 0.1f},
                                {F::ARM, 1.75f}, {F::ELBOW, 0.05f}, {F::EYE, 1.2f},
                                {F::TAIL, 0.45f}};
constexpr PoseKey POKE[] = {REST_KEY, POKE_1, POKE_2, REST_KEY};

// balance: on one leg, arms flung out front and back, teetering.
constexpr PoseValue BALANCE_0[] = {
    {F::LEAN, 0.2f},  {F::ARM, 1.9f},    {F::ELBOW, 0.3f}, {F::ARM2, -1.6f}, {F::ELBOW2, -0.3f},
    {F::LEG_F, 0.5f}, {F::LEG2, -0.05f}, {F::MOUTH, 0.3f}, {F::EYE, 1.25f},  {F::TAIL, 0.8f}};
// The lean flips from 0.2 to -0.2 and the tail swings against it. Legs are set in the figure frame
// and do not follow the torso, so the standing leg LEG2 needs its own small shift, -0.05 to 0.08,
// to show the wobble.
constexpr PoseValue BALANCE_1[] = {
    {F::LEAN, -0.2f}, {F::ARM, 1.5f},   {F::ELBOW, 0.4f}, {F::ARM2, -2.0f}, {F::ELBOW2, -0.1f},
    {F::LEG_F, 0.7f}, {F::LEG2, 0.08f}, {F::MOUTH, 0.5f}, {F::EYE, 1.3f},   {F::TAIL, -0.4f}};
// With no rest key the mouse is off balance from the first moment to the last, and the equal ends
// let the teetering repeat smoothly.
constexpr PoseKey BALANCE[] = {BALANCE_0, BALANCE_1, BALANCE_0};

// stumble: the near foot caught behind, the body pitching forward, arms out.
constexpr PoseValue STUMBLE_1[] = {{F::X, 0.05f},     {F::LEAN, 0.35f},   {F::ARM, 1.9f},
                                   {F::ELBOW, 0.3f},  {F::ARM2, 1.4f},    {F::ELBOW2, 0.5f},
                                   {F::LEG_F, -0.3f}, {F::KNEE_F, -0.6f}, {F::LEG2, 0.4f},
                                   {F::KNEE2, -0.2f}, {F::MOUTH, 0.6f},   {F::EYE, 1.4f}};
// The legs trade places: LEG_F goes from -0.3 to 0.5 and LEG2 from 0.4 to -0.4, so the caught foot
// shoots forward as the body pitches further. The far arm is thrown from front to back in the same
// beat.
constexpr PoseValue STUMBLE_2[] = {{F::X, 0.09f},     {F::LEAN, 0.5f},    {F::ARM, 2.3f},
                                   {F::ELBOW, 0.2f},  {F::ARM2, -0.8f},   {F::ELBOW2, -0.4f},
                                   {F::LEG_F, 0.5f},  {F::KNEE_F, -0.3f}, {F::LEG2, -0.4f},
                                   {F::KNEE2, -0.9f}, {F::MOUTH, 0.8f},   {F::EYE, 1.45f}};
constexpr PoseKey STUMBLE[] = {REST_KEY, STUMBLE_1, STUMBLE_2, REST_KEY};

// fall: arms flailing above the head, legs kicking, eyes wide.
constexpr PoseValue FALL_0[] = {
    {F::LEAN, -0.1f}, {F::ARM, 2.2f},     {F::ELBOW, 0.5f}, {F::ARM2, -2.2f},  {F::ELBOW2, -0.5f},
    {F::LEG_F, 0.4f}, {F::KNEE_F, -0.7f}, {F::LEG2, -0.2f}, {F::KNEE2, -0.9f}, {F::MOUTH, 0.7f},
    {F::EYE, 1.3f},   {F::TAIL, 1.0f},    {F::REACH, 1.3f}, {F::REACH2, 1.3f}};
// The far arm has negative angles, so it goes up behind the body while the near arm goes up in
// front. Neither fall frame sets X or Y: the keys show the flailing, and the drop itself has to
// come from whoever draws the pose.
constexpr PoseValue FALL_1[] = {
    {F::LEAN, 0.05f}, {F::ARM, 2.6f},     {F::ELBOW, -0.2f}, {F::ARM2, -2.75f}, {F::ELBOW2, 0.2f},
    {F::LEG_F, 0.2f}, {F::KNEE_F, -1.0f}, {F::LEG2, 0.3f},   {F::KNEE2, -0.5f}, {F::MOUTH, 0.9f},
    {F::EYE, 1.5f},   {F::TAIL, 1.2f},    {F::REACH, 1.5f},  {F::REACH2, 1.5f}};
constexpr PoseKey FALL[] = {FALL_0, FALL_1, FALL_0};

// climb: reaching up, pulling, then the far knee hauled over the edge.
constexpr PoseValue CLIMB_0[] = {
    {F::Y, -0.05f},     {F::LEAN, 0.2f},  {F::SQ, -0.05f},    {F::ARM, 2.45f},
    {F::ELBOW, 0.3f},   {F::ARM2, 2.3f},  {F::ELBOW2, 0.45f}, {F::LEG_F, 0.9f},
    {F::KNEE_F, -1.2f}, {F::LEG2, -0.1f}, {F::KNEE2, -0.3f},  {F::MOUTH, 0.2f},
    {F::EYE, 1.1f},     {F::TAIL, 0.5f},  {F::REACH, 1.4f},   {F::REACH2, 1.3f}};
// The pull: Y climbs from -0.05 to -0.15 while both elbows bend, from 0.3 to 1.1 and from 0.45 to
// 1.2, and the REACH values shrink. The near knee is at its highest here, with LEG_F at 1.4.
constexpr PoseValue CLIMB_1[] = {
    {F::Y, -0.15f},     {F::LEAN, 0.35f}, {F::SQ, 0.04f},    {F::ARM, 1.9f},
    {F::ELBOW, 1.1f},   {F::ARM2, 1.8f},  {F::ELBOW2, 1.2f}, {F::LEG_F, 1.4f},
    {F::KNEE_F, -1.6f}, {F::LEG2, 0.2f},  {F::KNEE2, -1.0f}, {F::MOUTH, 0.5f},
    {F::EYE, 0.9f},     {F::TAIL, 0.3f},  {F::REACH, 1.1f},  {F::REACH2, 1.0f}};
// Now the far leg comes up, LEG2 going from 0.2 to 1.1, while the near one falls back to 0.6. Y
// ends at -0.24, the top of the climb.
constexpr PoseValue CLIMB_2[] = {
    {F::Y, -0.24f},     {F::LEAN, 0.3f}, {F::SQ, 0.08f},    {F::ARM, 1.4f},
    {F::ELBOW, 0.9f},   {F::ARM2, 1.2f}, {F::ELBOW2, 1.0f}, {F::LEG_F, 0.6f},
    {F::KNEE_F, -1.4f}, {F::LEG2, 1.1f}, {F::KNEE2, -1.8f}, {F::MOUTH, 0.3f},
    {F::EYE, 1.0f},     {F::TAIL, 0.1f}, {F::REACH, 0.9f},  {F::REACH2, 0.9f}};
// These keys run one way and do not close. Starting over from the last key would drop the body
// from Y -0.24 to -0.05 in one go, so a repeated climb shows a jump unless the figure is moved up
// to match.
constexpr PoseKey CLIMB[] = {CLIMB_0, CLIMB_1, CLIMB_2};

// land: the squash of the impact, then the rebound with the arms thrown out.
constexpr PoseValue LAND_1[] = {
    {F::SQ, 0.36f},    {F::ARM, 1.5f},     {F::ELBOW, 0.2f},  {F::ARM2, -1.4f},  {F::ELBOW2, -0.2f},
    {F::LEG_F, 0.45f}, {F::KNEE_F, -0.9f}, {F::LEG2, -0.45f}, {F::KNEE2, -0.2f}, {F::EYE, 0.4f}};
// The rebound turns the squash of 0.36 into a stretch of -0.12, the two extremes of SQ in this
// table. No leg is listed, so the splayed legs of LAND_1 return to rest as the body springs up.
constexpr PoseValue LAND_2[] = {{F::Y, -0.06f},   {F::SQ, -0.12f},  {F::ARM, 2.0f},
                                {F::ELBOW, 0.2f}, {F::ARM2, -2.0f}, {F::ELBOW2, -0.2f},
                                {F::MOUTH, 0.3f}, {F::EYE, 1.2f}};
// The squash is key 1 of four. The steps of SAUT and CULBUTE also use this pose.
constexpr PoseKey LAND[] = {REST_KEY, LAND_1, LAND_2, REST_KEY};

// dizzy: swaying from side to side, arms hanging loose, eyes half shut.
constexpr PoseValue DIZZY_0[] = {{F::LEAN, 0.18f},  {F::HEAD, 0.35f}, {F::ARM, 0.1f},
                                 {F::ELBOW, 0.3f},  {F::ARM2, -0.1f}, {F::ELBOW2, 0.2f},
                                 {F::MOUTH, 0.35f}, {F::EYE, 0.5f}};
// Torso and head lean the same way in each frame, 0.18 with 0.35 and then -0.16 with -0.3, so the
// whole upper body rolls. The two sides are deliberately not exact mirrors in the numbers, nor are
// the loose arms.
constexpr PoseValue DIZZY_1[] = {{F::LEAN, -0.16f}, {F::HEAD, -0.3f}, {F::ARM, -0.15f},
                                 {F::ELBOW, 0.2f},  {F::ARM2, 0.2f},  {F::ELBOW2, 0.35f},
                                 {F::MOUTH, 0.2f},  {F::EYE, 0.4f}};
constexpr PoseKey DIZZY[] = {DIZZY_0, DIZZY_1, DIZZY_0};

// bump: the head knocks into something, the body recoils, a hand rubs the brow.
constexpr PoseValue BUMP_1[] = {{F::X, -0.06f}, {F::LEAN, -0.2f}, {F::HEAD, -0.3f}, {F::SQ, 0.12f},
                                {F::ARM, 1.2f}, {F::ELBOW, 1.6f}, {F::MOUTH, 0.5f}, {F::EYE, 0.1f}};
// The recoil goes on after the knock: X slides from -0.06 to -0.09, the squash of 0.12 turns into
// -0.05, and the eyes, shut at 0.1 on impact, fly open to 1.3.
constexpr PoseValue BUMP_2[] = {{F::X, -0.09f},   {F::LEAN, -0.3f}, {F::HEAD, -0.35f},
                                {F::SQ, -0.05f},  {F::ARM, 1.9f},   {F::ELBOW, 1.8f},
                                {F::MOUTH, 0.6f}, {F::EYE, 1.3f}};
// Recovery: X, LEAN and the eyes are on their way back to rest, but ARM goes on rising to 2.2, so
// the hand is still on the brow when the head comes forward.
constexpr PoseValue BUMP_3[] = {{F::X, -0.04f}, {F::LEAN, -0.1f}, {F::HEAD, 0.1f},  {F::SQ, 0.03f},
                                {F::ARM, 2.2f}, {F::ELBOW, 1.7f}, {F::MOUTH, 0.3f}, {F::EYE, 0.6f}};
constexpr PoseKey BUMP[] = {REST_KEY, BUMP_1, BUMP_2, BUMP_3, REST_KEY};

// shrug: shoulders up, forearms out to both sides, palms up.
constexpr PoseValue SHRUG_1[] = {{F::Y, -0.02f},     {F::HEAD, -0.12f}, {F::SQ, -0.04f},
                                 {F::ARM, -0.25f},   {F::ELBOW, 2.0f},  {F::ARM2, -0.1f},
                                 {F::ELBOW2, -1.3f}, {F::MOUTH, 0.15f}};
// The elbows have opposite signs, 2.2 and -1.5, which sends one forearm forward and the other
// back. With equal signs both hands would go to the same side.
constexpr PoseValue SHRUG_2[] = {{F::Y, -0.03f},     {F::HEAD, -0.18f}, {F::SQ, -0.05f},
                                 {F::ARM, -0.3f},    {F::ELBOW, 2.2f},  {F::ARM2, -0.2f},
                                 {F::ELBOW2, -1.5f}, {F::MOUTH, 0.25f}};
constexpr PoseKey SHRUG[] = {REST_KEY, SHRUG_1, SHRUG_2, REST_KEY};

// cheer: a crouch with the fists pumped, then a jump with both arms flung up, laughing.
constexpr PoseValue CHEER_0[] = {
    {F::Y, 0.04f},     {F::SQ, 0.08f},    {F::ARM, 1.7f},     {F::ELBOW, 1.2f}, {F::ARM2, 1.5f},
    {F::ELBOW2, 1.3f}, {F::LEG_F, 0.25f}, {F::KNEE_F, -0.5f}, {F::LEG2, -0.1f}, {F::KNEE2, -0.45f},
    {F::MOUTH, 0.7f},  {F::EYE, 1.1f},    {F::TAIL, 0.6f},    {F::REACH, 1.2f}, {F::REACH2, 1.2f}};
// The jump has Y at -0.2 and the crouch before it has 0.04, so a negative Y is up. The same
// reading fits SQ: 0.08 pressed down in the crouch, -0.1 drawn out in the air.
constexpr PoseValue CHEER_1[] = {
    {F::Y, -0.2f},     {F::SQ, -0.1f},   {F::ARM, 2.25f},    {F::ELBOW, 0.15f}, {F::ARM2, 2.8f},
    {F::ELBOW2, 0.1f}, {F::LEG_F, 0.3f}, {F::KNEE_F, -0.9f}, {F::LEG2, -0.3f},  {F::KNEE2, -0.8f},
    {F::MOUTH, 1.0f},  {F::EYE, 1.25f},  {F::TAIL, 1.2f},    {F::REACH, 1.6f},  {F::REACH2, 1.6f}};
// The cheer starts and ends in the crouch, so in a repeat each jump takes off from the landing of
// the one before.
constexpr PoseKey CHEER[] = {CHEER_0, CHEER_1, CHEER_0};

// dance: one hand pointing up and the other on the hip, then the other way round, the hips
// swinging and a knee lifted in between.
constexpr PoseValue DANCE_0[] = {
    {F::Y, 0.02f},     {F::X, -0.03f},     {F::LEAN, -0.12f}, {F::HEAD, -0.15f},
    {F::ARM, 2.3f},    {F::ELBOW, 0.1f},   {F::ARM2, -0.8f},  {F::ELBOW2, 1.8f},
    {F::LEG_F, 0.35f}, {F::KNEE_F, -0.4f}, {F::LEG2, -0.15f}, {F::KNEE2, -0.1f},
    {F::MOUTH, 0.7f},  {F::TAIL, 0.8f},    {F::REACH, 1.4f},  {F::REACH2, 1.0f}};
// The crossing point of the dance: X is written as 0.0 as the hips pass the middle, the body rises
// to Y -0.04 and the far knee is lifted, with KNEE2 at -0.9.
constexpr PoseValue DANCE_1[] = {
    {F::Y, -0.04f},   {F::X, 0.0f},       {F::LEAN, 0.05f}, {F::HEAD, 0.1f},
    {F::ARM, 1.2f},   {F::ELBOW, 1.4f},   {F::ARM2, 1.5f},  {F::ELBOW2, 1.0f},
    {F::LEG_F, 0.0f}, {F::KNEE_F, -0.3f}, {F::LEG2, 0.25f}, {F::KNEE2, -0.9f},
    {F::MOUTH, 0.9f}, {F::TAIL, -0.3f},   {F::REACH, 1.1f}, {F::REACH2, 1.2f}};
// DANCE_0 seen the other way round: X, LEAN and HEAD change sign, and the near and far legs and
// REACH values are exchanged. The raised arm, 2.3 with an elbow of 0.1, moves to the far side.
// TAIL and MOUTH stay the same.
constexpr PoseValue DANCE_2[] = {
    {F::Y, 0.02f},      {F::X, 0.03f},      {F::LEAN, 0.12f}, {F::HEAD, 0.15f},
    {F::ARM, -0.85f},   {F::ELBOW, 1.8f},   {F::ARM2, 2.3f},  {F::ELBOW2, 0.1f},
    {F::LEG_F, -0.15f}, {F::KNEE_F, -0.1f}, {F::LEG2, 0.35f}, {F::KNEE2, -0.4f},
    {F::MOUTH, 0.7f},   {F::TAIL, 0.8f},    {F::REACH, 1.0f}, {F::REACH2, 1.4f}};
// The counterpart of DANCE_1: LEAN and HEAD change sign and the limbs swap sides, so the lifted
// knee is now the near one. Keep the pair in step when tuning either.
constexpr PoseValue DANCE_3[] = {
    {F::Y, -0.04f},    {F::X, 0.0f},       {F::LEAN, -0.05f}, {F::HEAD, -0.1f},
    {F::ARM, 1.5f},    {F::ELBOW, 1.0f},   {F::ARM2, 1.2f},   {F::ELBOW2, 1.4f},
    {F::LEG_F, 0.25f}, {F::KNEE_F, -0.9f}, {F::LEG2, 0.0f},   {F::KNEE2, -0.3f},
    {F::MOUTH, 0.9f},  {F::TAIL, -0.3f},   {F::REACH, 1.2f},  {F::REACH2, 1.1f}};
constexpr PoseKey DANCE[] = {DANCE_0, DANCE_1, DANCE_2, DANCE_3, DANCE_0};

// flex: both arms raised and bent, fists up, chest puffed out.
constexpr PoseValue FLEX_1[] = {{F::HEAD, -0.1f}, {F::SQ, 0.03f},   {F::ARM, 1.3f},
                                {F::ELBOW, 1.2f}, {F::ARM2, -1.2f}, {F::ELBOW2, -1.2f},
                                {F::MOUTH, 0.3f}, {F::REACH, 0.9f}, {F::REACH2, 0.9f}};
// The far arm and elbow are negative so that it bends up behind the body while the near one bends
// up in front. As the elbows close further, from 1.2 to 1.5 on the near side, REACH shrinks from
// 0.9 to 0.8.
constexpr PoseValue FLEX_2[] = {{F::HEAD, -0.2f}, {F::SQ, 0.06f},    {F::ARM, 1.6f},
                                {F::ELBOW, 1.5f}, {F::ARM2, -1.55f}, {F::ELBOW2, -1.45f},
                                {F::MOUTH, 0.6f}, {F::REACH, 0.8f},  {F::REACH2, 0.8f}};
// There is no closing rest key: the pose finishes on the full flex, to be held there. Played again
// from the start it would snap back to the carry pose.
constexpr PoseKey FLEX[] = {REST_KEY, FLEX_1, FLEX_2};

// point: the near arm straight out ahead.
constexpr PoseValue POINT_1[] = {
    {F::HEAD, -0.05f}, {F::ARM, 1.5f}, {F::ELBOW, 0.1f}, {F::MOUTH, 0.2f}};
// The arm overshoots, rising from 1.5 to 1.75 while the elbow goes slightly past straight, from
// 0.1 to -0.1.
constexpr PoseValue POINT_2[] = {
    {F::HEAD, -0.1f}, {F::ARM, 1.75f}, {F::ELBOW, -0.1f}, {F::MOUTH, 0.45f}};
constexpr PoseKey POINT[] = {REST_KEY, POINT_1, POINT_2, REST_KEY};

// sad: slumped, head hanging, arms limp.
constexpr PoseValue SAD_0[] = {{F::LEAN, 0.15f},  {F::HEAD, 0.45f}, {F::ARM, -0.05f},
                               {F::ELBOW, 0.15f}, {F::ARM2, 0.05f}, {F::ELBOW2, 0.1f},
                               {F::EYE, 0.45f},   {F::TAIL, -0.4f}};
// Only a little deeper than SAD_0, by 0.05 in LEAN and 0.1 in HEAD, so the movement reads as a
// slow sigh. The arms need explicit values near zero, as leaving them out would lift the forearms
// into the carry pose.
constexpr PoseValue SAD_1[] = {{F::LEAN, 0.2f},  {F::HEAD, 0.55f}, {F::ARM, 0.0f},
                               {F::ELBOW, 0.1f}, {F::ARM2, 0.1f},  {F::ELBOW2, 0.05f},
                               {F::EYE, 0.35f},  {F::TAIL, -0.5f}};
constexpr PoseKey SAD[] = {SAD_0, SAD_1, SAD_0};

// cry: sobbing, head down, the near hand wiping the eyes.
constexpr PoseValue CRY_0[] = {
    {F::Y, 0.02f},   {F::LEAN, 0.18f},  {F::HEAD, 0.4f},  {F::ARM, 0.55f}, {F::ELBOW, 2.3f},
    {F::ARM2, 0.1f}, {F::ELBOW2, 0.2f}, {F::MOUTH, 0.5f}, {F::EYE, 0.1f},  {F::TAIL, -0.3f}};
// Each sob sinks the body from 0.02 to 0.04 and drops the head from 0.4 to 0.58, while the near
// elbow shifts from 2.3 to 2.1 for the wiping hand. The tears are named in the pose's entry in
// POSES.
constexpr PoseValue CRY_1[] = {
    {F::Y, 0.04f},    {F::LEAN, 0.24f},  {F::HEAD, 0.58f}, {F::ARM, 0.45f}, {F::ELBOW, 2.1f},
    {F::ARM2, 0.15f}, {F::ELBOW2, 0.1f}, {F::MOUTH, 0.7f}, {F::EYE, 0.05f}, {F::TAIL, -0.5f}};
constexpr PoseKey CRY[] = {CRY_0, CRY_1, CRY_0};

// scared: cowering back, shrunk, hands up before the face, eyes wide.
constexpr PoseValue SCARED_0[] = {
    {F::X, -0.06f},  {F::LEAN, -0.25f}, {F::SQ, 0.08f},   {F::ARM, 1.3f}, {F::ELBOW, 1.9f},
    {F::ARM2, 1.2f}, {F::ELBOW2, 2.0f}, {F::MOUTH, 0.6f}, {F::EYE, 1.4f}, {F::TAIL, 1.0f}};
// The differences from SCARED_0 are tiny, 0.05 on the upper arms and 0.1 on the elbows, so
// alternating the two frames makes a tremble and not a gesture.
constexpr PoseValue SCARED_1[] = {
    {F::X, -0.08f},   {F::LEAN, -0.2f},  {F::SQ, 0.1f},    {F::ARM, 1.35f}, {F::ELBOW, 2.0f},
    {F::ARM2, 1.25f}, {F::ELBOW2, 2.1f}, {F::MOUTH, 0.8f}, {F::EYE, 1.5f},  {F::TAIL, 1.1f}};
constexpr PoseKey SCARED[] = {SCARED_0, SCARED_1, SCARED_0};

// umbrella: raised and opened, then held over the head, swaying.
constexpr PoseValue UMBRELLA_0[] = {{F::ARM, 1.8f},    {F::ELBOW, 0.8f}, {F::ARM2, 1.6f},
                                    {F::ELBOW2, 0.9f}, {F::OPEN, 0.3f},  {F::REACH, 1.1f}};
// OPEN goes from 0.3 in the first key to 1.0 here. Like any channel it is not carried over, so
// UMBRELLA_B has to state 1.0 again or the umbrella would leave its open state in mid-sway.
constexpr PoseValue UMBRELLA_A[] = {
    {F::LEAN, -0.05f}, {F::ARM, 2.4f},     {F::ELBOW, 0.7f},  {F::ARM2, 0.9f},    {F::ELBOW2, 1.0f},
    {F::LEG_F, 0.1f},  {F::KNEE_F, -0.1f}, {F::LEG2, -0.05f}, {F::KNEE2, -0.05f}, {F::MOUTH, 0.2f},
    {F::EYE, 1.0f},    {F::OPEN, 1.0f},    {F::REACH, 1.3f},  {F::REACH2, 1.0f}};
constexpr PoseValue UMBRELLA_B[] = {{F::LEAN, 0.05f},    {F::ARM, 2.5f},    {F::ELBOW, 0.6f},
                                    {F::ARM2, 1.0f},     {F::ELBOW2, 1.1f}, {F::LEG_F, -0.05f},
                                    {F::KNEE_F, -0.15f}, {F::LEG2, 0.1f},   {F::KNEE2, -0.1f},
                                    {F::MOUTH, 0.3f},    {F::EYE, 0.8f},    {F::OPEN, 1.0f},
                                    {F::REACH, 1.25f},   {F::REACH2, 0.95f}};
// The opening key occurs once and the pose ends on a sway frame, not where it began. Repeating the
// whole array would take the umbrella from 1.0 back to 0.3 each time round.
constexpr PoseKey UMBRELLA[] = {UMBRELLA_0, UMBRELLA_A, UMBRELLA_B, UMBRELLA_A, UMBRELLA_B};

// sit: down onto the floor carton, a sip from the mug, and up again.
constexpr PoseValue SIT_1[] = {{F::X, 0.26f},    {F::Y, -0.05f},     {F::LEAN, 0.1f},
                               {F::LEG_F, 0.5f}, {F::KNEE_F, -0.4f}, {F::LEG2, -0.2f},
                               {F::KNEE2, -0.7f}};
// Seated: LEG_F at 1.57 is about a quarter turn in radians, which puts the near thigh level. X, Y
// and both thigh angles are the same in SIT_A, SIT_B and SIT_C, because any difference would make
// the mouse slide on its seat.
constexpr PoseValue SIT_A[] = {{F::X, 0.48f},    {F::Y, -0.04f},    {F::LEAN, -0.05f},
                               {F::HEAD, 0.05f}, {F::LEG_F, 1.57f}, {F::KNEE_F, -1.45f},
                               {F::LEG2, 1.5f},  {F::KNEE2, -1.7f}};
constexpr PoseValue SIT_B[] = {{F::X, 0.48f},     {F::Y, -0.04f},    {F::LEAN, -0.06f},
                               {F::HEAD, -0.05f}, {F::LEG_F, 1.57f}, {F::KNEE_F, -1.25f},
                               {F::LEG2, 1.5f},   {F::KNEE2, -1.9f}};
constexpr PoseValue SIT_C[] = {{F::X, 0.48f},    {F::Y, -0.04f},    {F::LEAN, -0.04f},
                               {F::HEAD, 0.08f}, {F::LEG_F, 1.57f}, {F::KNEE_F, -1.85f},
                               {F::LEG2, 1.5f},  {F::KNEE2, -1.3f}};
// The way back up passes X 0.26, roughly halfway between the seat at 0.48 and rest at the start,
// as SIT_1 does on the way down. The leg angles differ a little, so getting up is not the sitting
// down played backward.
constexpr PoseValue SIT_8[] = {{F::X, 0.26f},    {F::Y, -0.05f},     {F::LEAN, 0.08f},
                               {F::LEG_F, 0.4f}, {F::KNEE_F, -0.5f}, {F::LEG2, -0.3f},
                               {F::KNEE2, -0.6f}};
// No seated key sets an arm, so the arms stay in the carry pose throughout. The mug is named in
// the pose's entry in POSES.
constexpr PoseKey SIT[] = {REST_KEY, SIT_1, SIT_A, SIT_B, SIT_C,
                           SIT_B,    SIT_C, SIT_A, SIT_8, REST_KEY};

// toss: the carton thrown up from a crouch and caught again.
constexpr PoseValue TOSS_1[] = {{F::Y, 0.03f},     {F::SQ, 0.08f},      {F::ARM, 2.75f},
                                {F::ELBOW, 0.25f}, {F::ARM2, 2.85f},    {F::ELBOW2, 0.2f},
                                {F::LEG_F, 0.25f}, {F::KNEE_F, -0.55f}, {F::LEG2, -0.25f},
                                {F::KNEE2, -0.55f}};
// The throw: the crouch of TOSS_1 turns into a stretch, SQ going from 0.08 to -0.06, and the
// unlisted legs straighten to rest.
constexpr PoseValue TOSS_2[] = {{F::Y, -0.04f},    {F::HEAD, -0.15f}, {F::SQ, -0.06f},
                                {F::ARM, 2.9f},    {F::ELBOW, 0.1f},  {F::ARM2, 3.0f},
                                {F::ELBOW2, 0.05f}};
constexpr PoseValue TOSS_3[] = {
    {F::HEAD, -0.3f}, {F::ARM, 2.8f}, {F::ELBOW, 0.2f}, {F::ARM2, 2.9f}, {F::ELBOW2, 0.15f}};
// During the flight the arms are identical in TOSS_3, TOSS_4 and TOSS_5 and wait for the catch.
// Only the gaze follows the carton, HEAD going -0.3, -0.35, -0.25, with a slight lean back at the
// top.
constexpr PoseValue TOSS_4[] = {{F::LEAN, -0.05f}, {F::HEAD, -0.35f}, {F::ARM, 2.8f},
                                {F::ELBOW, 0.2f},  {F::ARM2, 2.9f},   {F::ELBOW2, 0.15f}};
constexpr PoseValue TOSS_5[] = {
    {F::HEAD, -0.25f}, {F::ARM, 2.8f}, {F::ELBOW, 0.2f}, {F::ARM2, 2.9f}, {F::ELBOW2, 0.15f}};
// The catch: arms and knees give way under the weight, ELBOW going from 0.2 to 0.45 and SQ to 0.1.
constexpr PoseValue TOSS_6[] = {{F::Y, 0.02f},     {F::HEAD, -0.05f}, {F::SQ, 0.1f},
                                {F::ARM, 2.6f},    {F::ELBOW, 0.45f}, {F::ARM2, 2.7f},
                                {F::ELBOW2, 0.4f}, {F::LEG_F, 0.2f},  {F::KNEE_F, -0.4f},
                                {F::LEG2, -0.2f},  {F::KNEE2, -0.4f}};
constexpr PoseValue TOSS_7[] = {
    {F::SQ, -0.02f}, {F::ARM, 2.75f}, {F::ELBOW, 0.25f}, {F::ARM2, 2.85f}, {F::ELBOW2, 0.2f}};
// The keys move the mouse alone; no channel here holds the height of the carton. Whatever draws it
// must time its flight to the throw in key 2 and the catch in key 6.
constexpr PoseKey TOSS[] = {REST_KEY, TOSS_1, TOSS_2, TOSS_3,  TOSS_4,
                            TOSS_5,   TOSS_6, TOSS_7, REST_KEY};

// nap: slumping down onto the heels, asleep, and waking with a start.
constexpr PoseValue NAP_1[] = {{F::Y, 0.12f},     {F::LEAN, 0.15f},   {F::SQ, 0.02f},
                               {F::LEG_F, 1.2f},  {F::KNEE_F, -1.6f}, {F::LEG2, 1.1f},
                               {F::KNEE2, -1.7f}, {F::EYE, 0.6f}};
// The seat on the heels is set by Y 0.24 and the four leg angles, which NAP_A and NAP_B repeat
// unchanged. If one of them drifts, the sleeper slides about while breathing.
constexpr PoseValue NAP_2[] = {{F::Y, 0.24f},      {F::LEAN, 0.45f},   {F::HEAD, 0.1f},
                               {F::LEG_F, 2.0f},   {F::KNEE_F, -1.9f}, {F::LEG2, 1.9f},
                               {F::KNEE2, -1.95f}, {F::EYE, 0.0f}};
constexpr PoseValue NAP_A[] = {{F::Y, 0.24f},    {F::LEAN, 0.64f},   {F::HEAD, 0.2f},
                               {F::SQ, -0.015f}, {F::LEG_F, 2.0f},   {F::KNEE_F, -1.9f},
                               {F::LEG2, 1.9f},  {F::KNEE2, -1.95f}, {F::EYE, 0.0f}};
// Breathing is the change of SQ between -0.015 and 0.02, with the head sinking from 0.2 to 0.25.
// EYE is given as 0.0 in every sleeping frame, since a frame without it would use the rest value
// and not keep the eyes shut.
constexpr PoseValue NAP_B[] = {{F::Y, 0.24f},   {F::LEAN, 0.62f},   {F::HEAD, 0.25f},
                               {F::SQ, 0.02f},  {F::LEG_F, 2.0f},   {F::KNEE_F, -1.9f},
                               {F::LEG2, 1.9f}, {F::KNEE2, -1.95f}, {F::EYE, 0.0f}};
constexpr PoseValue NAP_7[] = {{F::Y, 0.2f},    {F::LEAN, 0.1f},   {F::HEAD, -0.2f},
                               {F::SQ, -0.05f}, {F::LEG_F, 1.6f},  {F::KNEE_F, -1.7f},
                               {F::LEG2, 1.5f}, {F::KNEE2, -1.8f}, {F::EYE, 1.3f}};
constexpr PoseKey NAP[] = {REST_KEY, NAP_1, NAP_2, NAP_A, NAP_B, NAP_A, NAP_B, NAP_7, REST_KEY};

// Hall poses: each breathes in on its middle key (lower, taller, the head back).
constexpr PoseValue FOLDED[] = {{F::LEAN, -0.04f}, {F::HEAD, -0.1f}};
// The breath shared by the hall poses: Y -0.008, SQ -0.02 and HEAD 0.03 further back than in the
// still frame, here -0.1 to -0.13. All other channels must be repeated, or they would fall to rest
// at each breath.
constexpr PoseValue FOLDED_IN[] = {
    {F::Y, -0.008f}, {F::SQ, -0.02f}, {F::LEAN, -0.04f}, {F::HEAD, -0.13f}};
// Neither frame says anything about the arms. The folded arms come from the name "bras_croises" in
// the pose's entry in POSES.
constexpr PoseKey BRAS_CROISES[] = {FOLDED, FOLDED_IN, FOLDED};

constexpr PoseValue HANDS_HIPS[] = {{F::ARM, -0.9f},    {F::ELBOW, 1.8f},  {F::ARM2, -0.8f},
                                    {F::ELBOW2, 1.75f}, {F::HEAD, -0.12f}, {F::LEAN, -0.07f}};
// Besides the common breath, the near upper arm eases from -0.9 to -0.86, so the elbow stirs with
// the chest. The far arm keeps its angles.
constexpr PoseValue HANDS_HIPS_IN[] = {{F::Y, -0.008f},   {F::SQ, -0.02f},  {F::ARM, -0.86f},
                                       {F::ELBOW, 1.8f},  {F::ARM2, -0.8f}, {F::ELBOW2, 1.75f},
                                       {F::HEAD, -0.15f}, {F::LEAN, -0.07f}};
constexpr PoseKey HANDS_HIPS_KEYS[] = {HANDS_HIPS, HANDS_HIPS_IN, HANDS_HIPS};

// LEG_F at 1.65 lifts the near thigh just past level to set the foot on a box, and the far leg
// slants back to -0.15 to carry the weight. The far arm takes the hand-on-hip angles, -0.9 and
// 1.8, as the near one leans forward.
constexpr PoseValue FOOT_BOX[] = {{F::X, 0.06f},     {F::LEG_F, 1.65f}, {F::KNEE_F, -1.55f},
                                  {F::LEG2, -0.15f}, {F::LEAN, 0.18f},  {F::HEAD, -0.08f},
                                  {F::ARM, 0.75f},   {F::ELBOW, 0.55f}, {F::ARM2, -0.9f},
                                  {F::ELBOW2, 1.8f}};
// The legs, X and LEAN are the same as in FOOT_BOX, so the foot stays put on the box while the
// chest moves. Only the near arm stirs, from 0.75 to 0.79.
constexpr PoseValue FOOT_BOX_IN[] = {{F::Y, -0.008f},   {F::SQ, -0.02f},     {F::X, 0.06f},
                                     {F::LEG_F, 1.65f}, {F::KNEE_F, -1.55f}, {F::LEG2, -0.15f},
                                     {F::LEAN, 0.18f},  {F::HEAD, -0.11f},   {F::ARM, 0.79f},
                                     {F::ELBOW, 0.55f}, {F::ARM2, -0.9f},    {F::ELBOW2, 1.8f}};
constexpr PoseKey FOOT_BOX_KEYS[] = {FOOT_BOX, FOOT_BOX_IN, FOOT_BOX};

// The torso leans back by 0.16, but the legs do not turn with it, so they get their own angles to
// brace the figure. The arms repeat the numbers of HANDS_HIPS and should change along with them.
constexpr PoseValue LEAN_PILE[] = {
    {F::X, 0.04f},     {F::LEAN, -0.16f}, {F::HEAD, -0.03f}, {F::LEG_F, 0.35f}, {F::KNEE_F, -0.05f},
    {F::LEG2, -0.05f}, {F::ARM, -0.9f},   {F::ELBOW, 1.8f},  {F::ARM2, -0.8f},  {F::ELBOW2, 1.75f}};
constexpr PoseValue LEAN_PILE_IN[] = {{F::Y, -0.008f},     {F::SQ, -0.02f},   {F::X, 0.04f},
                                      {F::LEAN, -0.16f},   {F::HEAD, -0.06f}, {F::LEG_F, 0.35f},
                                      {F::KNEE_F, -0.05f}, {F::LEG2, -0.05f}, {F::ARM, -0.86f},
                                      {F::ELBOW, 1.8f},    {F::ARM2, -0.8f},  {F::ELBOW2, 1.75f}};
constexpr PoseKey LEAN_PILE_KEYS[] = {LEAN_PILE, LEAN_PILE_IN, LEAN_PILE};

// The near fist is on the hip with the same -0.9 and 1.8 as in HANDS_HIPS; the far arm goes up to
// 2.9 to steady the box on the shoulder.
constexpr PoseValue SHOULDER_BOX[] = {{F::ARM, -0.9f},   {F::ELBOW, 1.8f},  {F::ARM2, 2.9f},
                                      {F::ELBOW2, 1.0f}, {F::HEAD, -0.06f}, {F::LEAN, -0.02f}};
// Here no arm angle changes during the breath, unlike in the other poses with a hand on the hip,
// so the grip on the box stays still relative to the torso.
constexpr PoseValue SHOULDER_BOX_IN[] = {{F::Y, -0.008f},   {F::SQ, -0.02f},  {F::ARM, -0.9f},
                                         {F::ELBOW, 1.8f},  {F::ARM2, 2.9f},  {F::ELBOW2, 1.0f},
                                         {F::HEAD, -0.09f}, {F::LEAN, -0.02f}};
constexpr PoseKey SHOULDER_BOX_KEYS[] = {SHOULDER_BOX, SHOULDER_BOX_IN, SHOULDER_BOX};

// Gesture steps.
using Fx = GestureFx;
// The common starting point for step effects. It is constexpr, so the chained with calls in the
// steps cannot alter it: each step begins with no effects and gets just those it names.
constexpr Fx NO_FX{};

// A jump: the landing squash serves for both take-off and touchdown. In between, the fourth value
// rises from 0.16 to 0.3 and SHADOW shrinks from 0.75 to 0.55, so the two have to be tuned
// together. The first string of each step must be a pose name in POSES.
constexpr GestureStep SAUT[] = {
    {"land", 0.33f, 0.14f, 0.0f, 0.0f, 0.14f, 0.0f, false, "squeak", NO_FX},
    {"stand", 0.0f, 0.14f, 0.16f, 0.0f, -0.1f, 0.0f, false, "",
     NO_FX.with(Fx::SPEED).with(Fx::SHADOW, 0.75f)},
    {"fall", 0.3f, 0.25f, 0.3f, 0.0f, 0.0f, 0.0f, false, "",
     NO_FX.with(Fx::TUCK, -0.44f).with(Fx::SPEED).with(Fx::FLARE_EYES).with(Fx::SHADOW, 0.55f)},
    {"land", 0.33f, 0.16f, 0.0f, 0.0f, 0.14f, 0.0f, false, "land", NO_FX},
};
// Three equal steps that differ in the sign of GLOVE: out, back and out again. The other numbers
// stay the same so that nothing but the glove moves.
constexpr GestureStep SALUT[] = {
    {"stand", 0.0f, 0.15f, 0.0f, 0.175f, 0.0f, 0.0f, false, "choix", NO_FX.with(Fx::GLOVE, -0.35f)},
    {"stand", 0.0f, 0.15f, 0.0f, 0.175f, 0.0f, 0.0f, false, "", NO_FX.with(Fx::GLOVE, 0.35f)},
    {"stand", 0.0f, 0.15f, 0.0f, 0.175f, 0.0f, 0.0f, false, "", NO_FX.with(Fx::GLOVE, -0.35f)},
};
// Dip and hop, twice. The second hop mirrors the first by changing the sign of the tilt, -0.21 to
// 0.21, and of NOTE, -1 to 1, so the two sides should be edited as a pair.
constexpr GestureStep DANSE[] = {
    {"stand", 0.0f, 0.08f, 0.0f, 0.0f, 0.14f, 0.0f, false, "cheer", NO_FX},
    {"stand", 0.0f, 0.18f, 0.0f, -0.21f, 0.0f, 0.0f, false, "",
     NO_FX.with(Fx::UP_PX, 6.0f).with(Fx::FLIP).with(Fx::NOTE, -1.0f)},
    {"stand", 0.0f, 0.08f, 0.0f, 0.0f, 0.14f, 0.0f, false, "", NO_FX},
    {"stand", 0.0f, 0.18f, 0.0f, 0.21f, 0.0f, 0.0f, false, "",
     NO_FX.with(Fx::UP_PX, 6.0f).with(Fx::FLIP).with(Fx::NOTE, 1.0f)},
};
// A brief dip with a slight tilt of -0.05 the other way prepares the wink, which then tilts to
// 0.175 and is held far longer, 0.45 against 0.08.
constexpr GestureStep CLIN[] = {
    {"stand", 0.0f, 0.08f, 0.0f, -0.05f, 0.06f, 0.0f, false, "", NO_FX},
    {"stand", 0.0f, 0.45f, 0.0f, 0.175f, 0.0f, 0.0f, false, "squeak",
     NO_FX.with(Fx::SCALE, 1.08f).with(Fx::WINK)},
};
// The tumble grows from step to step: the fifth value goes -0.35, -0.95, -1.4 and the seventh
// -0.03, 0.15, 0.42. Both must come back to 0.0 by the final stand, or the mouse would finish the
// gesture tilted or out of place.
constexpr GestureStep CULBUTE[] = {
    {"stumble", 0.33f, 0.14f, 0.0f, -0.35f, 0.0f, -0.03f, false, "bump", NO_FX},
    {"fall", 0.3f, 0.12f, 0.12f, -0.95f, 0.0f, 0.15f, false, "", NO_FX},
    {"land", 0.33f, 0.5f, 0.22f, -1.4f, 0.0f, 0.42f, false, "land", NO_FX},
    {"dizzy", 0.0f, 0.4f, 0.0f, -0.1f, 0.08f, 0.0f, false, "", NO_FX},
    {"stand", 0.0f, 0.14f, 0.05f, 0.0f, -0.04f, 0.0f, false, "", NO_FX},
};

} // namespace

// constinit makes the compiler build the table, so it is ready before any run-time initialisation
// in other sources. More than POSE_COUNT rows is a compile error, but fewer can leave empty
// entries at the end unnoticed, so change the count together with the rows. Rows with "poing" are
// the ones whose near hand is on the hip in a hall pose. Renaming a pose means renaming it in the
// gesture steps too.
constinit const std::array<PoseEntry, MouseDraw::POSE_COUNT> MouseDraw::POSES{{
    {"stand", STAND, "", "", "", ""},
    {"walk", WALK, "", "", "", ""},
    {"scratch", SCRATCH, "", "", "", ""},
    {"yawn", YAWN, "", "", "", ""},
    {"stretch", STRETCH, "", "", "", ""},
    {"nibble", NIBBLE, "crumbs", "", "", ""},
    {"wave", WAVE, "", "", "", ""},
    {"tap_foot", TAP_FOOT, "", "", "", ""},
    {"think", THINK, "", "", "", ""},
    {"look_up", LOOK_UP, "", "", "", ""},
    {"poke", POKE, "", "", "", ""},
    {"balance", BALANCE, "", "", "", ""},
    {"stumble", STUMBLE, "", "", "", ""},
    {"fall", FALL, "", "", "", ""},
    {"climb", CLIMB, "", "", "", ""},
    {"land", LAND, "", "", "", ""},
    {"dizzy", DIZZY, "stars", "", "", ""},
    {"bump", BUMP, "", "", "", ""},
    {"shrug", SHRUG, "", "", "", ""},
    {"cheer", CHEER, "", "", "", ""},
    {"dance", DANCE, "", "", "", ""},
    {"flex", FLEX, "", "", "", ""},
    {"point", POINT, "", "", "", ""},
    {"sad", SAD, "", "", "", ""},
    {"cry", CRY, "tears", "", "", ""},
    {"scared", SCARED, "", "", "", ""},
    {"umbrella", UMBRELLA, "umbrella", "", "", ""},
    {"sit", SIT, "mug", "", "", ""},
    {"toss", TOSS, "", "", "", ""},
    {"nap", NAP, "zzz", "", "", ""},
    {"bras_croises", BRAS_CROISES, "", "bras_croises", "", ""},
    {"hands_hips", HANDS_HIPS_KEYS, "", "", "poing", ""},
    {"foot_box", FOOT_BOX_KEYS, "", "", "", "foot"},
    {"lean_pile", LEAN_PILE_KEYS, "", "", "poing", "pile"},
    {"shoulder_box", SHOULDER_BOX_KEYS, "", "", "poing", "shoulder"},
}};

// The size is written out here, so a new gesture needs the 5 raised both here and in the
// declaration of the member, as the two types must agree.
constinit const std::array<Gesture, 5> MouseDraw::GESTURES{{
    {"saut", SAUT},
    {"salut", SALUT},
    {"danse", DANSE},
    {"clin", CLIN},
    {"culbute", CULBUTE},
}};
