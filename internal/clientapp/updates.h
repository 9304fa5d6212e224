// The controller's update glue: the automatic check on the server poll's
// first good answer, the manual check the user asks for, and an update the
// Server's status pushes. The run itself (check, question, signature,
// download, installer) is the update package's; this side decides when to
// Run and wires the run to the widget and the platform.
#pragma once

#include <chrono>
#include <string_view>

#include "base/clock.h"
#include "update/run.h"

namespace bd::clientapp {

struct Controller;

// How long the widget shows an update note: a finished step briefly, one in
// progress until the next note replaces it.
inline constexpr std::chrono::seconds kUpdateNoteShort{8};
inline constexpr std::chrono::minutes kUpdateNoteLong{10};

// CheckUpdate runs one update check (manual: the user asked for it) and
// blocks its task until the run ends, the user's answer and the download
// included. Nothing runs without the widget; only a client whose server is
// fixed by the defaults file is updated; one run at a time.
void CheckUpdate(Controller& app, bool manual);

// PushedUpdate follows a version the server's status offers, seen at now:
// an automatic check starts on a task of its own when the gate wants it.
void PushedUpdate(Controller& app, std::string_view version, WallTime now);

// UpdateNote shows an update note in the widget for its tone's time.
void UpdateNote(Controller& app, const update::Said& text, update::Tone tone);

}  // namespace bd::clientapp
