// KvQuick: the quick-chat vocabulary of online matches.
//
// Players exchange only an index, 0 to 13: 0..7 one of the eight PHRASES, 8..13
// one of the six FACES. Each device shows the phrase (translated) or draws the
// face itself, and shows an incoming index only when it is `valid`. A player
// sends at most one message per SEND_GAP_S; a bubble stays up SHOW_S.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/tr.h"

struct QuickPhrase {
    std::string_view text; // French source text
};

class KvQuick {
  public:
    static constexpr std::array<QuickPhrase, 8> PHRASES{{
        {KV_TR("Bien joué !")},
        {KV_TR("Oups !")},
        {KV_TR("Bonne chance !")},
        {KV_TR("Joli coup !")},
        {KV_TR("Je réfléchis…")},
        {KV_TR("Revanche ?")},
        {KV_TR("Merci !")},
        {KV_TR("Au revoir !")},
    }};
    static constexpr std::array<std::string_view, 6> FACES{"content", "rieur", "surpris",
                                                           "triste",  "fache", "endormi"};
    static constexpr double SEND_GAP_S = 3.0;
    static constexpr double SHOW_S = 2.5;
    static constexpr double SERVER_GAP_S = 2.0;

    static constexpr int count() { return static_cast<int>(PHRASES.size() + FACES.size()); }
    // A JSON number (not a boolean or a text), finite, whole, in 0..13.
    static bool valid(const Json& value);
    static bool is_face(int i) { return i >= 8 && i < count(); }
    // The phrase's French text for 0..7, else the empty text.
    static std::string phrase(int i);
    // The face name for 8..13, else the empty text.
    static std::string face(int i);
    // Whether a message may go now: nothing sent yet (last < 0) or gap seconds passed.
    static bool may_send(double last, double now, double gap);
};
