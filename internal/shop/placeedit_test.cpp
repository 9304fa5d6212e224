/*
 * Covers three parts: the layout arithmetic, the editor's answers to mouse and keys, and the
 * passing of questions between threads. The editor is driven directly in logical pixels, without a
 * window; Release takes no point, so a button is chosen by the Move before it. In the question
 * tests the test thread is the UI thread and std::async supplies the asking task.
 */
#include "shop/placeedit.h"

#include <gtest/gtest.h>

#include <future>

#include "platform/input.h"

namespace bd::shop {
namespace {

std::shared_ptr<const img::Image> Picture(int w, int h) {
  return std::make_shared<const img::Image>(img::Rect::XYWH(0, 0, w, h));
}

PlaceEdit Rooms(int n, int room) {
  PlaceEdit e;
  for (int i = 0; i < n; ++i) e.rooms.push_back({"m" + std::to_string(i), "Room " + std::to_string(i)});
  e.room = room;
  return e;
}

TEST(PlaceLayout, RoomsAndPictureFit) {
  struct Case {
    int rooms, pw, ph;
    gfx::Rect room, prev, picture;
    int height;
  };
  // The picture is fitted into 368 × 280 and centred. 200 × 100 grows by 1.84 to 368 × 184; 100 ×
  // 200 is held by its height to 140 × 280, so it starts at 16 + (368 - 140) / 2 = 130. A side of
  // 0 counts as no picture.
  const Case cases[] = {
      {0, 0, 0, {16, 52, 368, 26}, {}, {}, 136},
      {1, 0, 0, {16, 52, 368, 26}, {}, {}, 136},
      {3, 200, 100, {42, 52, 316, 26}, {16, 52, 26, 26}, {16, 86, 368, 184}, 184 + 94 + 50},
      {3, 100, 200, {42, 52, 316, 26}, {16, 52, 26, 26}, {130, 86, 140, 280}, 280 + 94 + 50},
      {2, 368, 280, {42, 52, 316, 26}, {16, 52, 26, 26}, {16, 86, 368, 280}, 424},
      {2, 100, 77, {42, 52, 316, 26}, {16, 52, 26, 26}, {18, 86, 363, 280}, 424},  // 283 high: held to 280
      {2, 0, 50, {42, 52, 316, 26}, {16, 52, 26, 26}, {}, 136},
  };
  for (const Case& c : cases) {
    const PlaceLayout l = LayoutPlace(c.rooms, c.pw, c.ph);
    EXPECT_EQ(l.room, c.room) << c.rooms << " " << c.pw << "x" << c.ph;
    EXPECT_EQ(l.prev, c.prev) << c.rooms;
    EXPECT_EQ(l.next.w, c.rooms >= 2 ? 26 : 0);
    EXPECT_EQ(l.picture, c.picture) << c.pw << "x" << c.ph;
    EXPECT_EQ(l.height, c.height) << c.pw << "x" << c.ph;
    // The buttons hang from the bottom edge: 30 high with 16 left below them, so they move down as
    // the picture grows.
    EXPECT_EQ(l.cancel, (gfx::Rect{184, c.height - 46, 96, 30}));
    EXPECT_EQ(l.save, (gfx::Rect{288, c.height - 46, 96, 30}));
  }
}

TEST(PlaceEditor, RoomButtonsWrap) {
  PlaceEditor e(Rooms(3, 0));
  e.Move(20, 60);  // previous
  EXPECT_EQ(e.hover, PlaceEditor::kPrev);
  EXPECT_TRUE(e.Release());
  EXPECT_EQ(e.edit.room, 2);
  e.Move(370, 60);  // next
  EXPECT_TRUE(e.Release());
  EXPECT_EQ(e.edit.room, 0);
  EXPECT_EQ(e.RoomName(), "Room 0");
  PlaceEditor none(Rooms(0, -1));
  EXPECT_EQ(none.RoomName(), "Map not recognised");
  EXPECT_EQ(none.layout().prev.w, 0);
  // The same point that hits the previous button with three rooms; here the name box starts at 16
  // and covers it.
  none.Move(20, 60);
  EXPECT_EQ(none.hover, PlaceEditor::kNone) << "no room buttons without rooms";
}

TEST(PlaceEditor, MarkerDragIsHeldToThePicture) {
  PlaceEdit edit = Rooms(2, 0);
  edit.picture = Picture(200, 100);  // shown 368 × 184 at (16, 86)
  PlaceEditor e(edit);
  EXPECT_FALSE(e.Press(10, 100)) << "outside the picture";
  // 92 of 368 and 46 of 184 are both a quarter.
  EXPECT_TRUE(e.Press(16 + 92, 86 + 46));
  EXPECT_DOUBLE_EQ(e.edit.x, 0.25);
  EXPECT_DOUBLE_EQ(e.edit.y, 0.25);
  e.Move(-50, 1000);
  EXPECT_DOUBLE_EQ(e.edit.x, 0);
  EXPECT_DOUBLE_EQ(e.edit.y, 1);
  e.Move(1000, -5);
  EXPECT_DOUBLE_EQ(e.edit.x, 1);
  EXPECT_DOUBLE_EQ(e.edit.y, 0);
  // Ending a drag asks for no repaint and, unlike a button, answers nothing.
  EXPECT_FALSE(e.Release());
  EXPECT_FALSE(e.dragging);
  EXPECT_FALSE(e.done);
}

TEST(PlaceEditor, SaveCancelEnterEscape) {
  struct Case {
    std::function<void(PlaceEditor&)> act;
    bool ok;
  };
  const Case cases[] = {
      {[](PlaceEditor& e) { e.Key(platform::key::kReturn); }, true},
      {[](PlaceEditor& e) { e.Key(platform::key::kEscape); }, false},
      {[](PlaceEditor& e) {
         e.Move(300, e.layout().save.y + 5);
         e.Release();
       },
       true},
      {[](PlaceEditor& e) {
         e.Move(200, e.layout().cancel.y + 5);
         e.Release();
       },
       false},
      {[](PlaceEditor& e) { e.Close(); }, false},
  };
  for (const Case& c : cases) {
    PlaceEditor e(Rooms(2, 1));
    // Differs from the default 0.5, so a marker put back to the middle would show.
    e.edit.x = 0.3;
    c.act(e);
    EXPECT_TRUE(e.done);
    EXPECT_EQ(e.ok, c.ok);
    EXPECT_DOUBLE_EQ(e.edit.x, 0.3) << "the marker stays where the user left it";
  }
}

TEST(PlaceQuestions, AskedFromATaskAnsweredOnTheUIThread) {
  std::promise<void> woken;
  PlaceQuestions q(std::this_thread::get_id(), [&] { woken.set_value(); });
  auto asked = std::async(std::launch::async, [&] { return q.Ask(Rooms(3, 0)); });
  // Waiting for the wake makes sure the question is queued; AnswerAll on an empty queue would
  // leave the task waiting for ever. A second wake would throw from set_value.
  woken.get_future().wait();
  EXPECT_EQ(q.Waiting(), 1u);
  q.AnswerAll([](const PlaceEdit& e) {
    PlaceEdit out = e;
    out.room = 2;
    return PlaceQuestions::Answer{out, true};
  });
  const auto a = asked.get();
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.edit.room, 2);
}

TEST(PlaceQuestions, TheUIThreadIsRefusedNeverDeadlocked) {
  // The wake is empty, and calling it would throw, so the refusal must come before any wake.
  PlaceQuestions q(std::this_thread::get_id(), {});
  const auto a = q.Ask(Rooms(2, 1));
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.edit.room, 1);
  EXPECT_EQ(q.Waiting(), 0u);
}

TEST(PlaceQuestions, ClosingReleasesTheWaitingCaller) {
  std::promise<void> woken;
  PlaceQuestions q(std::this_thread::get_id(), [&] { woken.set_value(); });
  auto asked = std::async(std::launch::async, [&] { return q.Ask(Rooms(2, 1)); });
  woken.get_future().wait();
  q.Close();
  const auto a = asked.get();
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.edit.room, 1);
  // Asked from another thread, since the test thread would be refused even while open. A wake here
  // would set the promise twice and throw out of get.
  EXPECT_FALSE(std::async(std::launch::async, [&] { return q.Ask(Rooms(1, 0)); }).get().ok) << "once closed, at once";
}

}  // namespace
}  // namespace bd::shop
