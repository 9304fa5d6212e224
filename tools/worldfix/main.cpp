// worldfix: draws the invented world the world map's tests, pictures and
// benchmarks show, into testdata/worldmap: three islands of our own (their
// pictures, shores, woods, hills and paths drawn here), the five spot
// markers, and world.json with the islands' twenty-one spots and their maps
// in the server's world map record.
//
//   worldfix [folder]   (default: testdata/worldmap)
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/wire.h"
#include "protocol/world.h"

namespace {

namespace fs = std::filesystem;
namespace protocol = bd::protocol;
constexpr double kPi = std::numbers::pi;

// Channels run from 0 to 1, as cairo takes them, not from 0 to 255.
struct Rgb {
  double r, g, b;
};
// Takes 0xRRGGBB: 0x7a5a38 gives 122, 90 and 56 over 255, about 0.48, 0.35 and 0.22.
constexpr Rgb Hex(uint32_t v) { return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0}; }
// The colour stays on cr until the next call, so a fill or stroke uses the last one set.
void Source(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// Blob is a closed wobbly outline around (cx, cy): radii rx, ry bent by a
// few waves, the same every run.
void Blob(cairo_t* cr, double cx, double cy, double rx, double ry, unsigned seed, double wobble) {
  // The generator is Blob's own, so equal seeds give equal waves whatever the caller has drawn
  // before. The shape also hangs on the order of the draws below: a phase, then an amplitude, four
  // times.
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> phase(0, 2 * kPi), amp(0.3, 1);
  double p[4], a[4];
  for (int i = 0; i < 4; ++i) p[i] = phase(gen), a[i] = amp(gen);
  // Drops any path left on cr, so that the caller's fill covers the blob alone.
  cairo_new_path(cr);
  for (int i = 0; i <= 180; ++i) {
    const double t = 2 * kPi * i / 180;
    double k = 1;
    // The waves make 2, 3, 4 and 5 whole turns, so the outline's end meets its start without a
    // step. Their weights 1, 1/2, 1/3 and 1/4 sum to about 2.08 and amplitudes stay within 1, so a
    // wobble of 0.14 keeps k between about 0.71 and 1.29: the radius cannot reach zero.
    for (int w = 0; w < 4; ++w) k += wobble * a[w] * std::sin((w + 2) * t + p[w]) / (w + 1);
    const double x = cx + rx * k * std::cos(t), y = cy + ry * k * std::sin(t);
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  cairo_close_path(cr);
}

// Filled by position in main's looks, so the order of the fields matters there.
struct IslandLook {
  Rgb sea, shore, land, wood, hill;
};

// Island draws an island picture: sea, a shore ring, land, woods, hills and
// a dotted path between its spots.
void Island(const fs::path& out, int w, int h, unsigned seed, const IslandLook& look,
            const std::vector<protocol::WorldSpot>& spots) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  Source(cr, look.sea);
  cairo_paint(cr);
  // Waves on the sea.
  Source(cr, {1, 1, 1}, 0.10);
  cairo_set_line_width(cr, 1.2);
  // One generator places the waves, then the woods, then the hills. Changing the number of waves
  // therefore moves the woods and hills too, but not the coast, which Blob draws from seed itself.
  std::mt19937 gen(seed + 7);
  std::uniform_real_distribution<double> ux(0, w), uy(0, h);
  for (int i = 0; i < 40; ++i) {
    const double x = ux(gen), y = uy(gen);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + 4, y - 3, x + 8, y - 3, x + 12, y);
    cairo_stroke(cr);
  }
  const double cx = w / 2.0, cy = h / 2.0;
  // Shore and land share seed and wobble, so their outlines run alongside each other and the
  // smaller land leaves a ring of shore. On a 400 by 300 picture the radii are 176 by 126 and 160
  // by 111, before the waves bend them.
  Blob(cr, cx, cy, w * 0.44, h * 0.42, seed, 0.14);
  Source(cr, look.shore);
  cairo_fill(cr);
  Blob(cr, cx, cy, w * 0.40, h * 0.37, seed, 0.14);
  Source(cr, look.land);
  cairo_fill(cr);
  // Woods and hills in patches.
  std::uniform_real_distribution<double> px(w * 0.25, w * 0.75), py(h * 0.28, h * 0.72), pr(10, 26);
  for (int i = 0; i < 7; ++i) {
    // A seed for each wood gives each its own outline. The vertical radius is 0.7 of a draw from
    // 10 to 26, so 7 to 18.2, which makes most woods look flat.
    Blob(cr, px(gen), py(gen), pr(gen), pr(gen) * 0.7, seed + 20 + i, 0.2);
    Source(cr, look.wood, 0.85);
    cairo_fill(cr);
  }
  // A hill is a triangle with a pale cap. With r = 20 the base is 40 wide at y + 10 and the peak
  // stands at y - 14.
  for (int i = 0; i < 3; ++i) {
    const double x = px(gen), y = py(gen), r = pr(gen);
    cairo_move_to(cr, x - r, y + r * 0.5);
    cairo_line_to(cr, x, y - r * 0.7);
    cairo_line_to(cr, x + r, y + r * 0.5);
    cairo_close_path(cr);
    Source(cr, look.hill);
    cairo_fill(cr);
    // The cap shares the peak and stays just inside the slopes: with r = 20 it is 6 wide to each
    // side at y - 6, where the hill is about 6.7.
    cairo_move_to(cr, x - r * 0.3, y - r * 0.3);
    cairo_line_to(cr, x, y - r * 0.7);
    cairo_line_to(cr, x + r * 0.3, y - r * 0.3);
    cairo_close_path(cr);
    Source(cr, {0.96, 0.96, 0.98});
    cairo_fill(cr);
  }
  // The path from spot to spot.
  Source(cr, Hex(0x7a5a38), 0.8);
  cairo_set_line_width(cr, 2.5);
  const double dash[] = {5, 4};
  cairo_set_dash(cr, dash, 2, 0);
  // Spots are joined in the order of the list, so reordering them in World reroutes the path.
  // Writing i + 1 < size() also holds for an empty list, where size() - 1 would wrap round.
  for (size_t i = 0; i + 1 < spots.size(); ++i) {
    cairo_move_to(cr, static_cast<double>(spots[i].x), static_cast<double>(spots[i].y));
    cairo_line_to(cr, static_cast<double>(spots[i + 1].x), static_cast<double>(spots[i + 1].y));
  }
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, out.c_str());
  cairo_surface_destroy(s);
}

// Marker draws one of the five spot markers, 32 × 32 on clear.
void Marker(const fs::path& out, int type) {
  constexpr int n = 32;
  // A new image surface starts fully transparent, and nothing paints the background, so all around
  // the shape stays clear.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, n, n);
  cairo_t* cr = cairo_create(s);
  cairo_set_line_width(cr, 2.5);
  const Rgb edge = Hex(0x2a2016);
  // The numbers are those of WorldSpot's type, and main's list of marker names follows the same
  // order.
  switch (type) {
    case 0: {  // town: a house with a red roof
      cairo_rectangle(cr, 8, 15, 16, 13);
      Source(cr, Hex(0xf3e3c3));
      // Keeps the path so that the stroke can outline the same shape; a plain cairo_fill would
      // clear it.
      cairo_fill_preserve(cr);
      Source(cr, edge);
      cairo_stroke(cr);
      // The roof comes after the walls, so its lower edge at y = 16 covers their top at 15.
      cairo_move_to(cr, 4, 16);
      cairo_line_to(cr, 16, 4);
      cairo_line_to(cr, 28, 16);
      cairo_close_path(cr);
      Source(cr, Hex(0xd0402c));
      cairo_fill_preserve(cr);
      Source(cr, edge);
      cairo_stroke(cr);
      break;
    }
    case 1:  // spot: a gold disc
      cairo_arc(cr, 16, 16, 11, 0, 2 * kPi);
      Source(cr, Hex(0xffc83c));
      cairo_fill_preserve(cr);
      Source(cr, edge);
      cairo_stroke(cr);
      cairo_arc(cr, 16, 16, 4, 0, 2 * kPi);
      Source(cr, edge);
      cairo_fill(cr);
      break;
    case 2:  // cluster: three discs
      // Each disc is outlined before the next is filled, so the upper one, drawn last, overlaps
      // the two below.
      for (auto [x, y] : {std::pair{11.0, 20.0}, {21.0, 20.0}, {16.0, 11.0}}) {
        cairo_arc(cr, x, y, 7, 0, 2 * kPi);
        Source(cr, Hex(0x5cc8f0));
        cairo_fill_preserve(cr);
        Source(cr, edge);
        cairo_stroke(cr);
      }
      break;
    case 3:  // field: a green leaf
      cairo_move_to(cr, 6, 26);
      cairo_curve_to(cr, 6, 10, 16, 5, 27, 5);
      cairo_curve_to(cr, 27, 18, 20, 27, 6, 26);
      Source(cr, Hex(0x6cc04a));
      cairo_fill_preserve(cr);
      Source(cr, edge);
      cairo_stroke(cr);
      break;
    // Takes type 4, and any other number not handled above.
    default:  // facility: a violet square with a door
      cairo_rectangle(cr, 6, 6, 20, 20);
      Source(cr, Hex(0xa070e0));
      cairo_fill_preserve(cr);
      Source(cr, edge);
      cairo_stroke(cr);
      cairo_rectangle(cr, 13, 15, 6, 11);
      Source(cr, edge);
      cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, out.c_str());
  cairo_surface_destroy(s);
}

protocol::WorldSpot Spot(int64_t x, int64_t y, int64_t type, std::string title, int64_t lmin, int64_t lmax,
                         std::vector<std::pair<std::string, std::string>> maps) {
  protocol::WorldSpot s;
  // Copied here, before title is moved from below.
  s.key = title;
  s.x = x, s.y = y, s.type = type;
  s.title = std::move(title);
  s.town = type == 0;
  s.levelMin = lmin, s.levelMax = lmax;
  for (auto& [id, name] : maps) {
    protocol::WorldEntry e;
    e.id = id;
    e.name = name;
    // The kind comes from the name alone, by a case-sensitive search: "Harbour Shop" and "Glimmer
    // Hall" get 2, "Brindle Docks" gets 1.
    e.kind = name.find("Hall") != std::string::npos || name.find("Shop") != std::string::npos ? 2 : 1;
    s.maps.push_back(e);
  }
  return s;
}

// Numbers the names upwards from first: Maps(1000, ...) with four names gives "1000" to "1003".
// Callers must leave room before the next spot's first number; the twelve maps of Lark Hollows
// take 1030 to 1041, and the next spot starts at 1050.
std::vector<std::pair<std::string, std::string>> Maps(int first, std::vector<std::string> names) {
  std::vector<std::pair<std::string, std::string>> out;
  for (auto& n : names) out.push_back({std::to_string(first++), n});
  return out;
}

// Builds the regions by hand. Each region's w and h become its picture's size in pixels, and
// Island uses the spots' x and y as pixels of that picture, so a spot has to lie within them.
protocol::WorldMap World() {
  protocol::WorldMap world;
  protocol::WorldRegion a;
  a.id = "Larkmoor";
  a.label = "Larkmoor";
  // The name serves three times: as the file main has Island write, as the key in world.pictures
  // and as the end of the path stored there.
  a.picture = "island-larkmoor.png";
  a.w = 400, a.h = 300;
  a.spots = {
      Spot(120, 120, 0, "Brindle Harbour", 1, 10, Maps(1000, {"Brindle Harbour", "Brindle Docks", "Harbour Shop", "Net Mender's Hall"})),
      Spot(190, 95, 3, "Heather Slopes", 3, 8, Maps(1010, {"Heather Slope I", "Heather Slope II"})),
      Spot(260, 130, 1, "Old Mill", 6, 6, Maps(1020, {"Old Mill"})),
      Spot(290, 80, 2, "Lark Hollows", 8, 16,
           Maps(1030, {"Hollow Entrance", "Hollow Path 1", "Hollow Path 2", "Hollow Path 3", "Hollow Pond",
                       "Hollow Roots", "Mossy Steps", "Lantern Glen", "Quiet Burrow", "Deep Hollow",
                       "Fernwater Cave", "Hollow Heart"})),
      Spot(215, 200, 3, "Bramble Field", 10, 14, Maps(1050, {"Bramble Field", "Bramble Edge", "Thorny Patch"})),
      Spot(150, 190, 4, "Lighthouse", 0, 0, Maps(1060, {"Lighthouse Shop"})),
      Spot(100, 215, 1, "Saltmarsh", 12, 15, Maps(1070, {"Saltmarsh", "Reed Beds"})),
      Spot(330, 190, 3, "Windy Cliffs", 14, 20, Maps(1080, {"Windy Cliffs", "Gull Ledge"})),
  };
  protocol::WorldRegion b;
  b.id = "Cinderreach";
  b.label = "Cinderreach";
  b.picture = "island-cinderreach.png";
  b.w = 360, b.h = 260;
  b.spots = {
      Spot(110, 110, 0, "Ashford", 20, 30, Maps(2000, {"Ashford", "Ashford Market", "Smith's Hall"})),
      Spot(170, 80, 3, "Cinder Flats", 21, 30, Maps(2010, {"Cinder Flats I", "Cinder Flats II", "Cinder Flats III", "Sootwind Plain"})),
      Spot(240, 100, 1, "Ember Steps", 35, 35, Maps(2020, {"Ember Steps"})),
      Spot(270, 160, 2, "Magma Tunnels", 30, 42, Maps(2030, {"Tunnel Mouth", "Lower Tunnel", "Hot Spring", "Magma Core"})),
      Spot(190, 170, 4, "Forge", 0, 0, Maps(2040, {"Forge Shop"})),
      Spot(120, 180, 3, "Cinder Flats Far", 33, 38, Maps(2050, {"Far Flats", "Scorched Rise"})),
      Spot(300, 90, 1, "Smoke Peak", 45, 50, Maps(2060, {"Smoke Peak"})),
  };
  protocol::WorldRegion c;
  c.id = "Frosthollow";
  c.label = "Frosthollow";
  c.picture = "island-frosthollow.png";
  c.w = 320, c.h = 240;
  c.spots = {
      Spot(100, 100, 0, "Rimeholt", 50, 60, Maps(3000, {"Rimeholt", "Rimeholt Inn Hall", "Icy Pier"})),
      Spot(170, 80, 3, "Snowfields", 52, 58, Maps(3010, {"Snowfield East", "Snowfield West", "Drift Valley"})),
      Spot(230, 120, 2, "Crystal Caves", 60, 70, Maps(3020, {"Cave Gate", "Glimmer Hall", "Crystal Lake", "Frozen Depths"})),
      Spot(150, 160, 1, "Pine Watch", 55, 55, Maps(3030, {"Pine Watch"})),
      Spot(210, 185, 4, "Sled Station", 0, 0, Maps(3040, {"Sled Station Shop"})),
      Spot(260, 70, 3, "Glacier Top", 68, 75, Maps(3050, {"Glacier Path", "Glacier Top"})),
  };
  // The order decides which look and which seed each island gets in main.
  world.regions = {a, b, c};
  for (const auto& r : world.regions) world.pictures[r.picture] = "/images/worldmap/" + r.picture;
  return world;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 ? argv[1] : "testdata/worldmap";
  // With ec the call reports failure without throwing; a folder that could not be made then leaves
  // world.json unopened, and main returns 1.
  std::error_code ec;
  fs::create_directories(folder, ec);
  const protocol::WorldMap world = World();
  // One look for each region, matched by index: a fourth region needs a fourth look.
  const IslandLook looks[] = {
      {Hex(0x2f6f9f), Hex(0xe8d6a0), Hex(0x8cc56a), Hex(0x3f8a3c), Hex(0x8a8f7a)},
      {Hex(0x3b4a66), Hex(0xc9a27a), Hex(0xb7794a), Hex(0x6e3b26), Hex(0x4d3a32)},
      {Hex(0x3d6f8f), Hex(0xd8e4ea), Hex(0xeef4f8), Hex(0x9fbccc), Hex(0x7d94a6)},
  };
  for (size_t i = 0; i < world.regions.size(); ++i) {
    const protocol::WorldRegion& r = world.regions[i];
    // The seeds are 11, 28 and 45, so the islands differ in shape but stay the same from run to
    // run.
    Island(folder / r.picture, static_cast<int>(r.w), static_cast<int>(r.h), static_cast<unsigned>(11 + i * 17), looks[i],
           r.spots);
  }
  // Indexed by spot type, 0 to 4, as in Marker's switch.
  const char* markers[] = {"marker-town", "marker-spot", "marker-cluster", "marker-field", "marker-facility"};
  for (int t = 0; t < 5; ++t) Marker(folder / (std::string(markers[t]) + ".png"), t);
  std::ofstream out(folder / "world.json");
  // Parsed again only to indent it by two spaces; ordered_json keeps the keys in the order Marshal
  // wrote them, where plain json would sort them.
  out << nlohmann::ordered_json::parse(bd::wire::Marshal(world)).dump(2) << "\n";
  std::printf("worldfix: wrote the invented world into %s\n", folder.c_str());
  return out ? 0 : 1;
}
