/*
 * Ties the two halves of the trends board together. Plug builds the window half, a tab and its
 * input, and hands hooks to the Market's site and the widget; Start builds the parts that sync the
 * board, fetch the trends and ask for item sources through host tasks. Answers come back through a
 * box both halves share: it posts a message number to the widget, and the handler of that number
 * tells the tab. Plug has to come before Start, because Start takes the box as its sink once and
 * passes null when nothing is plugged.
 */
#include "trends/feature.h"

#include "market/api/board.h"
#include "worldsearch/api/searcher.h"
#include "questtypes/opener.h"
#include "trends/tab.h"
#include "trends/watchside.h"
#include "ui/dispatch.h"
#include "ui/window_helpers.h"
#include "widget/iface.h"

namespace bd::trends {

static_assert(kTimerInsights == market::kTimerInsights, "the Market window stops the board's refresh timer");

// The hooks and message handlers reach this state by raw pointer, so it must stay at one address
// and outlive them; plugged_ keeps it alive. The member order matters: destruction runs in
// reverse, so the input goes before the tab it was built on, and the tab before its box.
struct TrendsFeature::Plugged {
  explicit Plugged(widget::Iface& f) : face(f), w(f.widget()), box([this](uint32_t n) { w.Post(n); }) {}
  widget::Iface& face;
  widget::Widget& w;
  InsightsBox box;
  std::unique_ptr<Insights> tab;
  std::unique_ptr<BoardInput> input;
  platform::Handle owner = platform::Handle::kNone;
  TabPaint paint;
};

TrendsFeature::TrendsFeature(const feature::Features* all) : all_(all) {}

TrendsFeature::~TrendsFeature() = default;

Insights* TrendsFeature::Tab() { return plugged_ ? plugged_->tab.get() : nullptr; }

BoardInput* TrendsFeature::Input() { return plugged_ ? plugged_->input.get() : nullptr; }

void TrendsFeature::Start(feature::Host& host) {
  host_ = &host;
  // Asks the host at each call, so work done later gets the client of that moment and not the one
  // known at Start.
  auto server = [&host] { return host.Server(); };
  auto start = [&host](std::string name, std::function<void()> fn) { host.StartTask(std::move(name), std::move(fn)); };
  sync_.emplace(BoardSync::Setup{.sink = plugged_ ? &plugged_->box : nullptr, .server = server, .startTask = start});
  // The boardDue hook uses sync_ without a check, so sync_ is set first. Through it a trends ask
  // gives the account's board its turn.
  data_.emplace(TrendsData::Setup{
      .sink = plugged_ ? &plugged_->box : nullptr,
      .server = server,
      .startTask = start,
      .boardDue = [this](const std::shared_ptr<const ctl::Client>& c) { sync_->Due(c); },
  });
  sources_.emplace(SourcesAsker::Setup{.sink = plugged_ ? &plugged_->box : nullptr, .server = server, .startTask = start});
}

void TrendsFeature::Stop() {
  if (sync_) sync_->Stop();
}

// A status that comes before Start is dropped, as there is no sync to tell and no host to take the
// server from.
void TrendsFeature::StatusPolled(const protocol::ClientStatus& status) {
  if (sync_ && host_) sync_->SetUser(host_->Server(), status.user);
}

// The hooks up to the site check need just the widget and the controller half; the later ones need
// the Market and stay unset when site is null. They run long after this returns: capturing the
// local references iface and w by reference binds the objects they name, so those must outlive the
// hooks.
InsightsFace TrendsFeature::boardFace(Plugged& st, market::BoardSite* site) {
  widget::Iface& iface = st.face;
  widget::Widget& w = st.w;
  Plugged* p = &st;
  InsightsFace f;
  f.settings = [&w] { return w.Settings(); };
  f.update = [&w](const std::function<void(settingsfile::Settings&)>& change) { w.Update(change); };
  f.save = [&w] { w.SaveSettings(); };
  // The window half reaches its own controller half directly; the UI
  // thread starts after Start made it.
  f.boardChanged = [this](const std::string& text, const std::string& owner) {
    if (sync_) sync_->Changed(text, owner);
  };
  f.askTrends = [this](const std::string& region, const std::string& server) {
    if (data_) data_->Ask(region, server);
  };
  f.askItems = [this](const std::vector<std::string>& ids, const std::string& region, const std::string& server) {
    if (data_) data_->AskItems(ids, region, server);
  };
  f.use = [&w](const std::string& name) {
    if (w.callbacks().onUse) w.callbacks().onUse(name);
  };
  // The owner is read through p when a timer is set, because it is still kNone while the hooks are
  // built and gets its handle in the OnStart step of Plug.
  f.setTimer = [p](uint64_t id, std::chrono::milliseconds every) {
    (void)p->w.platform().Windows().SetTimer(p->owner, id, every);
  };
  f.killTimer = [p](uint64_t id) { (void)p->w.platform().Windows().KillTimer(p->owner, id); };
  f.effect = [&iface](const std::string& name, std::function<bool()> step) {
    iface.effects().AddStep(name, std::move(step));
  };
  f.animationsOn = [&w] { return w.platform().Shell().ClientAnimations(); };
  f.offStage = [&iface, &w] { return iface.GameAway() || w.UiHidden() || w.Tucked(); };
  f.askSources = [this](const std::vector<std::string>& ids) {
    if (sources_) sources_->Ask(ids);
  };
  if (site == nullptr) return f;
  f.marketOpen = [site] { return site->Open(); };
  f.marketShown = [site] { return site->Shown(); };
  f.realm = [site] { return site->Realm(); };
  f.syncMarket = [site] { site->Sync(); };
  f.askMarket = [site](bool fresh) { site->Ask(fresh); };
  // The board's item pictures are the Market's, asked and held by name.
  f.held = [site](const std::string& icon) { return site->Held(icon); };
  f.fetch = [site](const std::vector<std::string>& icons) { site->AskPictures(icons); };
  // Set on the shared paint state and not on the face, because the tab's painting and the
  // watchlist both draw with st.paint.
  st.paint.pictures = [site](const std::string& icon) { return site->Picture(icon); };
  // The Market's side panels: re-decided when the tab or the board changes;
  // the watchlist keeps the board's data asked while it is out.
  f.sidesAtTab = [site] { site->SidesAtTab(); };
  f.watchShown = [site] { return site->WatchShown(); };
  return f;
}

InputFace TrendsFeature::inputFace(Plugged& st, market::BoardSite* site) {
  widget::Iface& iface = st.face;
  widget::Widget& w = st.w;
  InputFace in;
  // Looked up at each question, since the Market's window need not exist yet when the hooks are
  // built.
  auto marketHandle = [&w] { return w.platform().Windows().Find("BrannockdaleMarket", "Brannockdale Market"); };
  in.notice = [this](const std::string& text) {
    // A notice waits in the one question queue like every question; the
    // task that waits for its OK keeps the window's thread free.
    if (!host_ || !plugged_) return;
    // The task may run after this hook has returned, so it takes the face as a pointer and its own
    // copy of the text.
    widget::Iface* face = &plugged_->face;
    host_->StartTask("trends notice", [face, text] { (void)face->Ask(feature::Text(std::string_view(text)), {"OK"}); });
  };
  // RunDialog gives the index of the chosen button: 0 is Yes, and any other result counts as a no.
  in.question = [&iface, marketHandle](const std::string& text) {
    return iface.RunDialog(marketHandle(), text, "", {"Yes", "No"}, 0) == 0;
  };
  in.openURL = [&w](const std::string& url) { ui::OpenURL(w.platform(), url); };
  // The world map's search, when the program has it: an item's right
  // click goes the Market's way, a monster mark straight to the search.
  if (auto* searcher = all_ ? all_->Find<worldsearch::WorldSearcher>() : nullptr) {
    in.searchMonster = [searcher](const std::string& name) { searcher->SearchWorld("monster", "", name, ""); };
  }
  // An item's quests open in the Quests window, when the program has it.
  if (auto* quests = all_ ? all_->Find<questtypes::QuestsOpener>() : nullptr) {
    in.questsGiving = [quests](const std::string& name, const std::vector<std::string>& ids) {
      quests->OpenQuestsGiving(name, ids);
    };
  }
  // Without the Market the input still gets a layout, a scale and a cursor it can call: an empty
  // layout, 1.0 and the origin. The hooks that need the window stay unset.
  if (site == nullptr) {
    in.layout = [] { return TabLayout{}; };
    in.scale = [] { return 1.0; };
    in.cursor = [] { return gfx::Point{}; };
    return in;
  }
  in.layout = [site] { return TabFrom(site->Area()); };
  in.scale = [site] { return site->Scale(); };
  in.capture = [site](bool on) { site->Capture(on); };
  in.cursor = [site] {
    const img::Point at = site->Cursor();
    return gfx::Point{at.x, at.y};
  };
  in.showItem = [site](const std::string& id, const std::string& name) { site->ShowItem(id, name); };
  // Decided once, while plugging: when the site does not search items, searchItem stays unset.
  if (site->SearchesItems()) {
    in.searchItem = [site](const std::string& id, const std::string& name, const std::string& icon) {
      site->SearchItem(id, name, icon);
    };
  }
  in.repaint = [site] { site->Sync(); };
  in.openDrop = [site](Rect anchor, const std::vector<std::string>& labels, int selected, int width,
                       std::function<void(int)> pick) {
    return site->OpenDrop(anchor, labels, selected, width, std::move(pick));
  };
  in.closeDrop = [site] { site->CloseDrop(); };
  in.keyboard = [site](bool typing) { site->Keyboard(typing); };
  in.find = [site](const std::string& words) { site->Find(words); };
  return in;
}

// The hooks use p->tab and p->input without a check, so both must exist before the Market can call
// one. The wheel hook also changes the order of its arguments, from the Market's delta, x, y to
// the input's x, y, delta.
market::BoardTab TrendsFeature::tabHooks(Plugged& st, market::BoardSite& site) {
  Plugged* p = &st;
  market::BoardSite* m = &site;
  return {
      .choose = [p](bool insights) { p->tab->ShowTab(insights); },
      .opened =
          [p] {
            // Opening asks for data at once and starts the refresh timer, whose ticks reach the
            // tab through the OnTimer handler set in Plug.
            p->tab->Due(true);
            (void)p->w.platform().Windows().SetTimer(p->owner, kTimerInsights, kRefreshEvery);
          },
      .draw =
          [p, m](const gfx::Dc& dc, const market::BoardArea& l, const settingsfile::Settings& s) {
            // The form's realm comes with the Market's first answer, after
            // the tab opened: each paint gives the ask its turn (at most
            // one per realm within its pause).
            p->tab->Due(false);
            auto [region, server] = m->Realm();
            TabScene sc = SceneOf(l, s, p->box.Trends(), p->tab->BoardNow(), std::move(region), std::move(server),
                                  p->tab->FlashNow());
            sc.sources = p->box.ItemSources();
            // The painter is picked for the product of both scales: a Dc scale of 1.5 with a zoom
            // of 2 asks for the painter at 3. It must come before the sources ask below, because
            // painting fills ui().drawn, from which the ids are read.
            PaintTab(dc, p->w.painters().At(dc.Scale() * sc.zoom), sc, p->tab->ui(), p->paint);
            p->tab->SourcesDue(p->tab->ui().drawn.sourceIDs);
          },
      .press = [p](int x, int y) { return p->input->Press(x, y); },
      .drag = [p](int x, int y) { return p->input->Dragging(x, y); },
      .release = [p](bool cancel) { p->input->Released(cancel); },
      .hover = [p](int x, int y) { p->input->Hover(x, y); },
      .pointer = [p](int x, int y) { return p->input->Cursor(x, y); },
      .wheel = [p](int delta, int x, int y) { p->input->Wheel(x, y, delta); },
      .typed = [p](char32_t c) { return p->input->Char(c); },
      .hints = [p] { return p->input->Hints(); },
      .found =
          [p, m] {
            // With no item words in the input there is nothing to match the Market's found items
            // to, so they are not fetched and the Market is told false.
            const std::string words = p->input->ItemWords();
            if (words.empty()) return false;
            auto [got, items] = m->FoundItems();
            p->input->Found(got, items);
            return true;
          },
      .closed = [p] { p->input->CloseOverlay(); },
      .rightClick = [p](int x, int y) { p->input->RightClick(x, y); },
  };
}

void TrendsFeature::Plug(widget::Iface& iface) {
  auto st = std::make_shared<Plugged>(iface);
  // The board paints inside the Market window, whose presenter lays the
  // hovered spot's halo over it.
  st->paint.presenter = &iface.presenter();
  plugged_ = st;
  Plugged* p = st.get();
  widget::Widget& w = iface.widget();
  market::BoardSite* site = all_ ? all_->Find<market::BoardSite>() : nullptr;
  // The order of the steps follows what each one uses: the tab needs the box, the watchlist and
  // the input need the tab, and the tab hooks handed over last need both tab and input.
  st->tab = std::make_unique<Insights>(boardFace(*st, site), st->box);
  if (site != nullptr) {
    site->PlugWatch(WatchBoardOf(*st->tab, st->box, st->paint, [site](const std::string& id, const std::string& name) {
      site->ShowItem(id, name);
    }));
  }
  st->input = std::make_unique<BoardInput>(*st->tab, inputFace(*st, site));
  if (site != nullptr) site->PlugBoard(tabHooks(*st, *site));

  // These handlers are the receiving end of the box: a task leaves its answer there and posts the
  // number, and the tab is touched here, on the UI thread, and not from the task.
  w.Plug([p](ui::Dispatcher& t, widget::Widget&) {
    t.OnApp(kAppTrends, "trends: the trends data arrived", [p] { p->tab->Answered(); });
    t.OnApp(kAppBoard, "trends: the account's board arrived", [p] { p->tab->BoardArrived(); });
    t.OnApp(kAppSources, "trends: item sources arrived", [p] { p->tab->SourcesArrived(); });
    (void)t.OnTimer(kTimerInsights, "trends: the board's refresh", [p] { p->tab->Tick(); });
  });
  // The window's handle exists first when the widget starts; the timer hooks read it from
  // p->owner.
  w.plugs().OnStart("trends board", [p](platform::Handle owner) { p->owner = owner; });
}

}  // namespace bd::trends
