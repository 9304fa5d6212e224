/*
 * Keeps the current theme as a pointer, so SetTheme switches it without copying colours.
 */
#include "ui/theme.h"

namespace bd::ui {
namespace {
const gfx::Theme* gCurrent = &gfx::ThemeOf(false);
}  // namespace

const gfx::Theme& CurrentTheme() { return *gCurrent; }
void SetTheme(bool light) { gCurrent = &gfx::ThemeOf(light); }

}  // namespace bd::ui
