/*
 * Runs SearchCommand against a fake server and compares the whole printed text, which covers the
 * argument parsing, the query the controller sends and the layout of the lines in one go. The
 * helper folds failures into the returned string, so a refused command is compared in the same way
 * as a printed answer.
 */
#include "worldsearch/command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "base/files.h"
#include "ctl/ctl.h"
#include "testkit/server.h"
#include "testkit/tempdir.h"

namespace bd::worldsearch {
namespace {

std::string CommandOutput(const std::shared_ptr<const ctl::Client>& client, std::vector<std::string> words) {
  // A file, not a memory stream: Windows' C runtime has no open_memstream.
  testkit::TempDir dir;
  const std::filesystem::path file = dir.path / "out.txt";
  std::FILE* out = std::fopen(PathUtf8(file).c_str(), "wb");
  if (out == nullptr) return "error: cannot create " + PathUtf8(file);
  Result<void> r = SearchCommand(client, words, out);
  // Closing flushes the buffered output, so this must come before the file is read back.
  std::fclose(out);
  if (!r) return "error: " + r.error().Message();
  Result<std::string> text = ReadFile(file);
  return text ? *text : "error: " + text.error().Message();
}

TEST(SearchCommand, PrintsTheRequestAndTheLines) {
  testkit::FakeServer srv;
  srv.Handle("GET", "/api/kb/find", testkit::Answer::JSON(R"({"found":[],"total":3,"filtered":true,
      "groups":[{"key":"fire","label":"Fire","count":3,"found":[{"id":"1","name":"Imp","level":9,"exp":1200}],"next":1}]})"));
  srv.Handle("GET", "/api/kb/cards", testkit::Answer::JSON(R"({"monsters":[{"id":"1"}]})"));
  auto client = ctl::Client::New(srv.URL(), "t", "i");
  // The range typed as 30-10 goes out as lvmin=10 and lvmax=30. The group counts 3 monsters and
  // shows 1, hence "Show more (2)", and its next value 1 is the offset printed.
  EXPECT_EQ(CommandOutput(client, {"monster", "imp", "level=30-10", "weak=fire", "group=1"}),
            "request: GET /api/kb/find?facets=1&group=weak&kind=monster&limit=20&lvmax=30&lvmin=10&q=imp&weak=fire\n"
            "lines: 3\n"
            "Fire [fire] (3)\n"
            "  name 1 Imp · Lv 9 · 1,200 EXP\n"
            "  Show more (2) (from 1)\n"
            "monster cards: 1\n");
  // The request printed is the request sent.
  EXPECT_EQ(srv.Requests().at(0).path, "/api/kb/find");
  EXPECT_EQ(srv.Requests().at(0).query, "facets=1&group=weak&kind=monster&limit=20&lvmax=30&lvmin=10&q=imp&weak=fire");
  EXPECT_EQ(CommandOutput(client, {"npc", "  "}), "request: none (no text)\nlines: 0\n");
  EXPECT_EQ(CommandOutput(client, {"dragons"}), "error: search: unknown mode \"dragons\" (any, maps, monster, item or npc)");
  EXPECT_EQ(CommandOutput(client, {"item", "colour=red"}), "error: search: unknown filter \"colour\"");
}

}  // namespace
}  // namespace bd::worldsearch
