// Question dialogs: a small rounded popup with a title band, the question
// in paragraphs and a row of buttons, run in a nested message loop on the
// UI thread until the user answers. While it is open the control widget
// and the owner take no input; every other window keeps its timers and
// messages.
//
// One dialog is shown at a time. A question asked while another is open
// waits (its caller's nested loop keeps dispatching) until the open one is
// answered, and is shown then: first asked, first shown; nothing is lost or
// answered twice.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/dc.h"
#include "platform/platform.h"

namespace bd::ui {

inline constexpr const char* kDialogClass = "BrannockdaleDialog";

// DialogLook is what a dialog is drawn with.
struct DialogLook {
  double scale = 1;
  const gfx::Painter* painter = nullptr;
  const gfx::Theme* theme = nullptr;
  bool rtl = false;  // the interface language reads right to left
};

class Dialogs {
 public:
  explicit Dialogs(platform::Platform& p) : p_(p) {}
  Dialogs(const Dialogs&) = delete;
  Dialogs& operator=(const Dialogs&) = delete;

  // SetMain names the control widget's window (the owner of 0).
  void SetMain(platform::Handle h) { main_ = h; }

  // RunOver shows a question over owner and returns the chosen button's
  // index, or -1 when closed without a choice, when the window cannot be
  // made or when there are no buttons. def is limited to the buttons. UI
  // thread only.
  int RunOver(const DialogLook& look, platform::Handle owner, std::string_view text, std::string_view mark,
              const std::vector<std::string>& buttons, int def);

  // Current is the shown dialog's window (kNone: none).
  platform::Handle Current() const;
  // Open tells whether a dialog is shown and not yet answered.
  bool Open() const;
  // Raise puts the shown dialog at the top of the topmost band.
  void Raise();

 private:
  struct Dialog {
    platform::Handle hwnd = platform::Handle::kNone;
    std::string text;
    std::string mark;
    std::vector<std::string> buttons;
    int def = 0;
    int dw = 0;
    std::vector<int> widths;
    int textH = 0;
    int hover = -1;
    int result = -1;
    bool done = false;
    DialogLook look;
  };
  std::optional<int64_t> procedure(const platform::Message& m);
  void paint(Dialog& d);

  platform::Platform& p_;
  platform::Handle main_ = platform::Handle::kNone;
  Dialog* current_ = nullptr;
  bool registered_ = false;
};

}  // namespace bd::ui
