// The picture pack on disk: a zip with an index and the pictures it lists.
#include "base/proc.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "harness.h"
#include "piclib/piclib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("bd-fuzz-picpack-" + std::to_string(bd::ProcessId()) + ".zip");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  if (auto lib = bd::piclib::Library::Open(file)) {
    for (const auto& [path, version] : (*lib)->Index().pictures) (void)(*lib)->Picture(path);
    (void)(*lib)->Picture("/library.json");
  }
  return 0;
}
