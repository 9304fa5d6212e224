#include <zip.h>

#include "base/files.h"
#include "base/format.h"
#include "base/wire.h"
#include "piclib/piclib.h"

namespace bd::piclib {

namespace {

// SafeEntryName tells whether an entry name could never reach outside the
// place it is unpacked to: no "..", no backslash, not absolute, no drive.
bool SafeEntryName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  if (name.find('\\') != std::string_view::npos) return false;
  if (name.starts_with('/')) return false;
  return !(name.size() >= 2 && name[1] == ':');
}

}  // namespace

Library::~Library() {
  if (zr_ != nullptr) zip_discard(zr_);
}

Result<std::unique_ptr<Library>> Library::Open(const std::filesystem::path& file) {
  int code = 0;
  zip_t* z = zip_open(PathUtf8(file).c_str(), ZIP_RDONLY, &code);
  if (z == nullptr) {
    zip_error_t zerr;
    zip_error_init_with_code(&zerr, code);
    Error e = Errorf("piclib: {}: {}", file.string(), zip_error_strerror(&zerr));
    zip_error_fini(&zerr);
    return Fail(e);
  }
  std::unique_ptr<Library> lib(new Library());
  lib->zr_ = z;  // closed by the destructor on every way out

  const zip_int64_t n = zip_get_num_entries(z, 0);
  if (n < 0) return Failf("piclib: {}: {}", file.string(), zip_strerror(z));
  if (static_cast<std::size_t>(n) > kMaxEntries) {
    return Failf("piclib: {}: {} entries, more than {}", file.string(), n, kMaxEntries);
  }
  unsigned long long total = 0;
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0) {
      return Failf("piclib: {}: {}", file.string(), zip_strerror(z));
    }
    if ((st.valid & ZIP_STAT_NAME) == 0 || (st.valid & ZIP_STAT_SIZE) == 0) {
      return Failf("piclib: {}: entry {} has no name or size", file.string(), i);
    }
    const std::string_view name = st.name;
    if (!SafeEntryName(name)) return Failf("piclib: {}: {}: unsafe entry name", file.string(), Q{name});
    total += st.size;
    if (total > kMaxTotalBytes) {
      return Failf("piclib: {}: entries unpack to more than {} bytes", file.string(), kMaxTotalBytes);
    }
    lib->files_.insert_or_assign(std::string("/").append(name), Entry{static_cast<unsigned long long>(i), st.size});
  }

  const auto raw = lib->ReadEntry(kIndexPath);
  // The index names one version per picture: as many keys as the pack may
  // hold entries, more than JSON is otherwise let have.
  auto index = raw ? wire::Unmarshal<protocol::LibraryIndex>(*raw, kMaxEntries) : Result<protocol::LibraryIndex>();
  if (!raw || !index) return Failf("piclib: {}: no index", file.string());
  lib->index_ = std::move(*index);
  return lib;
}

std::optional<std::string> Library::ReadEntry(std::string_view path) const {
  const auto it = files_.find(path);
  if (it == files_.end() || it->second.size > kMaxEntryBytes) return std::nullopt;
  std::string buf(static_cast<std::size_t>(it->second.size), '\0');
  const std::lock_guard lock(mu_);
  zip_file_t* f = zip_fopen_index(zr_, it->second.index, 0);
  if (f == nullptr) return std::nullopt;
  std::size_t got = 0;
  bool ok = true;
  while (got < buf.size()) {
    const zip_int64_t r = zip_fread(f, buf.data() + got, buf.size() - got);
    if (r <= 0) {
      ok = false;
      break;
    }
    got += static_cast<std::size_t>(r);
  }
  // The data must end where the header says: libzip checks the entry's CRC
  // only once it is read to its end, and more data means a false size.
  char more = 0;
  if (ok && zip_fread(f, &more, 1) != 0) ok = false;
  zip_fclose(f);
  if (!ok) return std::nullopt;
  return buf;
}

PictureFound Library::Picture(std::string_view path) const {
  if (path.empty() || !path.starts_with('/')) return {};
  const auto it = index_.pictures.find(std::string(path));
  if (it == index_.pictures.end()) return {};
  PictureFound out;
  out.version = it->second;
  if (auto bytes = ReadEntry(path)) {
    out.bytes = std::move(*bytes);
    out.found = true;
  }
  return out;
}

std::string Library::Ver(std::string_view path) const {
  const auto it = index_.pictures.find(std::string(path));
  return it == index_.pictures.end() ? std::string() : it->second;
}

std::optional<std::string> Library::World() const { return ReadEntry(kWorldPath); }

}  // namespace bd::piclib
