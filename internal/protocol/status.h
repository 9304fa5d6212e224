// The status poll's answer and what it carries: the server's settings for the
// client, the offered update, the bell count and the web pages' commands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/wire.h"
#include "protocol/stats.h"

namespace bd::protocol {

// The capture interval, in milliseconds: the range every source of it (the
// configuration file, the server, the widget) is held to, and its default.
// Below 200 ms the capture and OCR cannot keep up; above 5 s a level-up can
// be missed.
inline constexpr int64_t kMinCaptureMs = 200;
inline constexpr int64_t kMaxCaptureMs = 5000;
inline constexpr int64_t kDefaultCaptureMs = 500;

// Settings is the server's settings for the client, and the body of the
// settings save. A status without "settings" leaves every value zero, which
// the validity check refuses.
struct Settings {
  int64_t captureMs = 0;    // capture interval
  int64_t uiRefreshMs = 0;  // interface refresh interval
  std::string language{};     // the account's interface language code
  std::optional<int64_t> priceSource{};
  std::optional<bool> joinPhases{};            // monster phases shown joined
  std::optional<bool> mapPhaseGroupsClosed{};  // the map panel's phase groups start closed

  bool operator==(const Settings&) const = default;
};
BD_WIRE_RECORD(Settings);

// UpdatePush is an update the server offers.
struct UpdatePush {
  std::string version{};

  bool operator==(const UpdatePush&) const = default;
};
BD_WIRE_RECORD(UpdatePush);

// BellCount is the notification bell's count.
struct BellCount {
  int64_t unread = 0;
  int64_t rev = 0;  // the notification list's revision

  bool operator==(const BellCount&) const = default;
};
BD_WIRE_RECORD(BellCount);

// MeterCommand is a command for the EXP meter from the web page. Ids increase;
// a command is carried out once and the client keeps the highest id done.
struct MeterCommand {
  int64_t id = 0;
  std::string action{};  // "mode", "send", "pause", "reset", "resume", "towns", "minutes", "accuracy"
  int64_t value = 0;   // the number of "towns", "minutes" and "accuracy"
  std::string mode{};    // the send mode of "mode": "auto" or "timer"

  bool operator==(const MeterCommand&) const = default;
};
BD_WIRE_RECORD(MeterCommand);

// LiveStoreCommand is a command for the live store from the web page, carried
// out once like a meter command.
struct LiveStoreCommand {
  int64_t id = 0;
  std::string action{};  // "on", "off", "anon", "push", "remove", "rescan", "restore"
  int64_t slot = 0;    // the store slot of "remove", "rescan" and "restore"
  int64_t value = 0;   // the switch value of "anon" (0 or 1)

  bool operator==(const LiveStoreCommand&) const = default;
};
BD_WIRE_RECORD(LiveStoreCommand);

// ClientStatus is the answer of the status poll.
struct ClientStatus {
  std::string mapId{};  // the map the server places the character on
  std::string mapName{};
  std::string mapGroup{};
  bool known = false;   // the server knows the map
  bool paused = false;  // the server paused taking readings
  bool closed = false;  // the server is closed to clients
  int64_t uptimeSec = 0;
  std::optional<MapStats> mapStats{};  // the EXP totals of that map
  Settings settings{};
  bool signIn = false;  // the server wants a sign-in before readings are taken
  std::string user{};     // the signed-in account
  bool pcSignedIn = false;  // a browser on this PC is signed in to the server's pages
  std::optional<UpdatePush> update{};
  bool safeMap = false;  // the server counts the map as safe, as towns are
  // Empty while the server records this character, "taken" when the
  // character is linked to another account, any other text while the server
  // still has to learn the character.
  std::string tracking{};
  bool master = false;      // kept as the server sends it
  std::string picture{};      // kept as the server sends it
  std::string gameDataAsk{};  // kept as the server sends it
  std::string dataRev{};      // a change means skills, quests and map views are fetched again
  bool meterWanted = false;  // a web page watches the live EXP meter
  std::vector<MeterCommand> meterCommands{};
  bool storeWanted = false;  // a web page watches the live store
  std::vector<LiveStoreCommand> storeCommands{};
  std::optional<BellCount> bell{};
  std::string nexonPatch{};  // the id of the game maker's newest patch note

  bool operator==(const ClientStatus&) const = default;
};
BD_WIRE_RECORD(ClientStatus);

}  // namespace bd::protocol
