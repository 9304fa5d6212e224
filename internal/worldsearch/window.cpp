/*
 * Holds the newest answer and all cards for a window that may come later, and passes calls on
 * while one is attached. Attach replays what is held under the same mutex, so no update slips in
 * between the replay and the forwarding. As that mutex is not recursive, a window's setter must
 * not call back into this object.
 */
#include "worldsearch/window.h"

namespace bd::worldsearch {

void LateSearch::SetWorldSearch(const WorldSearch& s) {
  std::lock_guard lock(mu_);
  stored_ = StoreSearch(stored_, s);
  any_ = true;
  if (window_) window_->SetWorldSearch(stored_);
}

void LateSearch::SetSearchCards(const SearchCards& cards, const std::vector<std::string>& buffed) {
  std::lock_guard lock(mu_);
  for (const auto& [id, card] : cards) cards_.insert_or_assign(id, card);
  buffed_ = buffed;
  if (window_) window_->SetSearchCards(cards, buffed);
}

// Pictures are not kept: without a window they are dropped, and Attach has none to replay.
void LateSearch::SetWorldPictures(const SearchPictures& pictures) {
  std::lock_guard lock(mu_);
  if (window_) window_->SetWorldPictures(pictures);
}

WorldSearch LateSearch::Stored() const {
  std::lock_guard lock(mu_);
  return stored_;
}

SearchCards LateSearch::Cards() const {
  std::lock_guard lock(mu_);
  return cards_;
}

void LateSearch::Attach(std::shared_ptr<SearchWindow> window) {
  std::lock_guard lock(mu_);
  window_ = std::move(window);
  // Attaching null just lets go of the window; the stored answer and cards stay for the next one.
  if (!window_) return;
  if (any_) window_->SetWorldSearch(stored_);
  if (!cards_.empty()) window_->SetSearchCards(cards_, buffed_);
}

std::shared_ptr<SearchWindow> LateSearch::Detach() {
  std::lock_guard lock(mu_);
  // A moved-from shared_ptr is null, so forwarding stops here while storing goes on.
  return std::move(window_);
}

}  // namespace bd::worldsearch
