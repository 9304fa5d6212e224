// Drags on the control widget: the sliders of the features' settings, and
// the title and logo, which move the widget once the pointer has left the
// press by more than a few pixels.
#pragma once

#include "settingsfile/settings.h"
#include "widget/controls.h"
#include "widget/layout.h"

namespace bd::widget {

// SliderValue is an opacity in 20..100 for logical x on a slider track; 100
// for a track without width.
int SliderValue(Rect track, int x);

// TitleDragged tells whether the pointer went more than 3 logical pixels
// from the press in x or in y: the press turns into a move of the widget.
bool TitleDragged(int pressX, int pressY, int x, int y);

// SetOpacityAt sets the widget's opacity from x on the slider's track; true
// when it changed.
bool SetOpacityAt(settingsfile::Settings& s, Rect track, int x);

}  // namespace bd::widget
