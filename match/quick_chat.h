// QuickChat: the short messages two players exchange during an online match.
//
// A full-screen layer of the overlay, named "QuickChat", that lets touches
// through except on its own controls. A round button beside the overlay's menu
// button opens a panel of the eight phrases and six faces of KvQuick; a choice
// goes to the server through the online link, at most one per SEND_GAP_S, and
// shows for SHOW_S in a bubble over the player's score band. The opponent's
// messages, relayed by the link, show over the opponent's band unless the
// player muted them (the settings flag MUTE, kept in the save). The overlay
// builds it for online matches only: `setup` once, `refresh` on every change
// of the match and every welcome of the link, `layout` on every relayout and
// `close_panel` when its pause sheet opens. A message is an index 0..13: any
// other value is refused on the way out and dropped on the way in.
#pragma once

#include <string>
#include <string_view>

#include "core/json.h"
#include "core/tr.h"
#include "platform/base/signal.h"
#include "platform/base/weak.h"
#include "platform/gui/control.h"
#include "platform/gui/panel_container.h"

class Button;
class Game;
class Label;
class Online;

class QuickChat : public Control {
  public:
    static constexpr float BUTTON_PX = 56.0f;
    static constexpr const char* MUTE = "quick_mute";
    static constexpr float FACE_PX = 40.0f;
    static constexpr float PHRASE_W = 136.0f;
    static constexpr float GAP = 8.0f;
    static constexpr float PAD = 12.0f;
    // Opacity of the button while a send must wait.
    static constexpr float WAIT_ALPHA = 0.55f;
    static constexpr const char* MUTE_TEXT = KV_TR("Couper les messages");

    // A drawn face of the quick-chat vocabulary: a small ghost with the mood's eyes and mouth.
    class Face : public Control {
      public:
        explicit Face(std::string mood = "content", std::string name = "");
        const std::string& mood() const { return _mood; }
        void set_mood(const std::string& mood);

      protected:
        void draw(Canvas& canvas) override;

      private:
        std::string _mood;
    };

    // The bubble of one side: a phrase or a face, with its tail toward the band.
    class Bubble : public PanelContainer {
      public:
        explicit Bubble(int side);
        int side = 0;
        // The message shown, -1 for none.
        int index = -1;
        float tail_x = 16.0f;
        double left = 0.0;
        Label* said = nullptr;
        Face* face = nullptr;

      protected:
        void draw(Canvas& canvas) override;
    };

    QuickChat();

    static bool muted();
    static void set_muted(bool on);
    // The pause sheet's switch row "QuickMute" on the mute flag, that wide.
    static std::unique_ptr<Button> mute_row(float width);

    // Builds the controls over the overlay (where it finds "MenuButton", "BandMe" and
    // "BandThem") for the match's controller, and listens to its link once.
    void setup(Control& hud, Game& game);
    // Shows the button only with a link that allows quick messages, before the match is over;
    // greys it out while a send must wait.
    void refresh();
    bool can_send() const;
    // Sends a message; false (and nothing sent, no wait started) for an index that is not a
    // whole number 0..13, while a send must wait, without a link allowing it, or when the
    // link is not open.
    bool send(const Json& i);
    // The opponent's message; dropped while muted or when not a whole number 0..13.
    void receive(const Json& i);

    void toggle_panel();
    void open_panel();
    void close_panel();
    bool is_panel_open() const;
    void layout();
    void show_bubble(int side, int i);
    // The message shown on that side, -1 when its bubble is hidden.
    int bubble_index(int side) const;

    Button* button() const { return _button; }
    Control* panel() const { return _panel; }
    Bubble* bubble(int side) const { return _bubbles[side == 0 ? 0 : 1]; }

    Signal<int> sent;

    void process(double delta) override;

  private:
    Online* _link() const;
    double _now() const;
    void _build_panel();
    void _place_bubble(Bubble& b);
    Control* _anchor(int side) const;
    Vec2 _local(Vec2 global) const;

    Weak<Control> _hud;
    Weak<Game> _game;
    Control* _catcher = nullptr;
    Bubble* _bubbles[2] = {nullptr, nullptr};
    Button* _button = nullptr;
    PanelContainer* _panel = nullptr;
    double _last_send = -1.0;
};
