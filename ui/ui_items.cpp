// The kit's lives hearts, item pictures and vignettes, and the vocabulary mappers.
#include <algorithm>
#include <string_view>

#include "core/chests.h"
#include "core/cosmetics.h"
#include "core/run.h"
#include "core/tr.h"
#include "platform/base/utf8.h"
#include "platform/gui/box_container.h"
#include "platform/gui/center_container.h"
#include "platform/gui/label.h"
#include "platform/gui/panel_container.h"
#include "platform/gui/texture_rect.h"
#include "rendering/assets.h"
#include "rendering/cosmetics_view.h"
#include "services/t.h"
#include "ui/glyph.h"
#include "ui/ui.h"

namespace {

// Turns ids and counts from the game core into translated text and small controls. The tables pair
// an id with a translation key; look_up scans them and translates at call time, so the name
// functions share one path. Pictures go through a chain: item_tex tries two sources, and
// item_vignette builds a lettered tile in the rarity's colour when neither has a texture. Hearts
// are made one by one, gathered in a row, and the chip wraps that row. Controls are returned as
// unique_ptr, so the caller owns them until it adds them to a parent.
struct Name {
    std::string_view id;
    const char* key;
};

constexpr Name DIFFICULTIES[] = {
    {"easy", KV_TR("Facile")}, {"medium", KV_TR("Moyen")}, {"hard", KV_TR("Difficile")}};
constexpr Name RARITIES[] = {{"commun", KV_TR("Commun")},
                             {"rare", KV_TR("Rare")},
                             {"épique", KV_TR("Épique")},
                             {"légendaire", KV_TR("Légendaire")}};
constexpr Name CHESTS[] = {{"bois", KV_TR("Coffre en bois")},
                           {"metal", KV_TR("Coffre en métal")},
                           {"or", KV_TR("Coffre en or")}};
constexpr Name CHESTS_WON[] = {{"bois", KV_TR("Coffre en bois gagné.")},
                               {"metal", KV_TR("Coffre en métal gagné.")},
                               {"or", KV_TR("Coffre en or gagné.")}};
constexpr Name TIERS[] = {{"bronze", KV_TR("Palier bronze")},
                          {"argent", KV_TR("Palier argent")},
                          {"or", KV_TR("Palier or")}};

// The translated name of id in a table, else `otherwise`.
template <size_t N>
std::string look_up(const Name (&table)[N], const std::string& id, const std::string& otherwise) {
    // The match is exact, accents and case included: "épique" is found, "epique" falls through to
    // the fallback.
    for (const Name& n : table)
        if (n.id == id) return T::t(n.key);
    return otherwise;
}

Color rarity_color(std::string_view rarity) {
    const int i = KvCosmetics::rarity_index(rarity);
    // The negative index must be caught before the cast to size_t, which would turn -1 into a huge
    // subscript.
    if (i < 0) return UI::LINE;
    const RarityColor& c = KvCosmetics::RARITY_COLORS[size_t(i)];
    return Color(float(c.r), float(c.g), float(c.b));
}

} // namespace

std::unique_ptr<Control> UI::heart(bool full, float px) {
    auto h = icon(full ? "coeur" : "coeur-vide", px, full ? "heart" : "heart_empty");
    // icon may hand back something other than a Glyph, such as a picture, and then no colour is
    // applied. Only a drawn glyph is tinted, at 0.6 alpha when the heart is empty.
    if (auto* g = dynamic_cast<Glyph*>(h.get()))
        g->set_color(full ? HEART : HEART.with_alpha(0.6f));
    return h;
}

std::unique_ptr<BoxContainer> UI::hearts(int lives, float px, int slots) {
    auto row = std::make_unique<BoxContainer>(false, "Hearts");
    row->set_separation(2);
    row->set_mouse_filter(Control::MouseFilter::IGNORE);
    // Extra lives are never cut off: 2 lives in 3 slots give two full hearts and an empty one,
    // while 5 lives in 3 slots give five full hearts.
    const int count = std::max(lives, slots);
    for (int i = 0; i < count; i++) row->add(heart(i < lives, px));
    return row;
}

std::unique_ptr<PanelContainer> UI::hearts_chip(int lives, int slots) {
    auto chip = std::make_unique<PanelContainer>("HeartsChip");
    chip->set_style(box(PANEL2, 16, Color::transparent(), 0, Pad{10, 4, 10, 4}));
    chip->set_custom_minimum_size(Vec2(0, 32));
    chip->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto row = hearts(lives, 16, slots);
    row->set_v_size_flags(Control::SHRINK_CENTER);
    chip->add(std::move(row));
    return chip;
}

std::shared_ptr<Texture> UI::item_tex(const std::string& id) {
    if (id.empty()) return nullptr;
    // The "objets/" picture wins over a cosmetic with the same id. A null result from both is what
    // sends item_vignette to its lettered tile.
    if (auto tex = Assets::tex("objets/" + id)) return tex;
    return CosmeticsView::tex(id);
}

std::unique_ptr<Control> UI::item_vignette(const std::string& id, float px) {
    if (std::shared_ptr<Texture> tex = item_tex(id)) {
        auto pic = std::make_unique<TextureRect>(tex, "ItemVignette");
        pic->set_stretch_mode(TextureRect::Stretch::KEEP_ASPECT_CENTERED);
        pic->set_expand_mode(TextureRect::Expand::IGNORE_SIZE);
        pic->set_texture_filter(CanvasItem::Filter::LINEAR_MIPMAPS);
        pic->set_custom_minimum_size(Vec2(px, px));
        pic->set_mouse_filter(Control::MouseFilter::IGNORE);
        return pic;
    }
    const RunItem& item = KvRun::item(id);
    // An item without a rarity takes the colour of "commun".
    const Color rc = rarity_color(item.rarity.empty() ? "commun" : item.rarity);
    auto panel = std::make_unique<PanelContainer>("ItemVignette");
    // Corner and border scale with the tile, but the border stays at least 2 thick: px 48 gives
    // int(1.6) = 1, raised to 2, and px 120 gives 4.
    panel->set_style(box(rc.lightened(0.45f), 0.24f * px, rc.darkened(0.15f),
                         std::max(2, int(px / 30.0f)), Pad{0, 0, 0, 0}));
    panel->set_custom_minimum_size(Vec2(px, px));
    panel->set_mouse_filter(Control::MouseFilter::IGNORE);
    std::string letter = "?";
    if (!item.name.empty()) {
        // The name is translated first, so the letter matches the language shown. Decoding to code
        // points keeps an accented initial such as É whole, where taking one byte would split it.
        const std::vector<uint32_t> cps = Utf8::decode(T::t(std::string(item.name)));
        if (!cps.empty()) {
            letter.clear();
            Utf8::append(letter, Utf8::upper(cps[0]));
        }
    }
    const int size = px >= 64 ? T_XL : (px >= 36 ? T_LG : T_SM);
    auto mark = title(letter, size, INK, HAlign::CENTER);
    mark->set_name("Letter");
    panel->add(std::move(mark));
    return panel;
}

std::string UI::difficulty_name(const std::string& d) {
    return look_up(DIFFICULTIES, d, d);
}

std::string UI::rarity_name(const std::string& r) {
    return look_up(RARITIES, r, r);
}

std::string UI::chest_name(const std::string& kind) {
    return look_up(CHESTS, kind, kind);
}

std::string UI::chest_won(const std::string& kind) {
    // An unknown kind gives an empty string here, not the id as in the other name functions, so
    // callers must cope with empty text.
    return look_up(CHESTS_WON, kind, "");
}

std::string UI::tier_name(const std::string& t) {
    return look_up(TIERS, t, t);
}

std::string UI::odds_text(const std::string& kind, const std::string& sep) {
    std::string out;
    for (const auto& [rarity, percent] : KvChests::odds(kind)) {
        // The separator goes in only once something is written, so none leads or trails: with ", "
        // the result reads like "Commun 70 %, Rare 30 %".
        if (!out.empty()) out += sep;
        out += T::f("%s %d %%", Json::array({rarity_name(rarity), percent}));
    }
    return out;
}
