// KV_TR: marks a French display text that the code keeps for later translation.
//
// A name in a table, a label chosen by id: the text is shown through `T::t`
// later, far from where it is written. The mark changes nothing at run time,
// but the catalogue check extracts it like a call of `T::t`, so its
// translations are kept complete. Texts passed straight to `T::t`, `T::f`,
// `T::n` or `text_pair` need no mark.
#pragma once

#define KV_TR(text) (text)
