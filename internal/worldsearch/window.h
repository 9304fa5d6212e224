// The world search window as its controllers see it, and the stand-in the
// controllers hold from the start (they are made before the control widget,
// the window later on its UI thread). The stand-in keeps the one stored
// answer: a further page merges into it, any other answer replaces it, and
// the categories of a mode survive answers that do not repeat them.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "protocol/vistrel.h"
#include "worldsearch/model.h"

namespace bd::worldsearch {

// SearchCards are monster cards by monster id.
using SearchCards = std::map<std::string, protocol::VistrelMonster, std::less<>>;
// SearchPictures are decoded pictures by picture name.
using SearchPictures = std::map<std::string, Pic, std::less<>>;

// SearchWindow is the search window's interface for other threads. Each
// setter stores a copy under the window's own lock and asks the UI thread
// to redraw; it never waits for the UI thread.
class SearchWindow {
 public:
  virtual ~SearchWindow() = default;
  // SetWorldSearch takes the answer to show, whole (merged already).
  virtual void SetWorldSearch(const WorldSearch& s) = 0;
  // SetSearchCards merges cards into the window's table of search cards;
  // buffed are the card parts a buff changed.
  virtual void SetSearchCards(const SearchCards& cards, const std::vector<std::string>& buffed) = 0;
  // SetWorldPictures hands over pictures that were asked by name.
  virtual void SetWorldPictures(const SearchPictures& pictures) = 0;
};

// LateSearch is no window until one is attached; it keeps the stored answer
// and the cards so a window made late starts from them. The forwarding runs
// under its lock, and Detach takes the window out under the same lock, so no
// task reaches a window being destroyed.
class LateSearch final : public SearchWindow {
 public:
  // SetWorldSearch stores s by StoreSearch and forwards the stored answer.
  void SetWorldSearch(const WorldSearch& s) override;
  void SetSearchCards(const SearchCards& cards, const std::vector<std::string>& buffed) override;
  void SetWorldPictures(const SearchPictures& pictures) override;

  // Stored is a copy of the stored answer (empty before the first).
  WorldSearch Stored() const;
  SearchCards Cards() const;

  void Attach(std::shared_ptr<SearchWindow> window);
  std::shared_ptr<SearchWindow> Detach();

 private:
  mutable std::mutex mu_;
  std::shared_ptr<SearchWindow> window_;
  WorldSearch stored_;
  bool any_ = false;
  SearchCards cards_;
  std::vector<std::string> buffed_;
};

}  // namespace bd::worldsearch
