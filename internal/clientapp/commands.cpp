/*
 * Carries out the program's commands and builds the texts printed around them. The client,
 * calibration, OCR and search commands hand the configuration, or the part they need, to other
 * modules and pass the Result back to the caller. The window listing is built whole as a string
 * and then written, so its layout can be checked without a stream.
 */
#include "clientapp/commands.h"

#include <fmt/format.h>

#include "base/format.h"
#include "calibrate/calibrate.h"
#include "clientapp/controller.h"
#include "clientapp/run.h"
#include "ctl/ctl.h"
#include "worldsearch/command.h"

namespace bd::clientapp {
namespace {

constexpr size_t kExeColumns = 24;

// Columns counts characters, not bytes, so that a name with accents lines up
// with the others.
size_t Columns(std::string_view s) {
  size_t n = 0;
  // In UTF-8 every byte of a character after its first has the top bits 10, and those are not
  // counted: "Ärger.exe" is 10 bytes but 9 columns.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// ToolSetup is what the calibration tools take from the configuration.
calibrate::Setup ToolSetup(const Config& cfg) {
  return calibrate::Setup{cfg.exeNames, cfg.titleContains, cfg.backend, cfg.tessdata, static_cast<int>(cfg.ocrScale),
                          cfg.regions};
}

}  // namespace

Result<void> RunClient(const std::filesystem::path& configPath, bool showWidget, const Config& cfg) {
  return Run(configPath, showWidget, cfg);
}

Result<void> RunCalibrate(const std::filesystem::path& outDir, const Config& cfg) {
  return calibrate::Calibrate(outDir, ToolSetup(cfg));
}

Result<void> RunOCR(const std::filesystem::path& image, const Config& cfg) {
  return calibrate::OcrImage(image, ToolSetup(cfg));
}

Result<void> RunSearch(std::span<const std::string> args, const Config& cfg, std::FILE* out) {
  // The words follow the flags: a text flag takes the next argument unless
  // written with "=".
  size_t i = 0;
  // A lone "-" is too short to be a flag and counts as the first word.
  while (i < args.size() && args[i].size() > 1 && args[i][0] == '-') {
    const std::string& a = args[i];
    if (a == "--") {
      ++i;
      break;
    }
    const bool alone = a.find('=') != std::string::npos || a == "-nogui" || a == "--nogui";
    // With "-config a.json maps" i goes from 0 to 2, the index of "maps"; "-config=a.json" moves
    // it by 1.
    i += alone ? 1 : 2;
  }
  if (cfg.serverUrl.empty()) return Failf("search: no server address in the configuration");
  // Without a token the search is still made, with an empty one.
  auto token = ClientToken(cfg, [](std::string_view sealed) { return OpenDeviceToken(sealed); });
  std::shared_ptr<const ctl::Client> client = ctl::Client::New(cfg.serverUrl, token ? *token : "", "");
  // A last flag that lacks its value moves i past the end: "-config" alone gives 2 for a size of
  // 1. The limit turns that into an empty list of words, where subspan would be undefined.
  return worldsearch::SearchCommand(client, args.subspan(std::min(i, args.size())), out);
}

std::string commandList() {
  return "Commands:\n"
         "  run [-nogui]          the client (the default when no command is given)\n"
         "  windows               list the visible windows with their programs\n"
         "  calibrate [-out DIR]  read one frame of the running game; pictures and report into DIR\n"
         "  ocr -image FILE       read a screenshot of the game; pictures and report beside it\n"
         "  search MODE [TEXT] [KEY=VALUE...]  a world search on the server, its request and result lines\n"
         "                        (MODE any, maps, monster, item or npc; level=LO-HI exp=LO-HI meso=LO-HI\n"
         "                        weak=fire,ice type= cat= job= order= dir=desc group=1 region= town= where=ID)\n"
         "  help                  this list\n";
}

bool isHelp(std::string_view first) {
  return first == "help" || first == "-h" || first == "-help" || first == "--help";
}

Error unknownCommand(std::string_view command) {
  return Error(fmt::format("unknown command {} (run | windows | calibrate | ocr -image FILE | search MODE | help)", Quote(command)));
}

std::string failureLine(const Error& e) {
  std::string line = e.Message();
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return line + "\n";
}

std::string WindowLines(const std::vector<gamewin::Window>& windows) {
  std::string out;
  for (const gamewin::Window& w : windows) {
    // Compared before subtracting because size_t cannot go below zero: a name of 31 columns would
    // otherwise ask for a huge padding.
    size_t pad = kExeColumns > Columns(w.exe) ? kExeColumns - Columns(w.exe) : 0;
    out += fmt::format("{}{:{}} pid={:<6} {}\n", w.exe, "", pad, w.pid, Quote(w.title));
  }
  return out;
}

Result<void> ListWindows(std::FILE* out) {
  std::string text = WindowLines(gamewin::Candidates());
  // The flush belongs to the check, since fwrite may only fill the buffer and a full disk shows up
  // later. An empty listing writes 0 of 0 bytes and succeeds.
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) {
    return Failf("windows: writing the list failed");
  }
  return Ok();
}

}  // namespace bd::clientapp
