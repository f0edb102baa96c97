/*
 * Builds a name entry inside the host's shared sheet and runs it until a name is accepted. open
 * fills the sheet's body and connects the button and the field's submit signal to the same submit
 * function. That function asks the caller's save whether the name will do; a refusal shows its
 * reason and leaves the sheet open, while success closes it and reports the name through done. The
 * signal handlers share one Entry, which lives as long as one of them holds it.
 */
#include "ui/name_sheet.h"

#include "platform/device/keyboard.h"
#include "platform/gui/box_container.h"
#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "platform/gui/line_edit.h"
#include "platform/scene/scene_tree.h"
#include "services/t.h"
#include "ui/keyboard_lift.h"
#include "ui/sheet.h"
#include "ui/ui.h"

// An unlisted reason gives an empty text, so a new reason in KvNames needs a line here.
std::string NameSheet::why_text(const std::string& why) {
    if (why == KvNames::EMPTY) return T::t("Il faut au moins une lettre.");
    if (why == KvNames::TOO_LONG)
        return T::f("C'est un peu long : %d lettres au plus.", KvNames::MAX_LEN);
    if (why == KvNames::SIGNS) return T::t("Des lettres et des chiffres, ça suffit.");
    if (why == KvNames::WORD) return T::t("Ce nom-là ne passe pas. Tu en essaies un autre ?");
    return "";
}

std::unique_ptr<LineEdit> NameSheet::field(const std::string& prefill) {
    auto f = std::make_unique<LineEdit>("", "NameField");
    f->set_max_length(KvNames::MAX_LEN);
    f->set_text(prefill);
    f->set_custom_minimum_size(Vec2(0, FIELD_H));
    f->set_h_size_flags(Control::EXPAND_FILL);
    f->set_select_all_on_focus(true);
    f->set_virtual_keyboard_enabled(true);
    f->set_font(UI::font("bold"));
    f->set_font_size(UI::T_BODY);
    f->set_colors(UI::INK, UI::MUTED, UI::INK, UI::BLUE_LIGHT.with_alpha(0.5f));
    const UI::Pad pad{14, 6, 14, 6};
    const StyleBox idle = UI::box(UI::PANEL2, UI::BTN_RADIUS, UI::LINE, 2, pad);
    f->set_style(LineEdit::NORMAL, idle);
    f->set_style(LineEdit::READ_ONLY, idle);
    f->set_style(LineEdit::FOCUS, UI::box(Color::white(), UI::BTN_RADIUS, UI::KRAFT, 2, pad));
    // The pointer stays valid when the unique_ptr is moved into a container, and the handler is
    // connected on the field itself.
    LineEdit* raw = f.get();
    f->input_observed.connect(raw, [raw](const InputEvent& e) { touch_to_edit(*raw, e); });
    return f;
}

// Returns true when it handled the event: a touch press on an editable field. Mouse clicks and
// releases are left alone.
bool NameSheet::touch_to_edit(LineEdit& f, const InputEvent& ev) {
    if (ev.kind != InputKind::TOUCH || !ev.pressed || !f.is_editable()) return false;
    if (!f.has_focus()) f.grab_focus();
    if (SceneTree* tree = f.get_tree()) {
        // Runs even when the field already has focus, so touching it again brings back a keyboard
        // that was dismissed.
        Keyboard& keyboard = tree->keyboard();
        if (keyboard.has_virtual_keyboard()) {
            KeyboardRequest request = f.keyboard_request();
            request.max_length = KvNames::MAX_LEN;
            // An empty selection at the end: a name of 5 letters asks for 5 to 5, so typing adds
            // to it although focus selects everything.
            request.selection_from = f.length();
            request.selection_to = f.length();
            keyboard.show(request);
        }
    }
    f.accept_event();
    return true;
}

namespace {

// What the entry's controls share while it is open.
struct Entry {
    // Weak, because the handlers connected to these controls hold the Entry; it must neither keep
    // a control alive nor assume that one still exists.
    Weak<Sheet> sheet;
    Weak<LineEdit> field;
    Weak<Button> ok;
    Weak<Label> message;
    std::function<NameCheck(const std::string&)> save;
    std::function<void(const std::string&)> done;
    bool accepted = false;
};

void submit(const std::shared_ptr<Entry>& entry) {
    LineEdit* f = entry->field.get();
    // Button and keyboard can both submit, so an accepted entry ignores later calls; save and done
    // do not run again.
    if (entry->accepted || !f) return;
    const NameCheck result = entry->save ? entry->save(f->text()) : NameCheck{};
    if (result.ok) {
        entry->accepted = true;
        if (Button* ok = entry->ok.get()) ok->set_disabled(true);
        f->release_focus();
        if (SceneTree* tree = f->get_tree()) {
            Keyboard& keyboard = tree->keyboard();
            if (keyboard.has_virtual_keyboard()) keyboard.hide();
        }
        if (Sheet* s = entry->sheet.get()) s->close();
        // Runs last, after the sheet was told to close, so the callback can open something else.
        // It uses the local result and none of the controls.
        if (entry->done) entry->done(result.name);
        return;
    }
    if (Label* m = entry->message.get()) {
        m->set_text(NameSheet::why_text(result.why));
        m->set_font_color(UI::RED);
        UI::pop_in(*m);
    }
}

} // namespace

void NameSheet::open(Host& home, const std::string& title, const std::string& prefill,
                     const std::string& ok_text, std::function<NameCheck(const std::string&)> save,
                     std::function<void(const std::string&)> done) {
    Sheet& sheet = home.sheet();
    // The sheet is shared, so earlier use is ended and its flags and body are reset before
    // anything new is added.
    sheet.close_now();
    sheet.full = false;
    sheet.card = false;
    sheet.clear_body();
    sheet.tight = true;

    auto entry = std::make_shared<Entry>();
    entry->sheet = sheet.weak_as<Sheet>();
    entry->save = std::move(save);
    entry->done = std::move(done);

    auto row = std::make_unique<BoxContainer>(false, "NameRow");
    row->set_separation(8);
    row->set_mouse_filter(Control::MouseFilter::IGNORE);
    LineEdit* f = row->add(field(prefill));
    auto ok = UI::button(ok_text, true);
    ok->set_name("NameOk");
    ok->set_custom_minimum_size(Vec2(BUTTON_W, UI::CONTROL_H));
    Button* ok_raw = row->add(std::move(ok));
    sheet.body->add(std::move(row));

    auto message = UI::label(T::f("%d lettres au plus.", KvNames::MAX_LEN), UI::T_SM, UI::MUTED);
    message->set_name("NameMessage");
    message->set_wrap(Label::Wrap::SMART);
    Label* m = sheet.body->add(std::move(message));

    auto lift = std::make_unique<KeyboardLift>();
    lift->sheet = sheet.weak_as<Sheet>();
    sheet.body->add(std::move(lift));

    // Filled in once the controls are in the sheet, and before any signal is connected, so submit
    // finds them.
    entry->field = f->weak_as<LineEdit>();
    entry->ok = ok_raw->weak_as<Button>();
    entry->message = m->weak_as<Label>();
    ok_raw->pressed.connect(ok_raw, [entry]() { submit(entry); });
    f->text_submitted.connect(f, [entry](const std::string&) { submit(entry); });
    f->text_changed.connect(f, [entry](const std::string&) {
        // Typing takes the red off the message but keeps its words, so the reason stays readable
        // while the name is corrected.
        if (Label* msg = entry->message.get()) msg->set_font_color(UI::MUTED);
    });
    sheet.open(title);
}
