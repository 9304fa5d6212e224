#include "clientapp/prefshost.h"

#include "clientapp/loop.h"

namespace bd::clientapp {

Prefs LoopPrefs::Current() const {
  Prefs p;
  p.liveStore = l_.liveStore.load();
  p.anonymousSeller = l_.anonymousSeller.load();
  p.showPrices = l_.showPrices.load();
  p.expInTowns = l_.expInTowns.load();
  p.readAccuracy = l_.accuracy.load();
  auto send = l_.send.load();
  const SendSettings s = send ? *send : SendSettings{};
  p.sendMode = s.mode;
  p.autoEveryMin = s.autoMin;
  p.timerMin = s.timerMin;
  return p;
}

void LoopPrefs::SetLiveStore(bool on) { l_.liveStore.store(on); }
void LoopPrefs::SetAnonymous(bool on) { l_.anonymousSeller.store(on); }
void LoopPrefs::SetShowPrices(bool on) { l_.showPrices.store(on); }
void LoopPrefs::SetExpInTowns(bool on) { l_.expInTowns.store(on); }
void LoopPrefs::SetAccuracy(int64_t level) { l_.accuracy.store(static_cast<int32_t>(level)); }

void LoopPrefs::SetSend(const std::string& mode, int64_t autoEveryMin, int64_t timerMin) {
  // Published whole before the command, so the main loop sees the new settings.
  l_.send.store(std::make_shared<const SendSettings>(
      SendSettings{mode, static_cast<int>(autoEveryMin), static_cast<int>(timerMin)}));
  sendCommand(l_, Command::kSendModeChanged);
}

}  // namespace bd::clientapp
