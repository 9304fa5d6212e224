// The item tooltip's line readers: each line of the text is read as a stat
// line, its label snapped to the game's labels and the reading scored; the
// lines split at their first ":" are the server's label and value list an
// item's base stats are read from, and so is the item answer read from the
// same text.
#include <cmath>
#include <utility>
#include <vector>

#include "base/wire.h"
#include "harness.h"
#include "protocol/item.h"
#include "tooltips/tipparse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = bd::fuzz::Bytes(data, size);
  namespace s = bd::tooltips;
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (auto stat = s::ParseStat(line)) FUZZ_CHECK(stat->total == stat->base + stat->bonus);
    const s::Snapped snapped = s::SnapLabel(line);
    FUZZ_CHECK(snapped.similarity >= 0 && snapped.similarity <= 1);
    const s::LineScore score = s::ScoreLine(line);
    FUZZ_CHECK(std::isfinite(score.score) && score.similarity >= 0 && score.similarity <= 1);
    (void)s::LooksNumeric(line);
    (void)s::NonStatLabel(line);
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos) pairs.emplace_back(line.substr(0, colon), line.substr(colon + 1));
    start = end + 1;
  }
  (void)s::BasesFrom(pairs);
  if (auto item = bd::wire::Unmarshal<bd::protocol::ItemBase>(text)) {
    std::vector<std::pair<std::string, std::string>> server;
    for (const auto& st : item->stats) server.emplace_back(st.label, st.value);
    (void)s::BasesFrom(server);
  }
  return 0;
}
