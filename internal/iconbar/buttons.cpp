/*
 * Keeps the features' buttons in one mutex-guarded list, sorted as each registers, from which
 * lookups take a copy.
 */
#include "iconbar/buttons.h"

#include <algorithm>
#include <mutex>

namespace bd::iconbar {

namespace {

struct Registry {
  std::mutex mu;
  std::vector<const FeatureButton*> buttons;
};

// Made on first use: buttons are declared by other packages' globals.
Registry& Buttons() {
  static Registry r;
  return r;
}

}  // namespace

BarButton::BarButton(FeatureButton b) : b_(std::move(b)) {
  Registry& r = Buttons();
  std::lock_guard lock(r.mu);
  // The list holds this member's address, so the destructor must take it out again.
  r.buttons.push_back(&b_);
  // Equal ranks stay in the order they registered.
  std::stable_sort(r.buttons.begin(), r.buttons.end(),
                   [](const FeatureButton* a, const FeatureButton* c) { return a->rank < c->rank; });
}

BarButton::~BarButton() {
  Registry& r = Buttons();
  std::lock_guard lock(r.mu);
  std::erase(r.buttons, &b_);
}

std::vector<const FeatureButton*> FeatureButtons() {
  Registry& r = Buttons();
  std::lock_guard lock(r.mu);
  return r.buttons;
}

const FeatureButton* FeatureButtonOf(int control) {
  // Walks a copy, so the lock is free during the search; the lowest rank wins.
  for (const FeatureButton* b : FeatureButtons()) {
    if (b->control == control) return b;
  }
  return nullptr;
}

}  // namespace bd::iconbar
