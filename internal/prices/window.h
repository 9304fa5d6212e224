// The Prices window on the toolkit: a layered pop-up owned by the control
// widget that never takes the focus. The price road hands it records from
// any thread through its box (SetPrices); the UI thread shows, redraws or
// hides it (Sync) on App+7.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>

#include "platform/platform.h"
#include "prices/lookup.h"
#include "ui/icon_cache.h"

namespace bd::widget {
class Iface;
class Widget;
}  // namespace bd::widget

namespace bd::prices {

// kAppPricesSync asks the UI thread to bring the window in line (App+7).
inline constexpr uint32_t kAppPricesSync = 7;

// PricesBox keeps the record the window shows, under the widget's side of
// the lock order (lock_order.h). Any thread.
class PricesBox : public PriceSink {
 public:
  // post asks the window to follow (App+7), postDrop the hover popup
  // (App+17).
  explicit PricesBox(std::function<void()> post, std::function<void()> postDrop = {})
      : post_(std::move(post)), postDrop_(std::move(postDrop)) {}
  // SetPrices stores info and posts App+7 when it differs from the stored
  // record; an equal record posts nothing.
  void SetPrices(const PriceInfo& info) override;
  // SetDropPrice keeps the hovered line's prices for their popup and posts
  // App+17.
  void SetDropPrice(const std::string& key, const PriceInfo& info) override;
  PriceInfo Prices() const;
  // DropPrice is the last delivered key and its prices.
  std::pair<std::string, PriceInfo> DropPrice() const;

 private:
  std::function<void()> post_;
  std::function<void()> postDrop_;
  mutable std::mutex mu_;
  PriceInfo prices_;
  std::string dropKey_;
  PriceInfo drop_;
};

// The Prices window's name for the placing service beside the widget.
inline constexpr std::string_view kPricesBeside = "prices window";

// PricesWindow is the UI thread's part.
class PricesWindow {
 public:
  PricesWindow(widget::Iface& face, PricesBox& box);
  ~PricesWindow();
  PricesWindow(const PricesWindow&) = delete;
  PricesWindow& operator=(const PricesWindow&) = delete;

  // SetOwner is the control widget's window, once it exists.
  void SetOwner(platform::Handle owner) { owner_ = owner; }
  // Sync shows, redraws or hides the window for the record and settings.
  void Sync();
  // Destroy takes the window down when the widget goes.
  void Destroy();
  platform::Handle Handle() const { return hwnd_; }
  bool Shown() const { return shown_; }

 private:
  bool create(double scale);
  std::optional<int64_t> proc(const platform::Message& m);
  void savePosition();

  widget::Iface& face_;
  widget::Widget& w_;
  PricesBox& box_;
  platform::Handle owner_ = platform::Handle::kNone;
  platform::Handle hwnd_ = platform::Handle::kNone;
  bool registered_ = false;
  bool shown_ = false;
  bool through_ = false;
  ui::IconCaches icons_;
};

}  // namespace bd::prices
