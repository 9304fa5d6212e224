/*
 * Turns scenario JSON into a checked Scenario and then puts it on a simulated desktop.
 * ReadScenario loads a file up to a size limit and hands its text and folder to ParseScenario,
 * which walks the document with small readers that each check one kind of value. A failure goes
 * straight back through BD_TRY as a Result whose message usually names the place, such as
 * windows[2].rect.w. One picture cache serves a whole parse, shared by listed windows and open
 * steps. Apply comes last and relies on the id and owner rules that parsing has enforced.
 */
#include "platform/sim/scenario.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "base/files.h"
#include "base/format.h"
#include "base/subpath.h"
#include "img/codec.h"

namespace bd::platform::sim {
namespace fs = std::filesystem;
using nlohmann::json;
namespace {

// The largest coordinate a scenario may use; keeps sizes far from overflow.
constexpr int kMaxCoord = 1 << 20;
// A scenario is a hand-written file; anything larger is not one.
constexpr std::streamsize kMaxScenarioBytes = 4 << 20;
// The most windows a scenario may place, those its steps open included: a
// desktop of more is not one to try the program on, and every capture
// composes them all.
constexpr size_t kMaxScenarioWindows = 256;

// Reports the first key that is not in the list; absent keys pass, so callers test for required
// ones themselves. Callers also check is_object() first, because items() would walk an array too,
// with its indices as keys.
Result<void> OnlyKeys(const json& obj, std::string_view where, std::initializer_list<std::string_view> keys) {
  for (const auto& [k, v] : obj.items()) {
    if (std::find(keys.begin(), keys.end(), k) == keys.end()) return Failf("{}: unknown key {}", where, Quote(k));
  }
  return Ok();
}

// Reads into 64 bits before the range test, so 3000000000 is reported as out of range instead of
// being narrowed to int first. Both bounds are inclusive, and 1.5 fails as not an integer.
Result<int> Int(const json& v, std::string_view where, int lo, int hi) {
  if (!v.is_number_integer()) return Failf("{}: want an integer", where);
  auto n = v.get<int64_t>();
  if (n < lo || n > hi) return Failf("{}: {} is out of range {}..{}", where, n, lo, hi);
  return static_cast<int>(n);
}

Result<bool> Bool(const json& v, std::string_view where) {
  if (!v.is_boolean()) return Failf("{}: want true or false", where);
  return v.get<bool>();
}

Result<std::string> String(const json& v, std::string_view where) {
  if (!v.is_string()) return Failf("{}: want a string", where);
  return v.get<std::string>();
}

// All four keys are required. x and y may be negative, for screens left of or above the origin; w
// and h may be zero, so a caller that needs an area tests Empty() as MonitorOf does. The furthest
// edge is 1048576 + 1048576 = 2097152, which fits an int easily.
Result<Rect> RectOf(const json& v, std::string_view where) {
  if (!v.is_object()) return Failf("{}: want an object with x, y, w, h", where);
  BD_TRY(OnlyKeys(v, where, {"x", "y", "w", "h"}));
  for (const char* k : {"x", "y", "w", "h"}) {
    if (!v.contains(k)) return Failf("{}: missing {}", where, Quote(k));
  }
  int x = BD_TRY(Int(v["x"], fmt::format("{}.x", where), -kMaxCoord, kMaxCoord));
  int y = BD_TRY(Int(v["y"], fmt::format("{}.y", where), -kMaxCoord, kMaxCoord));
  int w = BD_TRY(Int(v["w"], fmt::format("{}.w", where), 0, kMaxCoord));
  int h = BD_TRY(Int(v["h"], fmt::format("{}.h", where), 0, kMaxCoord));
  return Rect::XYWH(x, y, w, h);
}

Result<Point> PointOf(const json& v, std::string_view where) {
  if (!v.is_object()) return Failf("{}: want an object with x, y", where);
  BD_TRY(OnlyKeys(v, where, {"x", "y"}));
  if (!v.contains("x") || !v.contains("y")) return Failf("{}: want x and y", where);
  int x = BD_TRY(Int(v["x"], fmt::format("{}.x", where), -kMaxCoord, kMaxCoord));
  int y = BD_TRY(Int(v["y"], fmt::format("{}.y", where), -kMaxCoord, kMaxCoord));
  return Point{x, y};
}

// "#00405f" has 7 characters, so the pairs at 1, 3 and 5 give 0, 64 and 95 and alpha becomes 255.
// With 9 characters the pair at 7 is the alpha.
Result<img::RGBA> ColourOf(const json& v, std::string_view where) {
  std::string s = BD_TRY(String(v, where));
  // Has to hold before byte() runs: substr throws past the end of a short string and stoi throws
  // on text without digits. The cast matters because isxdigit is undefined for negative char
  // values.
  bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
             std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
  if (!hex) return Failf("{}: {} is not a colour \"#rrggbb\" or \"#rrggbbaa\"", where, Quote(s));
  auto byte = [&](size_t i) { return static_cast<uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16)); };
  return img::RGBA{byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : uint8_t{255}};
}

// Pictures are the pictures a scenario names, each decoded once and shared
// by every window and step that shows it.
using Pictures = std::map<fs::path, img::Image>;

// PictureOf reads a picture named relative to the scenario's folder; the name
// may not climb out of it.
Result<img::Image> PictureOf(const json& v, std::string_view where, const fs::path& baseDir, Pictures& read) {
  std::string name = BD_TRY(String(v, where));
  const fs::path rel = PathFromUtf8(name);
  // Tested before joining, since operator/ drops baseDir altogether when the right side is an
  // absolute path.
  if (!StaysInside(rel)) {
    return Failf("{}: {} must be a path inside the scenario's folder", where, Quote(name));
  }
  // Normalised so that "./game.png" and "game.png" find the same cache entry. This works on the
  // text alone, so two links to one file still count as two pictures.
  const fs::path path = (baseDir / rel).lexically_normal();
  if (auto it = read.find(path); it != read.end()) return it->second;
  auto pic = img::DecodeFile(path);
  // A failed decode is not remembered, and need not be: the error ends the whole parse.
  if (!pic) return Failf("{}: {}", where, pic.error());
  read.emplace(path, *pic);
  return std::move(*pic);
}

// PicturePathOf checks a picture's name as PictureOf does and that the file is
// there, without reading it.
Result<fs::path> PicturePathOf(const json& v, std::string_view where, const fs::path& baseDir) {
  std::string name = BD_TRY(String(v, where));
  const fs::path rel = PathFromUtf8(name);
  if (!StaysInside(rel)) {
    return Failf("{}: {} must be a path inside the scenario's folder", where, Quote(name));
  }
  // With an error code the query returns false instead of throwing, so an unreachable file is
  // reported like a missing one. A file that exists but holds no picture passes here.
  std::error_code ec;
  if (!fs::is_regular_file(baseDir / rel, ec)) return Failf("{}: {} is not a file", where, Quote(name));
  return baseDir / rel;
}

// Without "work" the work area is the whole monitor, and without "dpi" the default of Monitor
// stays. Which monitor is primary depends on its place in the list, so ParseScenario sets that.
Result<Monitor> MonitorOf(const json& v, std::string_view where) {
  if (!v.is_object()) return Failf("{}: want an object", where);
  BD_TRY(OnlyKeys(v, where, {"rect", "work", "dpi"}));
  if (!v.contains("rect")) return Failf("{}: missing \"rect\"", where);
  Monitor m;
  m.bounds = BD_TRY(RectOf(v["rect"], fmt::format("{}.rect", where)));
  if (m.bounds.Empty()) return Failf("{}.rect: a monitor needs a size", where);
  m.work = v.contains("work") ? BD_TRY(RectOf(v["work"], fmt::format("{}.work", where))) : m.bounds;
  if (v.contains("dpi")) m.dpi = BD_TRY(Int(v["dpi"], fmt::format("{}.dpi", where), 48, 960));
  return m;
}

// Reads a window for both the "windows" list and an open step. Absent keys leave the defaults of
// NewWindow in place. The owner stays an id here, because handles exist only once Apply adds
// windows; whether that id is acceptable is for the caller to check.
Result<Scenario::Window> WindowOf(const json& v, std::string_view where, const fs::path& baseDir, Pictures& read) {
  if (!v.is_object()) return Failf("{}: want an object", where);
  // A key read below must also be listed here, or files that use it are refused as having an
  // unknown key.
  BD_TRY(OnlyKeys(v, where,
                  {"id", "own", "pid", "exe", "title", "class", "rect", "client", "visible", "minimized",
                   "cloaked", "topmost", "transparent", "layered", "toolWindow", "alpha", "excludeFromCapture",
                   "owner", "picture", "fill"}));
  if (!v.contains("id")) return Failf("{}: missing \"id\"", where);
  if (!v.contains("rect")) return Failf("{}: missing \"rect\"", where);
  Scenario::Window out;
  NewWindow& w = out.w;
  auto at = [&](std::string_view key) { return fmt::format("{}.{}", where, key); };
  out.id = BD_TRY(String(v["id"], at("id")));
  if (out.id.empty()) return Failf("{}: empty id", at("id"));
  w.window = BD_TRY(RectOf(v["rect"], at("rect")));
  if (v.contains("client")) w.client = BD_TRY(RectOf(v["client"], at("client")));
  if (v.contains("own")) w.own = BD_TRY(Bool(v["own"], at("own")));
  if (v.contains("pid")) {
    // The range 1 to INT_MAX means the cast to unsigned cannot change the value.
    w.pid = static_cast<uint32_t>(BD_TRY(Int(v["pid"], at("pid"), 1, std::numeric_limits<int>::max())));
  }
  if (v.contains("exe")) w.exe = BD_TRY(String(v["exe"], at("exe")));
  if (v.contains("title")) w.title = BD_TRY(String(v["title"], at("title")));
  if (v.contains("class")) w.className = BD_TRY(String(v["class"], at("class")));
  if (v.contains("visible")) w.visible = BD_TRY(Bool(v["visible"], at("visible")));
  if (v.contains("minimized")) w.minimized = BD_TRY(Bool(v["minimized"], at("minimized")));
  if (v.contains("cloaked")) w.cloaked = BD_TRY(Bool(v["cloaked"], at("cloaked")));
  if (v.contains("topmost")) w.style.topmost = BD_TRY(Bool(v["topmost"], at("topmost")));
  if (v.contains("transparent")) w.style.transparent = BD_TRY(Bool(v["transparent"], at("transparent")));
  if (v.contains("layered")) w.style.layered = BD_TRY(Bool(v["layered"], at("layered")));
  if (v.contains("toolWindow")) w.style.toolWindow = BD_TRY(Bool(v["toolWindow"], at("toolWindow")));
  if (v.contains("alpha")) w.alpha = static_cast<uint8_t>(BD_TRY(Int(v["alpha"], at("alpha"), 0, 255)));
  // BD_TRY sits inside the condition, so a value that is not a boolean leaves WindowOf with an
  // error. An explicit false is accepted and keeps the default affinity.
  if (v.contains("excludeFromCapture") && BD_TRY(Bool(v["excludeFromCapture"], at("excludeFromCapture")))) {
    w.affinity = Affinity::kExcludeFromCapture;
  }
  if (v.contains("owner")) out.owner = BD_TRY(String(v["owner"], at("owner")));
  if (v.contains("fill")) w.fill = BD_TRY(ColourOf(v["fill"], at("fill")));
  if (v.contains("picture")) w.picture = BD_TRY(PictureOf(v["picture"], at("picture"), baseDir, read));
  // Checked once everything is read, so it depends on the value of "own" and not just its
  // presence: "own": false together with a "pid" is fine.
  if (w.own && (v.contains("pid") || v.contains("exe"))) {
    return Failf("{}: an own window has the program's process; drop \"pid\" and \"exe\"", where);
  }
  return out;
}

// The latest a step may play: a day after the scenario starts.
constexpr int kMaxStepMillis = 24 * 60 * 60 * 1000;

// For upper-case letters and digits the character code equals the virtual-key number, so "Q" gives
// 81. Lower-case letters are refused because their codes mean other keys: 'a' is 97, which is
// numpad 1. Other keys are given as numbers, so 27 works but the string "27" does not.
Result<KeyCode> KeyOf(const json& v, std::string_view where) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if (s.size() == 1 && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= '0' && s[0] <= '9'))) {
      return static_cast<KeyCode>(s[0]);
    }
    return Failf("{}: {} is not an upper-case letter or a digit", where, Quote(s));
  }
  return static_cast<KeyCode>(BD_TRY(Int(v, where, 1, 254)));
}

// Reads "at" and "do" first, because the kind decides which other keys are allowed. Move, picture
// and open have their own branches and return early; the remaining kinds take exactly one argument
// and share the code at the end.
Result<ScriptStep> StepOf(const json& v, std::string_view where, const fs::path& baseDir, Pictures& read) {
  using K = ScriptStep::Kind;
  if (!v.is_object()) return Failf("{}: want an object", where);
  if (!v.contains("at")) return Failf("{}: missing \"at\"", where);
  if (!v.contains("do")) return Failf("{}: missing \"do\"", where);
  auto at = [&](std::string_view key) { return fmt::format("{}.{}", where, key); };
  ScriptStep out;
  // Both ends are allowed: 0 and 86400000 pass, 86400001 fails.
  out.at = std::chrono::milliseconds(BD_TRY(Int(v["at"], at("at"), 0, kMaxStepMillis)));
  const std::string kind = BD_TRY(String(v["do"], at("do")));
  // Each kind with the one key it needs ("move" needs two).
  struct Known {
    std::string_view name;
    K kind;
    std::string_view key;
  };
  // The key column is used only by the shared path below, after move, picture and open have
  // returned. The error for an unknown step lists the names by hand, so a new row needs a change
  // there too.
  static constexpr Known kKinds[] = {
      {"move", K::kMove, "x"},           {"press", K::kPress, "button"},
      {"release", K::kRelease, "button"}, {"keyDown", K::kKeyDown, "key"},
      {"keyUp", K::kKeyUp, "key"},       {"foreground", K::kForeground, "title"},
      {"minimize", K::kMinimize, "title"}, {"restore", K::kRestore, "title"},
      {"display", K::kDisplay, "power"},  {"picture", K::kPicture, "title"},
      {"close", K::kClose, "title"},      {"open", K::kOpen, "window"},
  };
  const Known* known = nullptr;
  for (const Known& k : kKinds) {
    if (k.name == kind) known = &k;
  }
  if (!known) {
    return Failf("{}: unknown step {}; want move, press, release, keyDown, keyUp, foreground, minimize, restore, "
                 "display, picture, close or open",
                 at("do"), Quote(kind));
  }
  out.kind = known->kind;
  if (out.kind == K::kMove) {
    BD_TRY(OnlyKeys(v, where, {"at", "do", "x", "y"}));
    if (!v.contains("x") || !v.contains("y")) return Failf("{}: a move wants \"x\" and \"y\"", where);
    // PointOf refuses any key but x and y, and v also holds "at" and "do", so it gets a fresh
    // object with just the two. Passing where unchanged keeps errors in the form steps[0].x.
    out.point = BD_TRY(PointOf(json{{"x", v["x"]}, {"y", v["y"]}}, where));
    return out;
  }
  if (out.kind == K::kPicture) {
    BD_TRY(OnlyKeys(v, where, {"at", "do", "title", "picture"}));
    if (!v.contains("title") || !v.contains("picture")) {
      return Failf("{}: a picture step wants \"title\" and \"picture\"", where);
    }
    out.title = BD_TRY(String(v["title"], at("title")));
    if (out.title.empty()) return Failf("{}: empty title", at("title"));
    // Only the path is kept, as the file is read when the step plays. An open step differs:
    // WindowOf decodes its picture during the parse, through the shared cache.
    out.picture = BD_TRY(PicturePathOf(v["picture"], at("picture"), baseDir));
    return out;
  }
  if (out.kind == K::kOpen) {
    BD_TRY(OnlyKeys(v, where, {"at", "do", "window"}));
    if (!v.contains("window")) return Failf("{}: an open step wants \"window\"", where);
    Scenario::Window w = BD_TRY(WindowOf(v["window"], at("window"), baseDir, read));
    if (!w.owner.empty()) return Failf("{}: an opened window has no owner", at("window"));
    // Only the inner NewWindow goes into the step. The id that WindowOf insists on is dropped, so
    // two open steps may use the same one.
    out.window = std::make_shared<const NewWindow>(std::move(w.w));
    return out;
  }
  // Allows just the argument of this kind, so a press with "key" in place of "button" fails as an
  // unknown key.
  BD_TRY(OnlyKeys(v, where, {"at", "do", known->key}));
  const std::string key(known->key);
  if (!v.contains(key)) return Failf("{}: a {} step wants {}", where, kind, Quote(key));
  const json& arg = v[key];
  switch (out.kind) {
    // Mouse buttons go into the same key field as keyboard keys; the step's kind tells them apart.
    case K::kPress:
    case K::kRelease: {
      std::string b = BD_TRY(String(arg, at(key)));
      if (b == "left") {
        out.key = key::kLeftButton;
      } else if (b == "right") {
        out.key = key::kRightButton;
      } else {
        return Failf("{}: {} is not \"left\" or \"right\"", at(key), Quote(b));
      }
      break;
    }
    case K::kKeyDown:
    case K::kKeyUp: out.key = BD_TRY(KeyOf(arg, at(key))); break;
    case K::kDisplay: {
      std::string p = BD_TRY(String(arg, at(key)));
      if (p == "off") {
        out.power = DisplayPower::kOff;
      } else if (p == "on") {
        out.power = DisplayPower::kOn;
      } else if (p == "dimmed") {
        out.power = DisplayPower::kDimmed;
      } else {
        return Failf("{}: {} is not \"off\", \"on\" or \"dimmed\"", at(key), Quote(p));
      }
      break;
    }
    // Reached by foreground, minimize, restore and close, which all name a window by title. A new
    // kind with another sort of argument needs its own case, or its value is read as a title.
    default:
      out.title = BD_TRY(String(arg, at(key)));
      if (out.title.empty()) return Failf("{}: empty title", at(key));
      break;
  }
  return out;
}

}  // namespace

// Windows have to be read before "foreground", which must name one of them, and before "steps",
// whose count of open windows starts from the list. The first error ends the parse, and the
// half-built Scenario is dropped.
Result<Scenario> ParseScenario(std::string_view text, const fs::path& baseDir) {
  // The false turns exceptions off, so a syntax error comes back as a discarded value.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) return Failf("not valid JSON");
  if (!doc.is_object()) return Failf("want a JSON object at the top");
  BD_TRY(OnlyKeys(doc, "scenario", {"background", "monitors", "windows", "foreground", "cursor", "steps"}));
  Scenario s;
  Pictures read;
  if (doc.contains("background")) s.background = BD_TRY(ColourOf(doc["background"], "background"));
  if (doc.contains("monitors")) {
    const json& ms = doc["monitors"];
    if (!ms.is_array() || ms.empty()) return Failf("monitors: want a list of at least one monitor");
    for (size_t i = 0; i < ms.size(); ++i) {
      s.monitors.push_back(BD_TRY(MonitorOf(ms[i], fmt::format("monitors[{}]", i))));
    }
    // Index 0 exists because an empty list was refused above.
    s.monitors[0].primary = true;
  }
  if (doc.contains("windows")) {
    const json& ws = doc["windows"];
    if (!ws.is_array()) return Failf("windows: want a list");
    // Comes before the loop, so a list that is too long fails without decoding a picture.
    if (ws.size() > kMaxScenarioWindows) return Failf("windows: more than {} windows", kMaxScenarioWindows);
    std::set<std::string> below;  // ids listed further down, seen walking up
    for (size_t i = 0; i < ws.size(); ++i) {
      s.windows.push_back(BD_TRY(WindowOf(ws[i], fmt::format("windows[{}]", i), baseDir, read)));
    }
    // Tests i and then decrements it, so three windows are visited as 2, 1, 0 and an empty list
    // never wraps the unsigned index. At each window the set holds exactly the ids listed below
    // it.
    for (size_t i = s.windows.size(); i-- > 0;) {
      const Scenario::Window& w = s.windows[i];
      // Tested before the window's own id is inserted, so a window that names itself as owner
      // fails too.
      if (!w.owner.empty() && !below.contains(w.owner)) {
        // Windows keeps an owned window above its owner.
        return Failf("windows[{}].owner: {} is not a window listed below it", i, Quote(w.owner));
      }
      if (!below.insert(w.id).second) return Failf("windows[{}].id: {} is used twice", i, Quote(w.id));
    }
  }
  if (doc.contains("foreground")) {
    s.foreground = BD_TRY(String(doc["foreground"], "foreground"));
    // Ids are never empty, so "foreground": "" matches nothing and fails here. Apply can therefore
    // take an empty string to mean that the key was absent.
    bool known = std::any_of(s.windows.begin(), s.windows.end(),
                             [&](const Scenario::Window& w) { return w.id == s.foreground; });
    if (!known) return Failf("foreground: no window has the id {}", Quote(s.foreground));
  }
  if (doc.contains("cursor")) {
    // Set for null as well: null leaves cursor as nullopt, while an absent key leaves the
    // desktop's cursor alone.
    s.hasCursor = true;
    if (!doc["cursor"].is_null()) s.cursor = BD_TRY(PointOf(doc["cursor"], "cursor"));
  }
  if (doc.contains("steps")) {
    const json& steps = doc["steps"];
    if (!steps.is_array()) return Failf("steps: want a list");
    // Counted as listed: a close step takes one window away.
    size_t windows = s.windows.size();
    for (size_t i = 0; i < steps.size(); ++i) {
      const std::string where = fmt::format("steps[{}]", i);
      s.steps.push_back(BD_TRY(StepOf(steps[i], where, baseDir, read)));
      const ScriptStep::Kind kind = s.steps.back().kind;
      // The guard keeps the unsigned count from wrapping when a close is listed with no window
      // left. From 255 windows, open, close, open counts 256, 255, 256 and passes; open, open
      // reaches 257 and fails.
      if (kind == ScriptStep::Kind::kClose && windows > 0) --windows;
      if (kind == ScriptStep::Kind::kOpen && ++windows > kMaxScenarioWindows) {
        return Failf("{}: more than {} windows open at once", where, kMaxScenarioWindows);
      }
    }
  }
  return s;
}

Result<Scenario> ReadScenario(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Failf("scenario {}: cannot be read", Quote(file.string()));
  // One byte more than the limit: if that byte gets filled, the file is too large, and no more
  // than this is ever read.
  std::string text(static_cast<size_t>(kMaxScenarioBytes) + 1, '\0');
  in.read(text.data(), kMaxScenarioBytes + 1);
  // A file shorter than the buffer sets the eof and fail bits, which is the normal case, so only
  // bad() counts as an error.
  if (in.bad()) return Failf("scenario {}: read failed", Quote(file.string()));
  // Cuts off the unread zero bytes, which would otherwise make the JSON invalid.
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > static_cast<size_t>(kMaxScenarioBytes)) {
    return Failf("scenario {}: larger than {} bytes", Quote(file.string()), kMaxScenarioBytes);
  }
  // The file's own folder becomes the base for picture names, whatever the working directory is.
  auto s = ParseScenario(text, file.parent_path());
  if (!s) return Failf("scenario {}: {}", Quote(file.string()), s.error());
  return s;
}

// Expects a Scenario that passed ParseScenario: ids.at() throws if an owner or the foreground
// names an id that has not been added.
std::map<std::string, Handle> Apply(Desktop& d, const Scenario& s) {
  if (s.background) d.SetBackground(*s.background);
  if (!s.monitors.empty()) d.SetMonitors(s.monitors);
  std::map<std::string, Handle> ids;
  // Each new window goes on top of its band, so the list is added bottom up.
  for (auto it = s.windows.rbegin(); it != s.windows.rend(); ++it) {
    // Copied because the scenario is const and the owner's handle still has to be filled in.
    NewWindow w = it->w;
    // Parsing requires owners to be listed further down, so going bottom up has already put the
    // owner's handle in ids.
    if (!it->owner.empty()) w.owner = ids.at(it->owner);
    ids[it->id] = d.AddWindow(std::move(w));
  }
  // Done after the loop, when every handle is known. The result is dropped, so a refusal does not
  // stop the rest from being applied.
  if (!s.foreground.empty()) (void)d.SetForeground(ids.at(s.foreground));
  if (s.hasCursor) d.SetCursor(s.cursor);
  return ids;
}

}  // namespace bd::platform::sim
