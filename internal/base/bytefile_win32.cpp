#include "base/bytefile.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "base/files.h"

namespace bd {

Result<std::string> FileOfBytes(std::string_view name, std::string_view bytes) {
  // Named by a hash of the content: a file already there with the same name
  // and size holds these bytes, and two runs writing it at once write the same.
  uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ULL;
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::temp_directory_path(ec) / "brannockdale-files";
  if (ec) return Failf("file of {}: no temporary folder: {}", name, ec.message());
  const std::filesystem::path file = dir / PathFromUtf8(fmt::format("{:016x}-{}", hash, name));
  if (std::filesystem::file_size(file, ec) == bytes.size() && !ec) return PathUtf8(file);
  BD_TRY(MakeDirs(dir));
  BD_TRY(WriteFileAtomic(file, bytes, std::filesystem::perms(0644), TempName::Suffix));
  return PathUtf8(file);
}

}  // namespace bd
