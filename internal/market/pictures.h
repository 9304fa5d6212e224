// The pictures the Market draws beside its listings: item icons, the
// servers' icons and the maps of the listing tip, by the names the server
// gives them. A name is looked up only when the picture store's rule allows
// it (a path of the server's picture folders whose file name is a safe
// one); any other name is never read nor asked, and its place shows the
// drawn fallback. The book is filled by a task and read by the UI thread.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "piclib/cache.h"
#include "piclib/store.h"
#include "ui/icon_cache.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl

namespace bd::market {

// PictureName tells whether a picture name may be read from the picture
// folder and asked of the server.
bool PictureName(std::string_view name);

// PictureBook holds the pictures by name; any thread.
class PictureBook {
 public:
  // Get is the picture of name; null when it is not held or has no image.
  ui::Picture Get(std::string_view name) const;
  // Held tells whether name needs no asking: held, asked already, or a
  // name the rule refuses.
  bool Held(std::string_view name) const;
  // Claim marks the names that need asking as asked and gives them, in
  // order and without repeats.
  std::vector<std::string> Claim(const std::vector<std::string>& names);
  // Put keeps the picture of name; null marks it tried without one.
  void Put(const std::string& name, ui::Picture p);

 private:
  mutable std::mutex mu_;
  std::map<std::string, ui::Picture, std::less<>> pics_;
};

// FillPictures puts the pictures of names into the book: the kept ones from
// the folder or the pack, the others fetched from the server (none without
// a client); a name without a picture is kept as tried. It answers whether
// any picture with an image came. Runs on a task.
bool FillPictures(PictureBook& book, piclib::Cache& cache, const piclib::Store& store, const ctl::Client* client,
                  const std::vector<std::string>& names);

}  // namespace bd::market
