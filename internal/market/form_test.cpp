/*
 * Checks the form through tables of cases: each builds a form, changes it and compares the
 * outcome. Queries are compared as encoded URL text, so the expected strings also fix the order of
 * the keys, their escaping and which values send no key at all. The region cases share one small
 * pair of server lists.
 */
#include "market/form.h"

#include <gtest/gtest.h>

namespace bd::market {
namespace {

// "Shared" is in both lists but first in neither, so a server that was kept can't be mistaken for
// the fallback to the first one. "Alpha" is EU's alone, "Bera" and "Cove" are NA's alone.
protocol::MarketServers Servers() {
  protocol::MarketServers s;
  s.eu = {"Alpha", "Shared"};
  s.na = {"Bera", "Shared", "Cove"};
  return s;
}

// A form on EU Alpha, ordered by price, edited by one case.
Form Base() {
  Form f = NewForm();
  f.region = "EU";
  f.server = "Alpha";
  f.order = "price";
  return f;
}

// An edit is a lambda without captures, as it must convert to a plain function pointer. The
// expected text holds the whole query, so a key sent by mistake fails a case just as a missing one
// does.
TEST(FormQuery, KeysSentForWhatWasTyped) {
  struct Case {
    const char* name;
    void (*edit)(Form&);
    const char* keys;  // the encoded URL keys, in key order
  };
  const Case cases[] = {
      {"nothing typed: realm and order only", [](Form&) {}, "order=price&region=EU&server=Alpha"},
      {"words are trimmed", [](Form& f) { f.fields[kFieldSearch].text = "  red cape \t"; },
       "order=price&q=red+cape&region=EU&server=Alpha"},
      {"blank words send none", [](Form& f) { f.fields[kFieldSearch].text = "   "; },
       "order=price&region=EU&server=Alpha"},
      {"a typed 0 as highest level is a bound", [](Form& f) { f.fields[24].text = "0"; },
       "lvmax=0&order=price&region=EU&server=Alpha"},
      {"a lowest level of 0 sends nothing", [](Form& f) { f.fields[23].text = "0"; },
       "order=price&region=EU&server=Alpha"},
      {"every range",
       [](Form& f) {
         // One side of each pair is filled: lowest level, highest attack, fewest slots, most
         // scrolls. An id off by one would show up under another key.
         f.fields[23].text = "30";
         f.fields[26].text = "12";
         f.fields[27].text = "1";
         f.fields[30].text = "7";
       },
       "attmax=12&lvmin=30&order=price&region=EU&scrollsmax=7&server=Alpha&slotsmin=1"},
      {"prices: 0 sends no bound",
       [](Form& f) {
         // Unlike the highest level, where a typed 0 is sent, a price of 0 means the same as an
         // empty field.
         f.fields[kFieldMinPrice].text = "0";
         f.fields[kFieldMaxPrice].text = "2500000";
       },
       "max=2500000&order=price&region=EU&server=Alpha"},
      {"a price that is no number is left out", [](Form& f) { f.fields[kFieldMaxPrice].text = "12k"; },
       "order=price&region=EU&server=Alpha"},
      {"bonus condition 2: +3 at most",
       [](Form& f) {
         // Index 1 goes with field 40. The plus is dropped in parsing, and "<=" is escaped as
         // %3C%3D.
         f.stat[1] = "LUK";
         f.atMost[1] = true;
         f.fields[kFieldBonus1 + 1].text = "+3";
       },
       "order=price&region=EU&server=Alpha&stat=LUK%3C%3D3"},
      {"negative bonus at least",
       [](Form& f) {
         // atMost starts out false, which gives ">=", and the minus sign is kept.
         f.stat[0] = "Avoidability";
         f.fields[kFieldBonus1].text = "-1";
       },
       "order=price&region=EU&server=Alpha&stat=Avoidability%3E%3D-1"},
      {"a bonus value that is no number leaves the condition out",
       [](Form& f) {
         f.stat[0] = "STR";
         f.fields[kFieldBonus1].text = "x";
       },
       "order=price&region=EU&server=Alpha"},
      {"a stat without a value is left out", [](Form& f) { f.stat[2] = "DEX"; }, "order=price&region=EU&server=Alpha"},
      {"a value without a stat is left out", [](Form& f) { f.fields[kFieldBonus1 + 3].text = "5"; },
       "order=price&region=EU&server=Alpha"},
      {"conditions keep their order",
       [](Form& f) {
         // The first and last conditions are used with a gap between them. STR comes before DEX,
         // so sorting the repeated stat keys by value would fail here.
         f.stat[0] = "STR";
         f.stat[3] = "DEX";
         f.fields[kFieldBonus1].text = "2";
         f.fields[kFieldBonus1 + 3].text = "4";
       },
       "order=price&region=EU&server=Alpha&stat=STR%3E%3D2&stat=DEX%3E%3D4"},
      {"lists and flags",
       [](Form& f) {
         f.in = "owner";
         f.type = "equip";
         f.map = "910000001";
         f.category = 7;
         f.job = 4;
         f.seen = 24;
         f.clean = f.sold = f.noNeg = f.noClosing = f.noPhantom = true;
       },
       "cat=7&clean=1&in=owner&job=4&map=910000001&noclosing=1&noneg=1&nophantom=1&order=price&region=EU&seen=24&"
       "server=Alpha&sold=1&type=equip"},
  };
  for (const Case& c : cases) {
    // A fresh form for each case keeps one edit from leaking into the next.
    Form f = Base();
    c.edit(f);
    const protocol::MarketQuery q = f.Query();
    EXPECT_TRUE(q.cursor.empty()) << c.name;
    EXPECT_EQ(q.Values().Encode(), c.keys) << c.name;
  }
}

// The ids are written as plain numbers, so a changed constant fails here. The wanted rows take
// both ends of the range and bonus fields, 23 and 30, 39 and 42, where a wrong loop bound would
// show.
TEST(FormQuery, NewFormFields) {
  const Form f = NewForm();
  struct Want {
    int id;
    bool numeric;
    int max;
  };
  const Want want[] = {{4, false, 40}, {56, false, 40}, {10, true, 12}, {11, true, 12},
                       {23, true, 3},  {30, true, 3},   {39, false, 4}, {42, false, 4}};
  // Two search fields, two prices, eight range bounds and four bonus values make 16.
  EXPECT_EQ(f.fields.size(), 16u);
  for (const Want& w : want) {
    // Stops the test on a missing id, since at() below would throw.
    ASSERT_TRUE(f.fields.contains(w.id)) << w.id;
    EXPECT_EQ(f.fields.at(w.id).numeric, w.numeric) << w.id;
    EXPECT_EQ(f.fields.at(w.id).max, w.max) << w.id;
    EXPECT_TRUE(f.fields.at(w.id).text.empty()) << w.id;
  }
}

TEST(FormRegion, SwitchKeepsSharedServer) {
  struct Case {
    const char* name;
    std::string fromRegion, fromServer, to;
    bool changed;
    std::string server;
  };
  // In the last case "Cove" is not in EU's list, which an unknown region reads, so the server
  // falls back to "Alpha".
  const Case cases[] = {
      {"a server both have stays", "EU", "Shared", "NA", true, "Shared"},
      {"else the region's first", "EU", "Alpha", "NA", true, "Bera"},
      {"the same region changes nothing", "EU", "Alpha", "EU", false, "Alpha"},
      {"anything but NA reads EU's list", "NA", "Cove", "XX", true, "Alpha"},
  };
  for (const Case& c : cases) {
    Form f = NewForm();
    f.region = c.fromRegion;
    f.server = c.fromServer;
    EXPECT_EQ(f.SetRegion(c.to, Servers()), c.changed) << c.name;
    // The region is stored as given, even "XX"; only the lookup of servers treats it as EU.
    EXPECT_EQ(f.region, c.to) << c.name;
    EXPECT_EQ(f.server, c.server) << c.name;
  }
  // With no servers known there is no first one to fall back to, so the old server is cleared.
  Form empty = NewForm();
  empty.region = "EU";
  empty.server = "Alpha";
  EXPECT_TRUE(empty.SetRegion("NA", protocol::MarketServers{}));
  EXPECT_EQ(empty.server, "");
}

// Covers the three outcomes: the list as it is, the chosen server appended at its end, and the
// placeholder, which appears only when both the list and the server are empty.
TEST(FormRegion, RealmNames) {
  struct Case {
    const char* name;
    std::string region, server;
    protocol::MarketServers servers;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"the region's servers", "NA", "Bera", Servers(), {"Bera", "Shared", "Cove"}},
      {"a server the region lacks comes last", "EU", "Cove", Servers(), {"Alpha", "Shared", "Cove"}},
      {"no servers and no server", "EU", "", {}, {"Server"}},
      {"no servers but a server", "NA", "Bera", {}, {"Bera"}},
  };
  for (const Case& c : cases) EXPECT_EQ(RealmNames(c.region, c.server, c.servers), c.want) << c.name;
}

}  // namespace
}  // namespace bd::market
