/*
 * Traces a job back to the first one, picks a skill by name along that line, and unpacks the
 * embedded list. JobLine matches a display name against the table and follows the from links
 * upward, giving ids; Find takes those ids and turns them back into names to compare with each
 * skill's owner. Seed is a separate path: resource bytes go through a size-bounded inflate and
 * then the JSON decoder. The job table is constant and nothing is kept between calls.
 */
#include "skills/list.h"

#include <zlib.h>

#include <array>
#include <cctype>

#include "base/resources.h"

namespace bd::skills {
namespace {

// The third column must repeat another row's first column exactly, since JobLine follows it by id.
// Keep the 25 equal to the rows written: a larger number would add blank rows, and JobLine("")
// would match one.
constexpr std::array<Job, 25> kJobs{{
    {"beginner", "Beginner", ""},
    {"warrior", "Warrior", "beginner"},
    {"fighter", "Fighter", "warrior"},
    {"crusader", "Crusader", "fighter"},
    {"page", "Page", "warrior"},
    {"white-knight", "White Knight", "page"},
    {"spearman", "Spearman", "warrior"},
    {"dragon-knight", "Dragon Knight", "spearman"},
    {"magician", "Magician", "beginner"},
    {"f-p-wizard", "F/P Wizard", "magician"},
    {"f-p-mage", "F/P Mage", "f-p-wizard"},
    {"i-l-wizard", "I/L Wizard", "magician"},
    {"i-l-mage", "I/L Mage", "i-l-wizard"},
    {"cleric", "Cleric", "magician"},
    {"priest", "Priest", "cleric"},
    {"bowman", "Bowman", "beginner"},
    {"hunter", "Hunter", "bowman"},
    {"ranger", "Ranger", "hunter"},
    {"crossbowman", "Crossbowman", "bowman"},
    {"sniper", "Sniper", "crossbowman"},
    {"thief", "Thief", "beginner"},
    {"assassin", "Assassin", "thief"},
    {"hermit", "Hermit", "assassin"},
    {"bandit", "Bandit", "thief"},
    {"chief-bandit", "Chief Bandit", "bandit"},
}};

bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// bytes above 127 can be.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Words joins the text's words with sep between them.
std::string Words(std::string_view s, std::string_view sep) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && Space(s[i])) ++i;
    const size_t start = i;
    while (i < s.size() && !Space(s[i])) ++i;
    if (i > start) {
      // The separator goes in only before a later word, so spaces at the edges and in runs leave
      // no trace.
      if (!out.empty()) out += sep;
      out.append(s.substr(start, i - start));
    }
  }
  return out;
}

const Job* JobById(std::string_view id) {
  for (const Job& j : kJobs) {
    if (j.id == id) return &j;
  }
  return nullptr;
}

}  // namespace

std::span<const Job> Jobs() { return kJobs; }

std::string ClassKey(std::string_view job) { return Lower(Words(job, "")); }

std::vector<std::string> JobLine(std::string_view job) {
  const std::string key = ClassKey(job);
  const Job* row = nullptr;
  for (const Job& j : kJobs) {
    if (ClassKey(j.name) == key) {
      row = &j;
      break;
    }
  }
  // Hermit is followed through assassin and thief to beginner, each put in front, so the line
  // reads from the first job down.
  if (row == nullptr) return {};
  std::vector<std::string> line{std::string(row->id)};
  // The table holds no loop; the bound keeps a broken one from hanging.
  for (size_t steps = 0; !row->from.empty() && steps < kJobs.size(); ++steps) {
    const Job* from = JobById(row->from);
    if (from == nullptr) break;
    line.insert(line.begin(), std::string(from->id));
    row = from;
  }
  return line;
}

std::optional<size_t> Find(const std::vector<Skill>& skills, std::string_view name,
                           const std::vector<std::string>& line) {
  const std::string key = Lower(Words(name, " "));
  std::optional<size_t> first;
  for (size_t i = 0; i < skills.size(); ++i) {
    // The listed name is only lower-cased, not re-spaced, so it matches when its words are parted
    // by single spaces.
    if (Lower(skills[i].name) != key) continue;
    // Kept as the fallback, while the search goes on for an owner on the line.
    if (!first) first = i;
    const std::string owner = ClassKey(skills[i].job);
    for (const std::string& id : line) {
      const Job* row = JobById(id);
      if (row != nullptr && ClassKey(row->name) == owner) return i;
    }
  }
  return first;
}

Result<Data> Unpack(std::string_view gz) {
  z_stream z{};
  // 16 over the window bits: a gzip wrapper, not a bare zlib stream.
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return Failf("skills: seed: zlib would not start");
  std::string out;
  std::array<char, 16384> chunk{};
  // zlib declares next_in without const, but inflate only reads from it.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
  z.avail_in = static_cast<uInt>(gz.size());
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    z.next_out = reinterpret_cast<Bytef*>(chunk.data());
    z.avail_out = static_cast<uInt>(chunk.size());
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&z);
      return Failf("skills: seed: not a whole gzip stream ({})", rc);
    }
    out.append(chunk.data(), chunk.size() - z.avail_out);
    // Tested after each chunk, so the text held exceeds the limit by at most one chunk of 16384
    // bytes.
    if (out.size() > kSeedLimit) {
      inflateEnd(&z);
      return Failf("skills: seed: unpacks past {} bytes", kSeedLimit);
    }
    // Input used up with room left in the chunk means nothing more can come. A full chunk may
    // still have output pending, so that case goes round again.
    if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
      inflateEnd(&z);
      return Failf("skills: seed: the gzip stream ends early");
    }
  }
  inflateEnd(&z);
  auto data = wire::Unmarshal<Data>(out);
  if (!data) return Failf("skills: seed: {}", data.error());
  return std::move(*data);
}

Result<Data> Seed() {
  const std::optional<std::string_view> gz = res::Open(kSeedPath);
  if (!gz) return Failf("skills: seed: {} is not built in", kSeedPath);
  return Unpack(*gz);
}

}  // namespace bd::skills
