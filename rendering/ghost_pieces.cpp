#include "rendering/ghost_pieces.h"

const Image* GhostPieces::tile(const std::string&, const std::string&) {
    return nullptr;
}
