/*
 * Writes and reads the character stats report, in which a stat travels either as a bare number or
 * as a small object. On the way out the public report is copied into the wire shapes, each stat
 * turned into a raw value first, and the codec marshals the result. On the way in the codec fills
 * the same shapes, then a table pairs each raw stat with its key and destination for decoding. No
 * state is kept between calls, and the first failure ends the reading.
 */
#include "protocol/charstats.h"

#include <nlohmann/json.hpp>

#include "base/format.h"
#include "base/wire.h"

namespace bd::protocol {
namespace {

// The wire shapes of the report: every StatValue travels as a raw value and is
// converted by hand. The shapes carry the public records' names, which the
// codec's error texts show.
namespace form {

// The object form of a stat. v has no OmitEmpty, so a red zero goes out as {"v":0,"red":true}.
struct StatValue {
  int64_t v = 0;
  int64_t b = 0;
  bool red = false;
};
BD_WIRE_RECORD(StatValue);
BD_WIRE_FIELDS(StatValue,
               BD_FIELD(v, "v"),
               BD_FIELD(b, "b", wire::OmitEmpty),
               BD_FIELD(red, "red", wire::OmitEmpty));

struct CharacterStats {
  int64_t level = 0;
  std::string job;
  int64_t hp = 0;
  int64_t mp = 0;
  int64_t fame = 0;
  // Each raw stat holds a number, an object or null; a key absent from the input stays null and
  // later decodes to a zero stat.
  wire::Raw strength, dexterity, intelligence, luck;
  std::vector<int64_t> attack;
  bool attackRed = false;
  wire::Raw wdef, magic, mdef, acc, eva, crit, critDmg, speed, jump;
};
BD_WIRE_RECORD(CharacterStats);
// A zero stat of the "not zero" keys is a null raw value, which OmitEmpty
// leaves out; the four main stats are never null.
BD_WIRE_FIELDS(CharacterStats,
               BD_FIELD(level, "level"),
               BD_FIELD(job, "job", wire::OmitEmpty),
               BD_FIELD(hp, "hp"),
               BD_FIELD(mp, "mp"),
               BD_FIELD(fame, "fame"),
               BD_FIELD(strength, "str"),
               BD_FIELD(dexterity, "dex"),
               BD_FIELD(intelligence, "int"),
               BD_FIELD(luck, "luk"),
               BD_FIELD(attack, "attack", wire::OmitEmpty),
               BD_FIELD(attackRed, "attackRed", wire::OmitEmpty),
               BD_FIELD(wdef, "wdef", wire::OmitEmpty),
               BD_FIELD(magic, "magic", wire::OmitEmpty),
               BD_FIELD(mdef, "mdef", wire::OmitEmpty),
               BD_FIELD(acc, "acc", wire::OmitEmpty),
               BD_FIELD(eva, "eva", wire::OmitEmpty),
               BD_FIELD(crit, "crit", wire::OmitEmpty),
               BD_FIELD(critDmg, "critDmg", wire::OmitEmpty),
               BD_FIELD(speed, "speed", wire::OmitEmpty),
               BD_FIELD(jump, "jump", wire::OmitEmpty));

struct CharacterStatsReport {
  std::string character;
  CharacterStats stats;
};
BD_WIRE_RECORD(CharacterStatsReport);
BD_WIRE_FIELDS(CharacterStatsReport,
               BD_FIELD(character, "character"),
               BD_FIELD(stats, "stats"));

}  // namespace form

// A bonus or the red mark forces the object form: {45, 0, false} gives 45, while {60, 15, false}
// gives {"v":60,"b":15}. A negative total alone stays bare.
wire::Raw EncodeStat(const StatValue& s) {
  if (s.b == 0 && !s.red) return s.v;
  return wire::Encode(form::StatValue{s.v, s.b, s.red});
}

// EncodeStatNotZero gives null, which the field list leaves out, for a stat
// that is zero in all three parts.
wire::Raw EncodeStatNotZero(const StatValue& s) {
  if (s == StatValue{}) return nullptr;
  return EncodeStat(s);
}

// Ignores ASCII case, so "RED" passes as "red". The length test drops "bonus" early and keeps
// known[i] within bounds.
bool IsStatKey(std::string_view key) {
  for (std::string_view known : {"v", "b", "red"}) {
    if (key.size() != known.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < key.size(); ++i) {
      const char c = key[i] >= 'A' && key[i] <= 'Z' ? static_cast<char>(key[i] - 'A' + 'a') : key[i];
      same = same && c == known[i];
    }
    if (same) return true;
  }
  return false;
}

// Numbers bring their value into the error text, as in "number 4.5". Booleans are named by hand
// because the JSON library calls them "boolean".
std::string Describe(const wire::Json& j) {
  if (j.is_number()) return "number " + j.dump();
  if (j.is_boolean()) return "bool";
  return j.type_name();
}

Result<StatValue> DecodeStat(const wire::Raw& j, std::string_view key) {
  if (j.is_null()) return StatValue{};
  if (j.is_object()) {
    // Unknown keys are refused before decoding, so the error can name both the stray key and the
    // stat it sits in.
    for (const auto& [name, value] : j.items()) {
      if (!IsStatKey(name)) {
        return Failf("json: unknown field {} in CharacterStats.{} (StatValue)", Quote(name), key);
      }
    }
    form::StatValue s;
    BD_TRY(wire::Decode(j, s));
    return StatValue{s.v, s.b, s.red};
  }
  int64_t v = 0;
  // The codec's own error is replaced by one that names the stat's key; 4.5, a string, an array
  // and true all end here.
  if (!wire::Decode(j, v)) return Failf("json: cannot read {} into CharacterStats.{} (StatValue)", Describe(j), key);
  return StatValue{v, 0, false};
}

}  // namespace

std::string MarshalCharacterStatsReport(const CharacterStatsReport& report) {
  const CharacterStats& s = report.stats;
  // The four main stats use EncodeStat so that zero is written as 0; their keys lack OmitEmpty, so
  // a null would not be left out.
  form::CharacterStatsReport out{
      report.character,
      form::CharacterStats{
          .level = s.level,
          .job = s.job,
          .hp = s.hp,
          .mp = s.mp,
          .fame = s.fame,
          .strength = EncodeStat(s.strength),
          .dexterity = EncodeStat(s.dexterity),
          .intelligence = EncodeStat(s.intelligence),
          .luck = EncodeStat(s.luck),
          .attack = s.attack,
          .attackRed = s.attackRed,
          .wdef = EncodeStatNotZero(s.wdef),
          .magic = EncodeStatNotZero(s.magic),
          .mdef = EncodeStatNotZero(s.mdef),
          .acc = EncodeStatNotZero(s.acc),
          .eva = EncodeStatNotZero(s.eva),
          .crit = EncodeStatNotZero(s.crit),
          .critDmg = EncodeStatNotZero(s.critDmg),
          .speed = EncodeStatNotZero(s.speed),
          .jump = EncodeStatNotZero(s.jump),
      }};
  return wire::Marshal(out);
}

Result<CharacterStatsReport> UnmarshalCharacterStatsReport(std::string_view text) {
  auto in = BD_TRY(wire::Unmarshal<form::CharacterStatsReport>(text));
  const form::CharacterStats& f = in.stats;
  CharacterStatsReport out;
  out.character = std::move(in.character);
  CharacterStats& s = out.stats;
  s.level = f.level;
  s.job = f.job;
  s.hp = f.hp;
  s.mp = f.mp;
  s.fame = f.fame;
  s.attack = f.attack;
  s.attackRed = f.attackRed;
  // The rows hold references into in and out, so both must outlive the loop below. A stat without
  // a row would be read and then lost.
  const struct {
    const wire::Raw& raw;
    std::string_view key;
    StatValue& out;
  } stats[] = {
      {f.strength, "str", s.strength},         {f.dexterity, "dex", s.dexterity},       {f.intelligence, "int", s.intelligence},
      {f.luck, "luk", s.luck},         {f.wdef, "wdef", s.wdef},    {f.magic, "magic", s.magic},
      {f.mdef, "mdef", s.mdef},      {f.acc, "acc", s.acc},       {f.eva, "eva", s.eva},
      {f.crit, "crit", s.crit},      {f.critDmg, "critDmg", s.critDmg},
      {f.speed, "speed", s.speed},   {f.jump, "jump", s.jump},
  };
  // Rows are decoded in table order: with both luk and crit bad, the error is about luk.
  for (const auto& stat : stats) stat.out = BD_TRY(DecodeStat(stat.raw, stat.key));
  return out;
}

}  // namespace bd::protocol
