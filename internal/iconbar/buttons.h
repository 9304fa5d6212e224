// The icon bar's buttons of features: a feature that has a button in the bar
// declares it here (its control id, where it goes, when it shows, its hover
// text and its picture), so the bar draws it without knowing the feature.
#pragma once

#include <string>
#include <vector>

#include "settingsfile/settings.h"

namespace bd::iconbar {

// FeatureButton is one feature's button in the bar. Declare it as an inline
// const in the feature's package, in a header its plug includes: it is
// registered when it is made and lives for the whole program.
struct FeatureButton {
  using Test = bool (*)(const settingsfile::Settings&);
  int control = 0;        // the control the click dispatches
  int rank = 0;           // the features' buttons stand in rising rank
  Test shown = nullptr;   // the bar has the button (the feature's own floating button is off)
  Test lit = nullptr;     // the feature is on: the button is ringed; null for never
  Test struck = nullptr;  // the feature is off: a stroke over the picture; null for never
  std::string (*hint)(const settingsfile::Settings&) = nullptr;
  std::string picture{};  // the header picture's name, drawn as a 22-pixel badge like every button's
};

// BarButton registers a feature's button for as long as it lives.
class BarButton {
 public:
  explicit BarButton(FeatureButton b);
  BarButton(const BarButton&) = delete;
  BarButton& operator=(const BarButton&) = delete;
  ~BarButton();

  const FeatureButton& Of() const { return b_; }

 private:
  FeatureButton b_;
};

// FeatureButtons are the registered buttons, in rank order.
std::vector<const FeatureButton*> FeatureButtons();

// FeatureButtonOf is the registered button of a control, null for none.
const FeatureButton* FeatureButtonOf(int control);

}  // namespace bd::iconbar
