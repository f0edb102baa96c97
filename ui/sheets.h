// Sheets: ready-made content for a Sheet (or any column): the settings rows, the help
// button of a title row, the pause menu's two columns, the rules and the help body, and
// the choice of the computer's level with the player's results at each level.
//
// Each user empties its sheet, calls these, adds its own buttons and opens the sheet.
// Texts are translated when the content is built. Static operations, main thread only.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BoxContainer;
class Button;
class Sheet;

// [title, text], translated.
using RulePair = std::array<std::string, 2>;

// One level of the computer: its difficulty id, display name and look-ahead line.
struct LevelEntry {
    std::string id;
    std::string name;
    std::string line;
};

class Sheets {
  public:
    Sheets() = delete;

    // The sound, vibration and fast-animation rows, each writing its settings flag at once.
    static void settings_rows_in(BoxContainer& body, float w, std::function<void()> on_change,
                                 bool compact = false);
    static void settings_rows(Sheet& sheet, std::function<void()> on_change);
    // "HelpButton": a 44 px disc with the help icon, for a sheet's corner.
    static std::unique_ptr<Button> help_corner(std::function<void()> cb);
    // "PauseActions" (for the caller's buttons) and "PauseSettings" (the compact rows).
    static std::array<BoxContainer*, 2> pause_columns(Sheet& sheet);
    static std::vector<RulePair> rules();
    static std::vector<RulePair> online_rules(int team);
    // The rules (the computer's unless given) and the parody note.
    static void help_body(Sheet& sheet, const std::vector<RulePair>& rules_ = {});
    static std::vector<LevelEntry> levels();
    // A button per level ("Level_easy" primary), each over its line and the player's results.
    static void difficulty_buttons(Sheet& sheet, std::function<void(const std::string&)> cb);
    // The line under a level's button: the look-ahead, then the results when there are any.
    static std::string level_line(const LevelEntry& level);
};
