// The stored digit shapes of the icon quantity reader. The first shape of 0
// and of 7 are measured from the game's own digits; the others are made from
// our synthetic digit font by the generator in qty_shapes_test.cpp
// (BD_UPDATE_QTY_SHAPES=1 rewrites this file), and the game's digits may
// differ from them.
#include "shop/qty.h"

namespace bd::shop {
namespace {

constexpr QtyTemplate kShapes[] = {
    {0, {0.26, 0.51, 0.69, 0.34, 0.26, 0.51, 0, 0, 0, 0.77, 0.69, 0, 0, 0, 1.0, 0.51, 0, 0, 0, 0.6,
         0.69, 0, 0, 0, 0.6, 0.26, 0, 0, 0, 0.26, 0, 0.51, 0.69, 0.34, 0, 1.42}},
    {7, {0.58, 0.58, 0.58, 0.58, 0.58, 0, 0, 0, 0, 0.58, 0, 0, 0, 0, 0.88, 0, 0, 0.44, 0.44, 0,
         0, 0.29, 0.15, 0.15, 0, 0, 0.44, 0, 0, 0, 0.29, 0, 0, 0, 0, 0.83}},
};

}  // namespace

std::span<const QtyTemplate> QtyTemplates() { return kShapes; }

}  // namespace bd::shop
