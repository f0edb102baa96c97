// KvGrades: the seven grades of ranked online play and the figures shown with them.
//
// A ranked rating (points, starting at START) falls in the last grade whose
// lower bound it reaches. The profile shows the grade's name and colour, the
// progress toward the next grade, the points still missing, and the top
// percent of the player's standing from the server's share of players below.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/tr.h"

// GradeInfo: one grade; an empty name means no grade (above the top one).
struct GradeInfo {
    std::string_view name;  // French display name, translated by the screen
    int64_t from = 0;       // lowest rating of the grade
    std::string_view color; // "#RRGGBB"
    bool empty() const { return name.empty(); }
};

class KvGrades {
  public:
    static constexpr int64_t START = 1000;
    static constexpr std::array<GradeInfo, 7> GRADES{{
        {KV_TR("Carton"), 0, "#C49A6C"},
        {KV_TR("Bronze"), 950, "#CD8A4E"},
        {KV_TR("Argent"), 1100, "#B8BEC6"},
        {KV_TR("Or"), 1300, "#F2C14E"},
        {KV_TR("Platine"), 1450, "#7FD1C7"},
        {KV_TR("Diamant"), 1600, "#8CC8FF"},
        {KV_TR("Contremaître"), 1800, "#E5484D"},
    }};

    // The index of the last grade whose "from" is at most points; 0 below 950.
    static int index_of(int64_t points);
    static const GradeInfo& of(int64_t points);
    // The next grade, or an empty GradeInfo at the top grade.
    static GradeInfo next_of(int64_t points);
    // Progress within the grade, 0..1; 1.0 at the top grade.
    static double progress(int64_t points);
    // Points still missing for the next grade, at least 0; 0 at the top grade.
    static int64_t to_next(int64_t points);
    // The player's top percent, 1..100, from the share of players below them.
    static int top_percent(int64_t lower);
};
