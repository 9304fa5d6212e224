// The stand-in's filtered find: the knowledge-base find over the invented
// world's monsters and items with the filters, order, grouping, folding,
// paging and categories the world search asks, so the client's search can
// be tried by hand.
#pragma once

#include <vector>

#include "base/url.h"
#include "protocol/search.h"

namespace bd::standin {

// KBFind answers a find of kind "monster" over monsters and of any other
// kind over items. Items carry their type key in "cat" and their category's
// label in "category".
protocol::FindAnswer KBFind(const std::vector<protocol::Found>& monsters, const std::vector<protocol::Found>& items,
                            const url::Values& q);

}  // namespace bd::standin
