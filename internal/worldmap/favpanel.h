// The favourites panel in the world map's left side window: the account's
// favourite maps with open, move, alias, share and delete controls, the
// entry line for a share's recipients, and the foot's hints and notes; and
// the star and share buttons of a single map's view. The panel never
// changes the list itself: every change goes out as a FavOp and the list
// comes back whole through SetFavourites. Layout, hit test and typing are
// plain functions; the panel's state lives on the UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "gfx/dc.h"
#include "mapview/viewstate.h"
#include "platform/types.h"
#include "worldmap/api/beside.h"
#include "worldmap/favourites.h"
#include "worldmap/sink.h"

namespace bd::worldmap {

using mapview::MapViewHooks;

using FavRect = gfx::Rect;

// The panel's widths (the left side window's) and its rows' pitch.
inline constexpr int kFavRowPitch = 30;
// The typing limits in code points.
inline constexpr size_t kAliasMax = 40;
inline constexpr size_t kRecipientsMax = 150;

// FavRow is one visible row's rectangles; share is empty when sharing is
// not possible.
struct FavRow {
  FavRect line{}, name{}, up{}, down{}, edit{}, share{}, del{};
  friend bool operator==(const FavRow&, const FavRow&) = default;
};

// FavLayout is the panel laid out; shareLabel and shareField are empty
// unless a share entry is open.
struct FavLayout {
  FavRect title{}, close{}, shareLabel{}, shareField{};
  std::vector<FavRow> rows{};
  int first = 0;  // the favourite in the first visible row
  int fit = 1;    // how many rows fit
  FavRect foot{};
};

// What a point of the panel hits.
enum FavHitKind : int {
  kFavHitNone = 0,
  kFavHitClose = 1,
  kFavHitRow = 2,
  kFavHitUp = 3,
  kFavHitDown = 4,
  kFavHitEdit = 5,
  kFavHitDelete = 6,
  kFavHitShare = 7,
  kFavHitEntry = 8,
};
struct FavHit {
  int kind = kFavHitNone;
  int index = -1;
  friend bool operator==(const FavHit&, const FavHit&) = default;
};

// FavLimit is the limit in force: the server's, or 20 while it named none.
int64_t FavLimit(const WorldFavourites& f);
// FavIndex is a map's place in the list, -1 when absent.
int FavIndex(const WorldFavourites& f, std::string_view mapId);
// FavLabel is what a row shows: the alias, else the map's name, else its id.
std::string FavLabel(const protocol::Favourite& f);
// FavMoved is every map id in list order with i and i + d swapped; empty
// when either lies outside the list.
std::vector<std::string> FavMoved(const std::vector<protocol::Favourite>& maps, int i, int d);

// LayoutFavsWith lays the panel out in r for count favourites.
FavLayout LayoutFavsWith(FavRect r, int count, int scroll, bool canShare, bool sharing);
// FavHitAt is what lies at p (left and top edges inside, right and bottom
// outside).
FavHit FavHitAt(gfx::Point p, const FavLayout& l);

// FavType and ShareType apply one typed character to an alias or a share's
// recipients (whole code points; backspace takes the last one).
std::pair<std::string, bool> FavType(std::string_view text, uint32_t ch);
std::pair<std::string, bool> ShareType(std::string_view text, uint32_t ch);

// FavUI is the panel's state (UI thread).
struct FavUI {
  bool on = false;          // the left side window shows the favourites, not the search
  int scroll = 0;           // the requested first visible favourite
  int hover = -1;           // the hovered favourite
  std::string edit{};       // the map whose alias is being edited
  std::string text{};       // the alias typed so far
  bool asked = false;       // the list was asked since the world map opened
  std::string share{};      // the map being shared
  std::string shareName{};  // its name in the label
  std::string shareText{};  // the recipients typed so far
};

// DrawWorldFavs draws the panel in r.
void DrawWorldFavs(const gfx::Dc& dc, FavRect r, const WorldFavourites& favs, const FavUI& ui, bool canShare);
// DrawFavStar draws a single map's star (and share) buttons at the top right
// of its view's frame.
void DrawFavStar(const gfx::Dc& dc, FavRect frame, bool favourite, bool canShare);

class FavPanel final : public FavouritesBeside {
 public:
  // What the panel uses of the windows around it; every slot may be empty.
  struct Hooks {
    std::function<void(FavOp)> send{};              // to the server; empty: dropped
    std::function<void(const std::string&)> use{};  // a usage event
    std::function<bool()> canShare{};               // sign-in and a signed-in user
    std::function<std::string()> chosen{};          // the world map's chosen map
    std::function<bool()> leftWanted{};             // the left side window is wanted
    std::function<void(bool)> slideLeft{};          // bring it out or back
    std::function<void(const std::string&)> openMap{};  // on its island, then its view
    std::function<void()> syncSides{};
    std::function<void()> syncWorld{};
    std::function<void()> startTyping{};            // the side window takes the keyboard
    std::function<void()> endTyping{};              // and gives it back, no search
    std::function<bool()> searchTyping{};           // the world search is typing
    std::function<FavRect()> area{};                // the panel's logical rectangle
    std::function<void()> wake{};                   // a new list came (any thread)
    std::function<platform::Handle()> window{};     // the side window that types
  };
  explicit FavPanel(Hooks h) : h_(std::move(h)) {}

  // --- any thread ---
  void SetFavourites(WorldFavourites f);
  WorldFavourites Now() const;
  bool CanShare() const { return h_.canShare && h_.canShare(); }

  // --- the UI thread ---
  // Opened: the world map opened; the panel starts over and asks the list.
  void Opened();
  void Ask();
  void TogglePanel();
  void ToggleStar();
  void StartShare(const std::string& mapId, const std::string& name);
  void EndShare(bool send);
  void EndEdit(bool save);
  // SearchTakes: the world search takes the left window.
  void SearchTakes() override;
  // Hang puts the panel in front of the left side window's content (the
  // world search) and fills its side hooks from left; Unhang empties them
  // (favside.cpp).
  void Hang(SideContent& left, LeftSide side) override;
  void Unhang() override;
  void Char(uint32_t ch);
  void Mouse(int x, int y);
  void Click(int x, int y);
  void Wheel(int delta);
  // FocusLost: the side window lost the keyboard.
  void FocusLost();
  FavLayout LayoutNow() const;
  void Draw(const gfx::Dc& dc, FavRect r) const;

  // Wiring is the hooks, for the side window's owner to fill before the
  // widget runs.
  Hooks& Wiring() { return h_; }
  const FavUI& UI() const { return ui_; }
  FavUI& UI() { return ui_; }
  bool Typing() const { return !ui_.edit.empty() || !ui_.share.empty(); }
  bool Shown() const override { return ui_.on && LeftWanted(); }
  bool LeftWanted() const { return h_.leftWanted && h_.leftWanted(); }

 private:
  void send(FavOp op);
  void setNote(std::string note);
  void syncSides();

  Hooks h_;
  FavUI ui_;
  mutable std::mutex mu_;
  WorldFavourites favs_;
};

// FavViewHooks are a single map's view's star and share hooks served by
// favs: the star follows its list, a press on it stars or unstars the
// chosen map (or notes that the list is full), the share button opens the
// panel's share entry. The other hooks stay empty.
MapViewHooks FavViewHooks(FavPanel& favs);

}  // namespace bd::worldmap
