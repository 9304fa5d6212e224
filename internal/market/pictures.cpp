/*
 * Keeps a map from picture names to images under one mutex and fills it in the background. A
 * caller claims the names of a page, which leaves a null entry for each new usable name, and
 * passes the claimed list to the fill step, which puts in images from the cache or, after a
 * refresh, from the server. A null entry therefore means asked or tried, and readers get the same
 * null as for an unknown name.
 */
#include "market/pictures.h"

#include <set>

#include "base/clock.h"
#include "piclib/names.h"

namespace bd::market {
namespace {

ui::Picture ImageOf(const piclib::Picture& p) {
  return p.HasImage() ? std::make_shared<const img::Image>(p.img) : nullptr;
}

}  // namespace

bool PictureName(std::string_view name) {
  return !name.empty() && piclib::Fetchable(name) && piclib::SafeName(piclib::NameOf(name));
}

ui::Picture PictureBook::Get(std::string_view name) const {
  std::lock_guard l(mu_);
  auto it = pics_.find(name);
  return it == pics_.end() ? nullptr : it->second;
}

bool PictureBook::Held(std::string_view name) const {
  if (!PictureName(name)) return true;
  std::lock_guard l(mu_);
  return pics_.contains(name);
}

std::vector<std::string> PictureBook::Claim(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  std::lock_guard l(mu_);
  for (const std::string& n : names) {
    if (!PictureName(n) || pics_.contains(n)) continue;
    // The null entry is the mark itself: a repeat later in names, or a claim from another thread,
    // finds it and is skipped.
    pics_.emplace(n, nullptr);
    out.push_back(n);
  }
  return out;
}

void PictureBook::Put(const std::string& name, ui::Picture p) {
  std::lock_guard l(mu_);
  pics_[name] = std::move(p);
}

bool FillPictures(PictureBook& book, piclib::Cache& cache, const piclib::Store& store, const ctl::Client* client,
                  const std::vector<std::string>& names) {
  std::vector<std::string> usable;
  for (const std::string& n : names) {
    if (PictureName(n)) usable.push_back(n);
  }
  bool any = false;
  std::vector<piclib::Want> missing;
  const piclib::Pictures kept = cache.PictureSet(store, usable);
  for (const std::string& n : usable) {
    auto it = kept.find(n);
    // An entry that is kept but has no image counts as missing, so it goes to the refresh with the
    // others.
    if (it != kept.end() && it->second.HasImage()) {
      book.Put(n, ImageOf(it->second));
      any = true;
    } else {
      missing.push_back({n, ""});
    }
  }
  if (missing.empty()) return any;
  if (client != nullptr) piclib::Refresh(cache, store, *client, missing, Now());
  for (const piclib::Want& w : missing) {
    const std::optional<piclib::Picture> p = cache.Get(w.path);
    ui::Picture image = p ? ImageOf(*p) : nullptr;
    any = any || image != nullptr;
    book.Put(w.path, std::move(image));
  }
  return any;
}

}  // namespace bd::market
