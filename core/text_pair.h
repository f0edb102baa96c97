// TextPair: a French source text with its arguments, translated only at display.
//
// A JSON list [key] or [key, args]; args may hold plain values or nested pairs.
// The model builds them without translating, so a language change needs no
// rebuild of the model's data. `text_pair` is the one constructor, so the
// catalogue check can find every key the model uses.
#pragma once

#include <string>

#include "core/json.h"
#include "core/tr.h"

using TextPair = Json;

inline TextPair text_pair(const std::string& key, Json args = Json::array()) {
    return Json::array({key, std::move(args)});
}
