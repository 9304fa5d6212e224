// The control widget's View and height from one snapshot of its data: the
// layout, the hit test and the drawing all start from ViewOf, so they agree
// on what exists.
#pragma once

#include "feature/shown.h"
#include "settingsfile/settings.h"
#include "widget/layout.h"

namespace bd::widget {

// ViewFlags are the widget's own flags that the View depends on besides the
// settings and the server and client information.
struct ViewFlags {
  bool connOpen = false;     // the connection editor is open
  bool inParty = false;
  bool signIn = false;       // the server works with accounts
  bool signedOut = false;    // ... and nobody is signed in on this PC
  bool fixedServer = false;  // the defaults file fixes the server
  // stage is the tab of a feature that took the stage (the store's mode):
  // the other windows step aside, and in minimal mode the feature's section
  // stands for the EXP meter, stageHeight logical pixels high. -1: none.
  int stage = -1;
  int stageHeight = 0;
};

// ViewOf is the View of one snapshot.
View ViewOf(const settingsfile::Settings& s, const feature::ServerInfo& server, const feature::ClientInfo& client,
            const ViewFlags& f);

// WidgetHeight is the control widget's height in logical pixels for the
// mode (its width is always 400).
int WidgetHeight(bool minimal, const ViewFlags& f);
// ShownHeight is the widget's height showing v: its mode's height, the
// bottom moved with the footer under the shown page (FooterShift).
int ShownHeight(const View& v, const ViewFlags& f);

}  // namespace bd::widget
