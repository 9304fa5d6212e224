// The place editor: where the player's store stands on the market street
// (its room and its spot on the room's minimap), when the client cannot
// tell by itself. A background task asks and waits; the UI thread shows
// the editor and answers, one question at a time.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gfx/dc.h"
#include "img/image.h"
#include "ui/present.h"

namespace bd::shop {

struct PlaceRoom {
  std::string id;    // the map's identity
  std::string name;  // shown to the user
};

// PlaceEdit is the question and, edited, the answer.
struct PlaceEdit {
  std::vector<PlaceRoom> rooms;
  int room = -1;                              // outside the list when no room is known
  std::shared_ptr<const img::Image> picture;  // the room's minimap; may be absent
  double x = 0.5;                             // the marker, fractions of the picture's width and height
  double y = 0.5;
};

// PlaceLayout is the editor's layout for a window 400 wide (logical px).
struct PlaceLayout {
  gfx::Rect prev, next, room, picture, save, cancel;
  int height = 0;
};
PlaceLayout LayoutPlace(int rooms, int pictureWidth, int pictureHeight);

// PlaceEditor is the open editor's state and what the mouse and keys do
// to it, in logical pixels.
class PlaceEditor {
 public:
  enum Hover { kNone = 0, kPrev = 1, kNext = 2, kSave = 3, kCancel = 4 };

  explicit PlaceEditor(PlaceEdit edit);

  // Each returns whether the editor needs a repaint.
  bool Move(int x, int y);
  bool Press(int x, int y);  // true also when a marker drag began
  bool Release();
  void Key(uint32_t key);
  void Close() { done = true; }

  const PlaceLayout& layout() const { return layout_; }
  // RoomName is the chosen room's name, or "Map not recognised".
  std::string RoomName() const;

  PlaceEdit edit;
  int hover = kNone;
  bool dragging = false;
  bool ok = false;
  bool done = false;

 private:
  void MoveMarker(int x, int y);
  PlaceLayout layout_;
};

// DrawPlace draws the editor but its picture and the logo, and answers the
// title's width (the logo stands beside it); PlacePicture is the picture
// with the marker on it, fully opaque, in device pixels at scale (empty
// without a picture), to be put over the drawing.
int DrawPlace(const gfx::Dc& dc, const PlaceEditor& editor);
ui::Overlay PlacePicture(const PlaceEditor& editor, double scale);

// PlaceQuestions carries questions from background tasks to the UI thread.
class PlaceQuestions {
 public:
  struct Answer {
    PlaceEdit edit;
    bool ok = false;
  };
  // uiThread is the thread that answers; asking on it is refused.
  explicit PlaceQuestions(std::thread::id uiThread, std::function<void()> wake)
      : onUi_([uiThread] { return std::this_thread::get_id() == uiThread; }), wake_(std::move(wake)) {}
  // onUiThread tells whether the caller is the answering thread, for a
  // thread that is known only once it runs.
  PlaceQuestions(std::function<bool()> onUiThread, std::function<void()> wake)
      : onUi_(std::move(onUiThread)), wake_(std::move(wake)) {}

  // Ask queues a question, wakes the UI thread and waits for the answer.
  // The question itself and false come back when the UI thread asks (it
  // would wait for itself) or when the questions are closed first.
  Answer Ask(PlaceEdit edit);
  // AnswerAll answers the waiting questions one after the other with run,
  // on the UI thread.
  void AnswerAll(const std::function<Answer(const PlaceEdit&)>& run);
  // Close releases every waiting caller with its own question and false;
  // later questions are answered so at once.
  void Close();
  size_t Waiting() const;

 private:
  struct Question {
    PlaceEdit edit;
    std::optional<Answer> answer;
  };
  std::function<bool()> onUi_;
  std::function<void()> wake_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::shared_ptr<Question>> waiting_;
  bool closed_ = false;
};

}  // namespace bd::shop
