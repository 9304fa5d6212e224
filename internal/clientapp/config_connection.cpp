
#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "applog/log.h"
#include "base/addr.h"
#include "base/files.h"
#include "base/format.h"
#include "base/space.h"
#include "base/url.h"
#include "clientapp/config.h"
#include "ctl/ctl.h"
#include "platform/platform.h"
#include "settingsfile/settingsfile.h"

namespace bd::clientapp {
namespace {

// The two keys of the defaults file beside the program that a distributed
// build uses to pin its server.
struct FixedDefaults {
  std::string serverUrl;
  bool fixedServer = false;
};
BD_WIRE_RECORD(FixedDefaults);
BD_WIRE_FIELDS(FixedDefaults, BD_FIELD(serverUrl, "serverUrl"), BD_FIELD(fixedServer, "fixedServer"));

std::string_view TrimTrailingSlashes(std::string_view s) {
  while (s.ends_with('/')) s.remove_suffix(1);
  return s;
}

// ServerAddress is an address as the configuration keeps it.
std::string ServerAddress(std::string_view address) { return std::string(TrimTrailingSlashes(TrimSpace(address))); }

bool LoopbackIP(const std::string& host) {
  if (const auto ip4 = ParseIPv4(host)) return (*ip4)[0] == 127;
  const auto ip6 = ParseIPv6(host);
  if (!ip6) return false;
  const std::array<unsigned char, 16>& ip = *ip6;
  static constexpr std::array<unsigned char, 16> kLoopback6 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  static constexpr std::array<unsigned char, 12> kMapped4 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  if (ip == kLoopback6) return true;
  // An IPv4 address written as IPv6 (::ffff:127.0.0.1) reaches the same host.
  return std::memcmp(ip.data(), kMapped4.data(), kMapped4.size()) == 0 && ip[12] == 127;
}

}  // namespace

bool RemoteServer(std::string_view address) {
  auto u = url::ParseURL(address);
  if (!u) return false;
  std::string host = u->host;  // lower case, without the port
  if (host.starts_with('[')) host = host.substr(1, host.size() - 2);
  if (host == "localhost") return false;
  return !LoopbackIP(host);
}

Config ApplyFixedServer(const std::filesystem::path& defaultsPath, Config cfg) {
  auto text = ReadFile(defaultsPath);
  if (!text) return cfg;
  auto defaults = wire::Unmarshal<FixedDefaults>(*text);
  if (!defaults || !defaults->fixedServer || !settingsfile::ValidServerURL(defaults->serverUrl)) return cfg;

  // A fixed server is reached without a hand-given token: the build's own
  // sign-in gives the PC its device token.
  cfg.serverUrl = ServerAddress(defaults->serverUrl);
  cfg.token.clear();
  cfg.tokenFile.clear();
  cfg.fixedServer = true;
  if (ctl::SameServerURL(cfg.deviceServer, kFormerFixedServer) && ctl::SameServerURL(cfg.serverUrl, kFixedServer)) {
    cfg.deviceServer = cfg.serverUrl;
  }
  return cfg;
}

Config MergeConnection(const std::filesystem::path& path, std::string_view address, std::string_view token,
                       Config cfg) {
  const std::string addr = ServerAddress(address);
  if (addr.empty()) return cfg;
  if (!settingsfile::ValidServerURL(addr)) {
    applog::Logf("client: ignoring installer server address {} (expected http://host:port)", Q{addr});
    return cfg;
  }
  cfg.serverUrl = addr;
  cfg.token = std::string(TrimSpace(token));
  if (auto saved = SaveFields(path, {{"serverUrl", cfg.serverUrl}, {"token", cfg.token}}); !saved) {
    applog::Errorf("client: save installer connection: {}", saved.error());
  }
  return cfg;
}

Config ApplyInstallerConnection(const std::filesystem::path& path, Config cfg) {
  auto& system = platform::Get().System();
  // A value the installer did not leave reads as empty; a key store that
  // cannot be read at all is left alone, like a registry key that won't open.
  auto read = [&](std::string_view name) -> Result<std::string> {
    auto v = system.ReadUserValue(name);
    if (!v && v.error().Is(ErrNotExist())) return std::string();
    return v;
  };
  auto address = read("ServerUrl");
  auto token = read("ServerToken");
  if (!address || !token) return cfg;
  return MergeConnection(path, *address, *token, std::move(cfg));
}

Result<std::string> ReadToken(const std::filesystem::path& file) {
  std::string text = BD_TRY(ReadFile(file));
  std::string token(TrimSpace(text));
  if (token.empty()) return Failf("token file is empty");
  return token;
}

Result<std::string> ClientToken(const Config& cfg, const DeviceTokenOpener& openSealed) {
  if (!cfg.deviceToken.empty() && ctl::SameServerURL(cfg.deviceServer, cfg.serverUrl) && openSealed) {
    // A token sealed by another user or on another PC counts as none.
    if (auto opened = openSealed(cfg.deviceToken); opened && !opened->empty()) return *opened;
  }
  if (auto token = TrimSpace(cfg.token); !token.empty()) return std::string(token);
  return ReadToken(cfg.tokenFile);
}

}  // namespace bd::clientapp
