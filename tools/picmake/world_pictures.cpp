// The invented world's pictures. Islands are land grown around their spots
// on a sea, with roads from spot to spot; maps are side views whose sky,
// hills and platforms vary with the map, so that a band of a wide map can
// be told from the next. Every shape is drawn here from the world's own
// numbers; nothing is taken from a game.
#include "world_pictures.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace picmake {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
constexpr double kTau = 2 * std::numbers::pi;

// Maps whose pictures the game pictures already draw.
constexpr std::string_view kDrawnElsewhere[] = {"100000000"};

struct Col {
  double r, g, b;
};
// Splits 0xRRGGBB into channels from 0 to 1, as cairo wants them: 0x7CB342 gives 124/255, 179/255
// and 66/255, about 0.49, 0.70 and 0.26.
constexpr Col Hx(uint32_t v) { return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0}; }
void Src(cairo_t* cr, Col c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }
Col Mix(Col a, Col b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// The look of each island: land, shore, its maps' sky and ground.
struct Look {
  // Besides the shore, dark also tints the trees on the island and the hills in its map views.
  Col land, dark, sky, ground;
};
Look LookOf(size_t island) {
  static const Look looks[] = {
      {Hx(0x7CB342), Hx(0x33691E), Hx(0x81C7F5), Hx(0x6D4C41)},  // green hills
      {Hx(0xE3F2FD), Hx(0x90A4AE), Hx(0xB0BEC5), Hx(0x78909C)},  // snow
      {Hx(0xF4D58D), Hx(0xC08A3E), Hx(0x4FC3F7), Hx(0xD7B56D)},  // sand
  };
  // Islands past the third reuse the looks in turn, so index 3 is green again. The divisor must
  // equal the number of rows in the table.
  return looks[island % 3];
}

// A small fixed generator, so every run draws the same pictures.
struct Rand {
  // The whole state. Unsigned arithmetic wraps at 32 bits, which the generator relies on.
  uint32_t s;
  // Steps the state, then returns its upper 24 bits divided by 2^24, so the result is at least 0
  // and below 1. The low bits are dropped because they repeat quickly in a generator of this kind.
  // Adding or removing one call changes everything drawn later from the same Rand.
  double Next() {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / double(1 << 24);
  }
};
// Hashes the text byte by byte, xor then multiply, so that an id always leads to the same picture,
// wherever it stands in the world file.
uint32_t Seed(std::string_view text) {
  uint32_t h = 2166136261u;
  // The cast keeps bytes above 0x7F from being sign-extended where char is signed, which would
  // give another hash on another platform.
  for (char c : text) h = (h ^ uint8_t(c)) * 16777619u;
  return h;
}

// Creates the folders on the way and reports the outcome on stdout. The surface stays the caller's
// to destroy.
bool Write(cairo_surface_t* s, const fs::path& path) {
  fs::create_directories(path.parent_path());
  const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
  return ok;
}

// The surface starts fully transparent, so whatever draw leaves unpainted stays see-through, as
// around the markers. Cairo hands back an inert error surface for an impossible size; drawing on
// it does nothing and the write then fails, so the result is false without a check here.
bool Draw(const fs::path& path, int w, int h, const std::function<void(cairo_t*)>& draw) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  draw(cr);
  cairo_destroy(cr);
  const bool ok = Write(s, path);
  cairo_surface_destroy(s);
  return ok;
}

void Island(cairo_t* cr, const json& region, size_t index) {
  // The defaults repeat those MakeWorldPictures uses for the surface size; they must agree, or the
  // gradient and the waves would not fit the picture.
  const double w = region.value("w", 480), h = region.value("h", 320);
  const Look look = LookOf(index);
  cairo_pattern_t* sea = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sea, 0, 0.16, 0.42, 0.66);
  cairo_pattern_add_color_stop_rgb(sea, 1, 0.09, 0.27, 0.48);
  cairo_set_source(cr, sea);
  cairo_paint(cr);
  cairo_pattern_destroy(sea);
  // Waves.
  Src(cr, Hx(0xFFFFFF), 0.12);
  cairo_set_line_width(cr, 1.5);
  for (double y = 14; y < h; y += 22) {
    // Each row starts at another offset so the waves don't line up in columns: y = 14 starts at
    // 23.8, y = 36 at 21.2.
    for (double x = std::fmod(y * 1.7, 40); x < w; x += 40) {
      cairo_move_to(cr, x, y);
      cairo_curve_to(cr, x + 5, y - 4, x + 10, y - 4, x + 15, y);
      cairo_stroke(cr);
    }
  }
  std::vector<std::pair<double, double>> spots;
  for (const json& s : region["spots"]) spots.emplace_back(s.value("x", 0.0), s.value("y", 0.0));
  Rand rnd{Seed(region.value("id", ""))};
  // The land: blobs around every spot and along the roads between them.
  auto land = [&](double grow) {
    cairo_new_path(cr);
    for (size_t i = 0; i < spots.size(); ++i) {
      auto [x, y] = spots[i];
      cairo_new_sub_path(cr);
      // The sine varies the radius between 48 and 68 from spot to spot, without drawing on rnd.
      cairo_arc(cr, x, y, 58 + grow + 10 * std::sin(double(i) * 2.1), 0, kTau);
      if (i + 1 < spots.size()) {
        auto [x2, y2] = spots[i + 1];
        // Three circles at a quarter, half and three quarters of the way: between x = 100 and x =
        // 300 they sit at 150, 200 and 250.
        for (double t = 0.25; t < 1; t += 0.25) {
          cairo_new_sub_path(cr);
          cairo_arc(cr, x + (x2 - x) * t, y + (y2 - y) * t, 44 + grow, 0, kTau);
        }
      }
    }
  };
  // All circles run the same way round, so winding fills their union; the even-odd rule would cut
  // holes where two overlap.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // Widest first: each later fill covers the middle of the one before and leaves only a rim of it
  // showing.
  land(10);
  Src(cr, Mix(look.land, Hx(0xFFFFFF), 0.55));  // the shallows
  cairo_fill(cr);
  // The shore line is the land grown a little, under the land itself, so
  // that the blobs join into one coast.
  land(2.5);
  Src(cr, look.dark);
  cairo_fill(cr);
  land(0);
  Src(cr, look.land);
  cairo_fill(cr);
  // Trees or rocks scattered on the land, never on a spot.
  for (int i = 0; i < 60; ++i) {
    auto [x, y] = spots[size_t(rnd.Next() * spots.size()) % spots.size()];
    // The distance is 20 to 54 units from the chosen spot's centre, which keeps that spot's marker
    // place clear.
    const double a = rnd.Next() * kTau, r = 20 + rnd.Next() * 34;
    const double tx = x + std::cos(a) * r, ty = y + std::sin(a) * r;
    Src(cr, Mix(look.dark, look.land, rnd.Next() * 0.4));
    cairo_arc(cr, tx, ty, 3 + rnd.Next() * 2.5, 0, kTau);
    cairo_fill(cr);
  }
  // Roads from spot to spot, in the world's order.
  Src(cr, Hx(0x8D6E63));
  cairo_set_line_width(cr, 3);
  const double dash[] = {7, 5};
  cairo_set_dash(cr, dash, 2, 0);
  for (size_t i = 0; i + 1 < spots.size(); ++i) {
    cairo_move_to(cr, spots[i].first, spots[i].second);
    cairo_line_to(cr, spots[i + 1].first, spots[i + 1].second);
    cairo_stroke(cr);
  }
  cairo_set_dash(cr, nullptr, 0, 0);
}

// Draws in a 28 by 28 box. Each branch leaves one closed path and a fill colour, and the shared
// lines at the end fill and outline it. A kind that no branch names gets the square.
void Marker(cairo_t* cr, std::string_view kind) {
  const Col ink = Hx(0x2A1B12);
  cairo_set_line_width(cr, 2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (kind == "town") {  // a house
    cairo_move_to(cr, 4, 14);
    cairo_line_to(cr, 14, 4);
    cairo_line_to(cr, 24, 14);
    cairo_line_to(cr, 21, 14);
    cairo_line_to(cr, 21, 24);
    cairo_line_to(cr, 7, 24);
    cairo_line_to(cr, 7, 14);
    cairo_close_path(cr);
    Src(cr, Hx(0xFFB74D));
  } else if (kind == "spot") {  // a flag on a pole
    cairo_arc(cr, 14, 14, 9, 0, kTau);
    Src(cr, Hx(0x4FC3F7));
  } else if (kind == "cluster") {  // three stones
    for (auto [x, y] : {std::pair{9.0, 17.0}, {19.0, 17.0}, {14.0, 8.0}}) {
      // Without a new sub-path, cairo would join one circle to the next with a straight line.
      cairo_new_sub_path(cr);
      cairo_arc(cr, x, y, 5.5, 0, kTau);
    }
    Src(cr, Hx(0xBA68C8));
  } else if (kind == "field") {  // a crossed-swords diamond
    cairo_move_to(cr, 14, 3);
    cairo_line_to(cr, 25, 14);
    cairo_line_to(cr, 14, 25);
    cairo_line_to(cr, 3, 14);
    cairo_close_path(cr);
    Src(cr, Hx(0xE57373));
  } else {  // facility: a square with a door
    cairo_rectangle(cr, 5, 5, 18, 18);
    Src(cr, Hx(0x90A4AE));
  }
  cairo_fill_preserve(cr);
  Src(cr, ink);
  cairo_stroke(cr);
}

// Paints back to front: sky, hills, ground, platforms. All variation comes from one Rand seeded
// with the map's id, so the order of the draws is part of the picture.
void MapView(cairo_t* cr, std::string_view id, int w, int h, size_t island) {
  const Look look = LookOf(island);
  Rand rnd{Seed(id)};
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sky, 0, look.sky.r * 0.8, look.sky.g * 0.8, look.sky.b * 0.9);
  cairo_pattern_add_color_stop_rgb(sky, 1, look.sky.r, look.sky.g, look.sky.b);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  // Two rows of hills whose heights wander along the map.
  for (int row = 0; row < 2; ++row) {
    const double base = h * (0.5 + 0.12 * row), amp = h * (0.08 + 0.05 * rnd.Next());
    // f1 and f2 divide x inside the sine, so a wave is 2 pi times as long: about 250 to 630 pixels
    // for the broad one, 80 to 190 for the ripple on it.
    const double p1 = rnd.Next() * kTau, p2 = rnd.Next() * kTau, f1 = 40 + rnd.Next() * 60, f2 = 13 + rnd.Next() * 17;
    cairo_move_to(cr, 0, h);
    for (int x = 0; x <= w; x += 8) {
      cairo_line_to(cr, x, base + amp * std::sin(x / f1 + p1) + amp * 0.4 * std::sin(x / f2 + p2));
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    // The nearer row takes more of the dark colour, so it stands out from the row behind.
    Src(cr, Mix(look.land, look.dark, row == 0 ? 0.15 : 0.45));
    cairo_fill(cr);
  }
  // Ground, in blocks of varied shade.
  const double top = h - h * 0.13;
  for (double x = 0; x < w; x += 24) {
    Src(cr, Mix(look.ground, Hx(0x000000), 0.25 * rnd.Next()));
    cairo_rectangle(cr, x, top, 24, h - top);
    cairo_fill(cr);
  }
  Src(cr, look.land);
  // Reaches one pixel into the ground, so no sky shows through between the two.
  cairo_rectangle(cr, 0, top - 5, w, 6);
  cairo_fill(cr);
  // Platforms with ladders.
  const int n = 3 + int(w / 160);
  for (int i = 0; i < n; ++i) {
    // py lies between 0.25 and 0.70 of the height, above the ground's top at 0.87, so a ladder
    // always runs downwards.
    const double pw = 60 + rnd.Next() * 90, px = rnd.Next() * (w - pw), py = h * (0.25 + rnd.Next() * 0.45);
    Src(cr, Mix(look.ground, Hx(0x000000), 0.2));
    cairo_rectangle(cr, px, py, pw, 9);
    cairo_fill(cr);
    Src(cr, look.land);
    cairo_rectangle(cr, px, py - 3, pw, 4);
    cairo_fill(cr);
    Src(cr, Hx(0x8D6E63));
    cairo_set_line_width(cr, 2);
    const double lx = px + pw * rnd.Next();
    cairo_move_to(cr, lx, py + 9);
    cairo_line_to(cr, lx, top - 5);
    cairo_stroke(cr);
  }
}

// Text writes a line of sans text at (x, y) in the sheet.
void Text(cairo_t* cr, const std::string& s, double x, double y, double size, Col c) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string(fmt::format("Sans {}px", size).c_str());
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, s.c_str(), -1);
  Src(cr, c);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
}

// Place draws the PNG at file fitted into the box (x, y, w, h).
void Place(cairo_t* cr, const fs::path& file, double x, double y, double w, double h) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    const double sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
    const double k = std::min(w / sw, h / sh);
    cairo_save(cr);
    cairo_translate(cr, x + (w - sw * k) / 2, y + (h - sh * k) / 2);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  // An error surface is destroyed too, so this stands outside the check.
  cairo_surface_destroy(s);
}

// Maps a server path to a file under dir: /images/world/a.png becomes dir/world/a.png, while
// /maps/1.png becomes dir/maps/1.png. The leading slash has to go, because joining an absolute
// path would discard dir.
fs::path FileOf(const fs::path& dir, std::string_view serverPath) {
  if (serverPath.starts_with("/images/")) return dir / serverPath.substr(8);
  return dir / serverPath.substr(1);
}

}  // namespace

bool MakeWorldPictures(const fs::path& dir, const fs::path& worldJson, const fs::path& sheet) {
  std::ifstream in(worldJson);
  // With exceptions off, a missing or malformed file yields a discarded value, which is not an
  // object and so ends in the message below.
  const json world = json::parse(in, nullptr, false);
  if (!world.is_object() || !world.contains("regions") || !world.contains("pictures")) {
    std::fprintf(stderr, "picmake: %s: not a world\n", worldJson.c_str());
    return false;
  }
  const json& pictures = world["pictures"];
  // Gathered with &=, which still runs the call on its right, so one failed picture doesn't stop
  // the others.
  bool ok = true;
  struct MapPic {
    std::string id, name;
    fs::path file;
  };
  std::vector<fs::path> islands;
  std::vector<std::pair<std::string, fs::path>> markers;
  std::vector<MapPic> maps;
  // Counts regions and picks the look, so an island and its maps share their colours.
  size_t index = 0;
  for (const json& region : world["regions"]) {
    const std::string pic = region.value("picture", "");
    const fs::path file = FileOf(dir, pictures.value(pic, "/maps/world/missing.png"));
    ok &= Draw(file, region.value("w", 480), region.value("h", 320), [&](cairo_t* cr) { Island(cr, region, index); });
    islands.push_back(file);
    for (const json& spot : region["spots"]) {
      for (const json& m : spot["maps"]) {
        const std::string id = m.value("id", "");
        const fs::path f = FileOf(dir, m.value("image", "/maps/" + id + ".png"));
        // Listed before the skip below, so the sheet also shows maps drawn elsewhere, provided
        // their files already exist.
        maps.push_back({id, m.value("name", ""), f});
        if (std::ranges::find(kDrawnElsewhere, id) != std::end(kDrawnElsewhere)) continue;
        ok &= Draw(f, m.value("w", 480), m.value("h", 270),
                   [&](cairo_t* cr) { MapView(cr, id, m.value("w", 480), m.value("h", 270), index); });
      }
    }
    ++index;
  }
  for (std::string_view kind : {"town", "spot", "cluster", "field", "facility"}) {
    const std::string name = fmt::format("marker-{}", kind);
    const fs::path file = FileOf(dir, pictures.value(name, "/images/world/" + name + ".png"));
    ok &= Draw(file, 28, 28, [&](cairo_t* cr) { Marker(cr, kind); });
    markers.emplace_back(name, file);
  }

  // The contact sheet: the islands, the markers, then every map.
  const int cols = 4, thumbW = 232, thumbH = 96, pad = 12;
  // Rounds up: 9 maps need (9 + 3) / 4 = 3 rows.
  const int rows = int((maps.size() + cols - 1) / cols);
  const int width = pad + cols * (thumbW + pad);
  // The first three numbers add up to 290, where the map rows below begin; change them together.
  // Each row has 34 pixels under the thumbnail for its caption.
  const int height = 40 + 180 + 70 + rows * (thumbH + 34) + pad;
  // Must come after the pictures above, since Place reads them back from disk.
  ok &= Draw(sheet, width, height, [&](cairo_t* cr) {
    Src(cr, Hx(0x1E1F24));
    cairo_paint(cr);
    Text(cr, "Stand-in world: 3 islands, their markers and their maps", pad, 10, 16, Hx(0xECEFF1));
    double x = pad;
    for (size_t i = 0; i < islands.size(); ++i) {
      const double w = (width - pad * 4) / 3.0;
      Place(cr, islands[i], x, 40, w, 160);
      // islands holds one entry per region in the same order, so i serves both.
      Text(cr, world["regions"][i].value("label", ""), x, 202, 12, Hx(0xCFD8DC));
      x += w + pad;
    }
    x = pad;
    for (const auto& [name, file] : markers) {
      Src(cr, Hx(0x37474F));
      cairo_rectangle(cr, x, 230, 40, 40);
      cairo_fill(cr);
      Place(cr, file, x + 6, 236, 28, 28);
      Text(cr, name, x + 46, 242, 12, Hx(0xCFD8DC));
      x += 150;
    }
    for (size_t i = 0; i < maps.size(); ++i) {
      // i / cols is a whole-number division made before the cast: map 5 falls in column 1, row 1,
      // at x = 256 and y = 420.
      const double mx = pad + double(i % cols) * (thumbW + pad), my = 290 + double(i / cols) * (thumbH + 34);
      Src(cr, Hx(0x263238));
      cairo_rectangle(cr, mx, my, thumbW, thumbH);
      cairo_fill(cr);
      Place(cr, maps[i].file, mx, my, thumbW, thumbH);
      Text(cr, maps[i].id + "  " + maps[i].name, mx, my + thumbH + 4, 11, Hx(0xCFD8DC));
    }
  });
  return ok;
}

}  // namespace picmake
