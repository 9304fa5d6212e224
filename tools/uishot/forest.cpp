/*
 * Reads the stored map from the source tree and decodes it into the server's view, from which the
 * window's information is then filled. Without a decoded view both functions return nullopt, so
 * callers must check before use.
 */
#include "forest.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/wire.h"

namespace bd::uishot {

std::optional<protocol::VistrelView> DeepThicketView() {
  std::ifstream in(std::filesystem::path(BD_SOURCE_ROOT) / "internal/vistrel/testdata/deep_thicket.json");
  std::stringstream text;
  text << in.rdbuf();
  auto view = wire::Unmarshal<protocol::VistrelView>(text.str());
  if (!view) return std::nullopt;
  return *view;
}

std::optional<vistrel::Info> DeepThicket() {
  auto view = DeepThicketView();
  if (!view) return std::nullopt;
  vistrel::Info info;
  info.show = true;
  info.map = view->mapName;
  info.level = 37;
  info.monsters = view->monsters;
  return info;
}

}  // namespace bd::uishot
