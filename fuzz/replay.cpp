// Replays committed inputs through a harness without a fuzzing engine, so the
// regular (g++) test build keeps every harness compiling and its corpus
// passing. The first argument names the harness; the others are files or
// folders of files.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harnesses.h"

int main(int argc, char** argv) {
  const bd::fuzz::Harness* harness = nullptr;
  for (const auto& h : bd::fuzz::kHarnesses) {
    if (argc > 1 && h.name == argv[1]) harness = &h;
  }
  if (harness == nullptr) {
    std::fprintf(stderr, "replay: usage: fuzz_replay HARNESS INPUT...\n");
    return 2;
  }
  std::vector<std::filesystem::path> inputs;
  for (int i = 2; i < argc; ++i) {
    const std::filesystem::path p = argv[i];
    if (std::filesystem::is_directory(p)) {
      for (const auto& e : std::filesystem::recursive_directory_iterator(p)) {
        if (e.is_regular_file()) inputs.push_back(e.path());
      }
    } else {
      inputs.push_back(p);
    }
  }
  std::ranges::sort(inputs);
  if (inputs.empty()) {
    std::fprintf(stderr, "replay: no inputs\n");
    return 1;
  }
  for (const auto& p : inputs) {
    std::ifstream in(p, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    harness->run(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  }
  std::printf("replay: %s: %zu inputs\n", argv[1], inputs.size());
  return 0;
}
