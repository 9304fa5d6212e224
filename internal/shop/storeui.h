// The store's windows in the running client: the store window and the
// store button beside the control widget, the widget's Store tab (the
// item rows, the Push label, the window rows) and the place editor. The
// thread that has news of the store calls the setters; everything else runs
// on the widget's UI thread.
//
// The store feature feeds the setters from the store watcher after every
// capture tick.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "feature/feature.h"
#include "shop/placeedit.h"
#include "shop/placewin.h"
#include "shop/storemode.h"
#include "shop/storetab.h"
#include "shop/storewin_window.h"
#include "ui/floating_button.h"
#include "ui/icon_cache.h"
#include "widget/channel_typing.h"
#include "widget/iface.h"

namespace bd::shop {

// The widget's App+n messages the store answers.
inline constexpr uint32_t kAppStoreMode = 22;  // store mode or the safe map changed: sync the windows
inline constexpr uint32_t kAppPlaces = 6;      // questions wait (shared with the question dialogs)
// A place question that came while a question dialog was open tries again
// on this timer of the widget's window.
inline constexpr uint64_t kTimerPlaceRetry = 122;
// The store window's click-through tracking on the widget's window, every
// 16 ms while the store window shows.
inline constexpr uint64_t kTimerStoreThrough = 123;

// StoreActions are what the store's controls ask of the controller; every
// slot may be empty.
struct StoreActions {
  std::function<void(int64_t slot)> forgetScan;
  std::function<void(int64_t slot)> removeItem;
  std::function<void(int64_t slot)> restoreItem;
  std::function<void()> push;
  std::function<void()> place;  // the "Place…" button: the controller asks EditPlace
  std::function<void(int channel)> channel;  // a channel picked in the store's controls
  // The store's two switches as "client.json" keeps them: read when the
  // tab is drawn, written when clicked. Empty: the store's own state.
  std::function<bool(std::string_view key)> setting;
  std::function<void(std::string_view key, bool on)> setSetting;
};

// The store's keys of "client.json".
// The store window's name among the windows beside the widget.
inline constexpr std::string_view kStoreBeside = "store window";
inline constexpr std::string_view kLiveStoreKey = "liveStore";
inline constexpr std::string_view kAnonSellerKey = "anonymousSeller";

class StoreUi {
 public:
  StoreUi(widget::Iface& face, StoreActions actions);
  ~StoreUi();
  StoreUi(const StoreUi&) = delete;
  StoreUi& operator=(const StoreUi&) = delete;

  // --- any thread ---
  // SetStore takes the store's state: the rows shown in the widget follow
  // it at once (atomics only), the windows on the UI thread.
  void SetStore(StoreData d);
  // EditPlace asks the user where the store stands and waits for the
  // answer; never on the UI thread (the given place and false at once).
  PlaceQuestions::Answer EditPlace(PlaceEdit edit);
  // AsideOn: the store is open but its window was closed on a map with
  // monsters, so the other windows came back.
  bool AsideOn() const { return aside_.load(); }
  const WidgetStoreRows& Rows() const { return rows_; }

  // --- UI thread ---
  void SyncMode();
  void SetHidden(bool hidden);
  void SyncWin();
  void SyncButton();
  StoreFacts Facts() const;
  // BesideNow is the store window among the windows beside the widget.
  widget::BesideNow BesideNow() const;
  StoreWindow* Window() { return win_.get(); }
  platform::Handle Button() const { return button_; }
  platform::Handle CardWindow() const { return card_; }

  // Plug hangs the windows and the tab on the widget; once, before Run.
  void Plug();

 private:
  // Plug's steps (storeui.cpp).
  void plugTimers();
  void plugInput();
  void plugTab();
  void plugStage();
  friend std::shared_ptr<StoreUi> PlugInto(widget::Iface& face, StoreActions actions);
  void start(platform::Handle widgetWindow);
  void stop();
  // tab is the state the store's lines are drawn from now.
  StoreTab tab() const;
  void paintSection(const gfx::Dc& dc, const widget::View& v);
  bool click(widget::Control c, const widget::View& v);
  bool wheel(const platform::Message& m);
  // The widget's channel field: a click starts typing, keys follow, and a
  // kept number becomes the store's channel like a click on the buttons.
  void startFieldTyping();
  void fieldKey(uint64_t key);
  void endFieldTyping(bool keep);
  void applyChannel(int channel);
  // sizeAt sets the store button's size step under the pointer's logical x
  // on the size slider (a press or a drag).
  void sizeAt(int x, const widget::View& v);
  void answerPlaces();
  std::optional<int64_t> buttonProc(const platform::Message& m);
  void presentWin();
  void cardHover(int x, int y);
  StoreData data() const;
  platform::Point beside(int width, int height) const;
  bool onScreen(platform::Rect r) const;
  void followTuck();

  widget::Iface& face_;
  widget::Widget& w_;
  StoreActions actions_;
  PlaceQuestions places_;
  PlaceWindow placeWin_;

  mutable std::mutex mu_;
  StoreData data_;  // under mu_

  WidgetStoreRows rows_;
  std::atomic<bool> storeMode_{false};
  std::atomic<bool> safeMap_{false};
  std::atomic<bool> aside_{false};

  // UI thread.
  bool hidden_ = false;
  bool tucked_ = false;                     // the tuck the windows last followed
  std::optional<img::Point> besideSize_;   // the window's size on the screen as last placed
  std::unique_ptr<StoreWindow> win_;
  bool winRegistered_ = false;
  platform::Handle card_ = platform::Handle::kNone;
  int cardRow_ = -1;  // the row whose card shows, -1 for none
  platform::Handle button_ = platform::Handle::kNone;
  bool buttonRegistered_ = false;
  bool buttonShown_ = false;
  ui::FloatPress buttonPress_;
  bool answering_ = false;
  widget::ChannelTyping fieldTyping_;  // the widget's channel field
  ui::IconCaches icons_;               // the store window's pictures, per scale
};

// PlugInto hangs the store's windows and tab on the control widget (before
// its UI thread starts) and returns the store's setters.
std::shared_ptr<StoreUi> PlugInto(widget::Iface& face, StoreActions actions);

}  // namespace bd::shop
