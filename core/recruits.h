// KvRecruits: the named workers a run can add to the player's team.
//
// Recruits come from the packaged file data/recrues.json, read once into
// normalised records in file order. A recruit's head is either a hair style of
// the female body or a node of the puppet rig (assets/warehouse/pieces.json,
// under "marionnette") named by a dotted path; a head is drawable only when its
// face names a picture that exists beside the rig. Every recruit's head is
// worked out once, on the first ask, because the figure drawing asks for them
// on every frame. Whether a recruit offer holds three choices or one depends
// on how many recruits have a look. The caches are process-wide and safe to
// read from several threads; tests load fixtures with `load_from` and drop
// them with `reset`.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/packaged.h"

// RecruitRecord: one normalised recruit ("id", "name", "corps", "tete", "peau", "geste").
class RecruitRecord : public KvPackaged::Record {
  public:
    RecruitRecord() = default;
    // Normalises a file entry; an entry without a non-empty "id" gives the empty record.
    static RecruitRecord from_entry(const Json& entry);

    const std::string& name() const { return _text("name"); }
    const std::string& corps() const { return _text("corps"); }
    const std::string& tete() const { return _text("tete"); }
    int peau() const;
    const std::string& geste() const { return _text("geste"); }
};

// RecruitHead: {"coiffure": hair}, a rig node, or an empty object for no look.
using RecruitHead = Json;

class KvRecruits {
  public:
    static constexpr const char* PATH = "data/recrues.json";
    static constexpr const char* RIG_PATH = "assets/warehouse/pieces.json";
    static constexpr const char* IMAGE = "assets/warehouse/%s";
    static constexpr int CHOICE_AT = 6;
    static constexpr std::array<std::string_view, 2> BODIES{"homme", "femme"};
    static constexpr std::array<std::string_view, 3> HAIRS{"queue", "carre", "chignon"};
    static constexpr int TONES = 4;
    static constexpr const char* POSE_DEFAULT = "stand";

    static const std::vector<RecruitRecord>& all();
    static const RecruitRecord& by_id(std::string_view id);
    static const RecruitHead& head(std::string_view id);
    static bool has_look(std::string_view id) { return !head(id).empty(); }
    static int looks_count();
    static bool choice_of_three() { return looks_count() >= CHOICE_AT; }
    // The rig's "marionnette" object; {} when the file is missing or malformed.
    static const Json& rig();

    // The folder of IMAGE, where the packaged rig's pictures are.
    static constexpr const char* PICTURE_DIR = "assets/warehouse";

    // Replaces the caches with these files; pictures are looked for beside the rig.
    static void load_from(const std::string& recruits_path, const std::string& rig_path);
    // Drops every cache; the next use reads the packaged files again.
    static void reset();
};
