/*
 * Turns the entries of the skins file into normalised records, keeps them in one process-wide
 * cache and answers lookups from it. load_from fills the cache at once, reset empties it and all
 * fills it on demand; lookups by id, family or rarity go through all, so they see the file loaded
 * last. Since from_entry has already replaced unknown families, rarities, motifs and eyes, these
 * lookups compare the stored texts directly.
 */
#include "core/skins.h"

#include <algorithm>

#include "core/cosmetics.h"
#include "core/packaged.h"

namespace {

constexpr std::string_view WHO = "KvSkins";

// The function-local static is built on the first call, so the start-up order of other static
// objects does not matter.
KvPackaged::Cache<std::vector<SkinRecord>>& cache() {
    static KvPackaged::Cache<std::vector<SkinRecord>> c;
    return c;
}

template <size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

bool contains(const std::vector<std::string>& ids, std::string_view id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A non-empty text, else the default.
std::string text_or(const Json& entry, const char* key, const std::string& def) {
    std::string v = KvJson::get_text(entry, key);
    return v.empty() ? def : v;
}

// The default is returned without being looked up in the list, so callers must pass a value the
// list holds.
template <size_t N>
std::string one_of(const Json& entry, const char* key, const std::array<std::string_view, N>& list,
                   std::string_view def) {
    std::string v = KvJson::get_text(entry, key);
    return listed(list, v) ? v : std::string(def);
}

} // namespace

SkinRecord SkinRecord::from_entry(const Json& entry) {
    SkinRecord rec;
    std::string id = KvJson::get_text(entry, "id");
    if (!entry.is_object() || id.empty()) return rec;
    Json d = entry;
    d["id"] = id;
    d["nom"] = text_or(entry, "nom", id);
    d["famille"] = one_of(entry, "famille", KvSkins::FAMILIES, "fantome");
    d["rarete"] = one_of(entry, "rarete", KvCosmetics::RARITIES, "commun");
    d["depart"] = KvJson::get_bool(entry, "depart", false);
    d["motif"] = one_of(entry, "motif", KvSkins::MOTIFS, "uni");
    d["yeux"] = one_of(entry, "yeux", KvSkins::EYES, "ronds");
    d["tuile"] = KvJson::get_text(entry, "tuile");
    d["yeux_image"] = KvJson::get_text(entry, "yeux_image");
    d["visage"] = KvJson::get_text(entry, "visage");
    // Guest rules come last because they override values settled above: a guest with no rarity
    // first gets "commun", which is not a guest rarity, and ends as "rare". A guest with id "x"
    // and no face gets "invite-x", which keeps it a wardrobe character of its own.
    if (d["famille"] == KvSkins::GUEST) {
        if (!listed(KvSkins::GUEST_RARITIES, d["rarete"].get<std::string>())) d["rarete"] = "rare";
        d["depart"] = false;
        if (d["visage"].get_ref<const std::string&>().empty())
            d["visage"] = std::string(KvSkins::GUEST) + "-" + id;
    }
    rec._data = std::move(d);
    return rec;
}

bool SkinRecord::depart() const {
    return KvJson::get_bool(_data, "depart", false);
}

void KvSkins::load_from(const std::string& path) {
    cache().set(
        KvPackaged::records<SkinRecord>(KvPackaged::read_file(path, WHO), "skins", WHO, path));
}

void KvSkins::reset() {
    cache().clear();
}

const std::vector<SkinRecord>& KvSkins::all() {
    return cache().get([] {
        return KvPackaged::records<SkinRecord>(KvPackaged::read(PATH, WHO), "skins", WHO, PATH);
    });
}

const SkinRecord& KvSkins::by_id(std::string_view id) {
    return KvPackaged::by_id(all(), id);
}

bool KvSkins::is_valid(std::string_view id) {
    return !by_id(id).empty();
}

std::vector<SkinRecord> KvSkins::of_family(std::string_view family) {
    std::vector<SkinRecord> out;
    for (const auto& s : all())
        if (s.famille() == family) out.push_back(s);
    return out;
}

std::string KvSkins::family(std::string_view id) {
    return by_id(id).famille();
}

bool KvSkins::is_guest(std::string_view id) {
    return family(id) == GUEST;
}

// One pass only: the replacement is not looked up again, so each row must name a final id.
std::string KvSkins::replaced(std::string_view id) {
    for (const auto& r : REMOVED)
        if (r.id == id) return std::string(r.by);
    return std::string(id);
}

// Skins without a face share one key per family, such as "fantome:".
std::string KvSkins::character_key(const SkinRecord& skin) {
    std::string famille = skin.famille().empty() ? "fantome" : skin.famille();
    return famille + ":" + skin.visage();
}

std::vector<SkinCharacter> KvSkins::characters(const std::vector<SkinRecord>& skins) {
    std::vector<SkinCharacter> out;
    for (const auto& s : skins) {
        std::string key = character_key(s);
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const SkinCharacter& c) { return c.key == key; });
        // The first skin of a character fixes its place in the result and, if it has a face, its
        // name. Without a face the name comes from CHARACTER_NAMES, or is the raw family text when
        // no row matches.
        if (it == out.end()) {
            SkinCharacter c;
            c.key = key;
            c.famille = s.famille().empty() ? "fantome" : s.famille();
            c.visage = s.visage();
            if (!c.visage.empty()) {
                c.nom = s.nom();
            } else {
                c.nom = c.famille;
                for (const auto& n : CHARACTER_NAMES)
                    if (n.famille == c.famille) c.nom = std::string(n.nom);
            }
            out.push_back(std::move(c));
            // push_back may move the storage, so the iterator is taken afresh.
            it = out.end() - 1;
        }
        it->skins.push_back(s.id());
    }
    return out;
}

// An owned id that matches no skin stays locked.
bool KvSkins::is_unlocked(std::string_view id, const std::vector<std::string>& owned) {
    const SkinRecord& s = by_id(id);
    if (s.empty()) return false;
    return s.depart() || contains(owned, id);
}

// Owned skins are not filtered out here, so the pool can hold ids the player already has.
std::vector<std::string> KvSkins::chest_pool(std::string_view rarity,
                                             const std::vector<std::string>& guests) {
    std::vector<std::string> out;
    for (const auto& s : all()) {
        if (s.rarete() != rarity || s.depart()) continue;
        if (s.famille() == GUEST && !contains(guests, s.id())) continue;
        out.push_back(s.id());
    }
    return out;
}

std::string KvSkins::recruit_skin(std::string_view recruit, std::string_view family) {
    if (recruit.empty() || recruit == "std") return START;
    std::vector<const SkinRecord*> pool;
    for (const auto& s : all()) {
        if (s.famille() == GUEST) continue;
        if (!family.empty() && s.famille() != family) continue;
        pool.push_back(&s);
    }
    if (pool.empty()) return START;
    // The hash picks an index in file order: hash 10 with 4 skins gives index 2. Adding, removing
    // or reordering eligible skins can therefore change a recruit's look.
    return pool[static_cast<size_t>(stable_hash(recruit)) % pool.size()]->id();
}

int32_t KvSkins::stable_hash(std::string_view text) {
    uint32_t h = 2166136261u;
    // Bytes are read as unsigned because a signed char would extend its sign into the upper bits
    // for accented letters and change the hash between platforms. Unsigned overflow wraps by
    // definition.
    for (unsigned char b : text) {
        h ^= b;
        h *= 16777619u;
    }
    // Clearing the top bit keeps the result non-negative, which the index in recruit_skin needs.
    // An empty text gives 2166136261 - 2147483648 = 18652613.
    return static_cast<int32_t>(h & 2147483647u);
}
