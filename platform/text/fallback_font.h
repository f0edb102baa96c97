// FallbackFont: the bytes of the font compiled into the binary.
//
// Every font chain ends here, so text always draws even when no font file of
// the game can be read. The face covers Latin, Latin-1, Latin Extended-A and the
// punctuation the French texts use ("…", "·", "’", "–", "×", "€").
#pragma once

#include <cstddef>

class FallbackFont {
  public:
    static const unsigned char* data();
    static size_t size();
};
