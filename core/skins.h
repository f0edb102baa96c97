// KvSkins: the skins of the packaged file data/skins.json, and the rules built on them.
//
// A skin is the whole-body look of the player's operators: a ghost sheet's
// pattern and eyes, or a worker figure with a face of its own. The file is read
// once into normalised records (every key the drawing code does not know passes
// through untouched); the lists below keep the file's order. Skins are grouped
// into wardrobe characters, tested against the save's owned list, pooled for
// chests, handed to recruits by a stable hash, and retired ids map to their
// replacements. The cache is process-wide and safe to read from several
// threads; tests load a fixture with `load_from` and drop it with `reset`.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/packaged.h"
#include "core/tr.h"

// SkinRecord: one normalised entry of the skins file; the empty record has no id.
// Its json() is the whole entry, with the keys the drawing code reads beyond these.
class SkinRecord : public KvPackaged::Record {
  public:
    SkinRecord() = default;
    // Normalises a file entry; an entry without a non-empty "id" gives the empty record.
    static SkinRecord from_entry(const Json& entry);

    const std::string& nom() const { return _text("nom"); }
    const std::string& famille() const { return _text("famille"); }
    const std::string& rarete() const { return _text("rarete"); }
    bool depart() const;
    const std::string& motif() const { return _text("motif"); }
    const std::string& yeux() const { return _text("yeux"); }
    const std::string& tuile() const { return _text("tuile"); }
    const std::string& yeux_image() const { return _text("yeux_image"); }
    const std::string& visage() const { return _text("visage"); }
};

// One character of the wardrobe: the skins that share family and face.
struct SkinCharacter {
    std::string key;
    std::string famille;
    std::string visage;
    std::string nom;
    std::vector<std::string> skins;
};

class KvSkins {
  public:
    static constexpr const char* PATH = "data/skins.json";
    static constexpr const char* START = "uni";
    static constexpr const char* NEW_PLAYER = "ouvrier";
    static constexpr std::array<std::string_view, 4> FAMILIES{"fantome", "ouvrier", "ouvriere",
                                                              "invite"};
    static constexpr const char* GUEST = "invite";
    static constexpr std::array<std::string_view, 2> GUEST_RARITIES{"rare", "légendaire"};
    static constexpr std::array<std::string_view, 4> EYES{"ronds", "endormis", "faches",
                                                          "toutronds"};
    static constexpr std::array<std::string_view, 11> MOTIFS{
        "uni",    "pois", "raye",  "carreaux", "etoile", "rapiece",
        "fleurs", "os",   "toile", "circuits", "dore"};
    static constexpr std::array<std::string_view, 7> MINI_MOTIFS{
        "uni", "pois", "raye", "carreaux", "etoile", "rapiece", "dore"};

    struct Removed {
        std::string_view id;
        std::string_view by;
    };
    static constexpr std::array<Removed, 8> REMOVED{{
        {"ouvrier-fleurs", "ouvrier"},
        {"ouvrier-os", "ouvrier"},
        {"ouvrier-toile", "ouvrier"},
        {"ouvrier-circuits", "ouvrier"},
        {"ouvriere-fleurs", "ouvriere"},
        {"ouvriere-os", "ouvriere"},
        {"ouvriere-toile", "ouvriere"},
        {"ouvriere-circuits", "ouvriere"},
    }};

    struct CharacterName {
        std::string_view famille;
        std::string_view nom;
    };
    static constexpr std::array<CharacterName, 3> CHARACTER_NAMES{{
        {"fantome", KV_TR("Fantôme")},
        {"ouvrier", KV_TR("Opérateur")},
        {"ouvriere", KV_TR("Opératrice")},
    }};

    // Every skin, in file order; the file is read on first use.
    static const std::vector<SkinRecord>& all();
    static const SkinRecord& by_id(std::string_view id);
    static bool is_valid(std::string_view id);
    static std::vector<SkinRecord> of_family(std::string_view family);
    // The skin's family; empty for an id that is not a skin.
    static std::string family(std::string_view id);
    static bool is_guest(std::string_view id);
    // The replacement of a retired id, or the id itself.
    static std::string replaced(std::string_view id);
    static std::string character_key(const SkinRecord& skin);
    static std::vector<SkinCharacter> characters(const std::vector<SkinRecord>& skins);
    static std::vector<SkinCharacter> characters() { return characters(all()); }
    // The skin exists and is a starting skin or is owned.
    static bool is_unlocked(std::string_view id, const std::vector<std::string>& owned);
    // Skins a chest may give for a rarity; guests only when listed.
    static std::vector<std::string> chest_pool(std::string_view rarity,
                                               const std::vector<std::string>& guests = {});
    // A recruit's own skin, the same on every device; an empty family means any.
    static std::string recruit_skin(std::string_view recruit, std::string_view family = "");
    // 32-bit FNV-1a of the UTF-8 bytes with the top bit cleared.
    static int32_t stable_hash(std::string_view text);

    // Replaces the cache with the skins of a file (missing or malformed gives none).
    static void load_from(const std::string& path);
    // Drops the cache; the next use reads the packaged file again.
    static void reset();
};
