// Text is a text for the user as the controller hands it over (i18n/text.h):
// its English form, which is also its translation key, and the values of its
// placeholders. The widget translates it when it draws.
#pragma once

#include "i18n/text.h"

namespace bd::feature {

using Text = i18n::Text;

}  // namespace bd::feature
