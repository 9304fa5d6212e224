/*
 * Logs a notice untranslated whether or not a widget exists, and translates it only for an
 * existing widget.
 */
#include "clientapp/notify.h"

#include "applog/log.h"
#include "clientapp/loop.h"
#include "i18n/i18n.h"

namespace bd::clientapp {

void notify(Loop& l, std::string_view title, std::string_view text) {
  applog::Logf("client: {} - {}", title, text);
  if (l.seams.widget->Exists()) l.seams.widget->Notify(i18n::T(title), i18n::T(text));
}

}  // namespace bd::clientapp
