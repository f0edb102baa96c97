// NameSheet: asks the player for a name in the home screen's sheet.
//
// A one-line field with an OK button beside it and a message line under them.
// It checks nothing itself: the caller's save operation checks and stores the
// name and returns a NameCheck. On success the sheet closes and `done` gets
// the tidied name, once: later submits (a second tap on OK, Enter) are ignored
// and OK is disabled. On failure the message line shows why, in RED. While the
// on-screen keyboard is up the panel is lifted above it (KeyboardLift).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/names.h"

struct InputEvent;
class LineEdit;

class Sheet;

class NameSheet {
  public:
    static constexpr float FIELD_H = 56;
    static constexpr float BUTTON_W = 150;

    // The screen whose one sheet the name entry fills (the home screen).
    class Host {
      public:
        virtual ~Host() = default;
        virtual Sheet& sheet() = 0;
    };

    NameSheet() = delete;

    // Closes the host's sheet at once, fills it with the entry and opens it.
    static void open(Host& home, const std::string& title, const std::string& prefill,
                     const std::string& ok_text, std::function<NameCheck(const std::string&)> save,
                     std::function<void(const std::string&)> done = nullptr);
    // The message of a refusal reason; empty for an unknown one.
    static std::string why_text(const std::string& why);
    // "NameField": at most MAX_LEN characters, FIELD_H high, bold, white with a kraft
    // border while focused.
    static std::unique_ptr<LineEdit> field(const std::string& prefill);
    // A touch press on an editable field focuses it and shows the keyboard with the caret
    // at the end; true when it took the event.
    static bool touch_to_edit(LineEdit& f, const InputEvent& ev);
};
