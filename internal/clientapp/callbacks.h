// The callbacks record: every user action the controller acts on reaches it
// through one of these slots, called on the widget's thread (and a few on the
// server poll's task, for commands the web pages queue). Every slot returns
// promptly: it stores an atomic value, queues a command without waiting, or
// starts a task for work that needs the server or the disk. The one slot that
// works on the calling thread is OnServerChange, whose caller needs the
// result of its configuration write.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/wire.h"
#include "protocol/news.h"
#include "protocol/query.h"
#include "protocol/status.h"

namespace bd::clientapp {

struct Loop;

// The records of the feature operations, defined by the features that own
// them when they are built.
struct FavOp;
struct BellOp;
struct WorldSearchAsk;
struct QuestOp;

// The capture intervals the settings accept, in milliseconds.
inline constexpr int64_t kMinCaptureMs = 200;
inline constexpr int64_t kMaxCaptureMs = 5000;

// Callbacks holds the 70 slots in their fixed order. A slot that holds no
// function is skipped by its callers.
struct Callbacks {
  std::function<void(bool)> OnPause;
  std::function<void(bool)> OnClientPause;
  std::function<void()> OnResetExp;
  std::function<void()> OnSend;
  std::function<void(const std::string& op)> OnStats;
  std::function<void(const protocol::Settings&)> OnSettings;
  std::function<void(const std::string& action)> OnServerAction;
  std::function<void()> OnOpenUI;
  std::function<void()> OnNotifyClick;
  std::function<Result<void>(const std::string& url, const std::string& token)> OnServerChange;
  std::function<void(const std::string& mode, int minutes)> OnSendMode;
  std::function<void(bool remember)> OnSignIn;
  std::function<void()> OnSignOut;
  std::function<void(bool)> OnStaySignedIn;
  std::function<void(bool stopServer)> OnExit;
  std::function<void(int)> OnReadAccuracy;
  std::function<void(bool)> OnLiveStore;
  std::function<void(bool)> OnAnonSeller;
  std::function<void()> OnPushStore;
  std::function<bool(int row)> OnForgetScan;
  std::function<bool(int row)> OnRemoveItem;
  std::function<bool(int row)> OnRestoreItem;
  std::function<void()> OnCheckUpdate;
  std::function<void()> OnBeat;
  std::function<void()> OnSaveLogs;
  std::function<void(bool)> OnShowPrices;
  std::function<void(bool)> OnVistrel;
  std::function<void(const std::vector<std::string>&)> OnVistrelOpen;
  std::function<void(const std::string&)> OnDropHover;
  std::function<void(bool)> OnMarketOpen;
  std::function<void(const protocol::MarketQuery&)> OnMarketAsk;
  std::function<void()> OnMarketLive;
  std::function<void(const std::string&)> OnMarketFind;
  std::function<void(const std::string&, const std::string&, const std::string&, const std::string&,
                     const std::string&)>
      OnMarketItem;
  std::function<void(const std::string&, const std::string&)> OnMarketTrends;
  std::function<void(const std::vector<std::string>&, const std::string&, const std::string&)> OnMarketTrendItems;
  std::function<void(const std::vector<std::string>&)> OnItemSources;
  std::function<void(const wire::Json&)> OnMarketBoard;
  std::function<void(bool)> OnWorldMap;
  std::function<void(const std::string& mapId)> OnWorldChoose;
  std::function<void(const std::string&, const std::string&)> OnNavigate;
  std::function<void(const FavOp&)> OnFavourite;
  std::function<void(const BellOp&)> OnBell;
  std::function<void(const std::string& lang)> OnLanguage;
  std::function<void(int64_t)> OnPriceSource;
  std::function<void(bool)> OnJoinPhases;
  std::function<void(bool)> OnMapGroups;
  std::function<void(const std::string&, const std::string&, const std::string&, const std::string&)> OnWorldSearch;
  std::function<void(const std::string&, const std::string&)> OnWorldWhere;
  std::function<void(const WorldSearchAsk&)> OnWorldFind;
  std::function<void(const std::string& mapId)> OnMapStats;
  std::function<void()> OnAllStats;
  std::function<void(const std::string& character, int level, const std::string& day)> OnExpGoal;
  std::function<void(const std::vector<std::string>&)> OnWorldPictures;
  std::function<void()> OnStopNavigate;
  std::function<void(const std::string& path)> OnExport;
  std::function<void(const std::string& path)> OnImport;
  std::function<void(bool)> OnHideCapture;
  std::function<void(bool)> OnExpInTowns;
  std::function<void(int)> OnChannel;
  std::function<void()> OnPlace;
  std::function<void(bool, bool, bool, bool, bool, bool, bool)> OnPricesOff;
  std::function<void()> OnSaveFrame;
  std::function<void()> OnOpenLogs;
  std::function<void(bool)> OnNews;
  std::function<void(const std::string&)> OnNewsTopic;
  std::function<void(const std::vector<std::string>&)> OnNewsPics;
  std::function<void(const protocol::NewsReadMark&)> OnNewsRead;
  std::function<void(const QuestOp&)> OnQuests;
  std::function<void(const std::string& feature)> OnUse;
};

// callbacks returns a fresh record bound to l; building it has no effect.
Callbacks callbacks(Loop& l);

}  // namespace bd::clientapp
