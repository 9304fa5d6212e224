// The knowledge base's bulk download and the reader of its zip archive.
#include <memory>

#include <zip.h>

#include "base/format.h"
#include "base/space.h"
#include "ctl/endpoints_detail.h"

namespace bd::ctl {

namespace {

struct ZipDiscard {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileClose {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipDiscard>;
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileClose>;

// SafeEntryName tells whether an entry name could never reach outside the
// place it is unpacked to: no "..", no backslash, not absolute, no drive.
bool SafeEntryName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  if (name.find('\\') != std::string_view::npos) return false;
  if (name.starts_with('/')) return false;
  return !(name.size() >= 2 && name[1] == ':');
}

// An archive that is no zip at all is named so, empty ones too: libzip opens
// an empty buffer as an archive without entries.
constexpr std::string_view kNotZip = "not a zip archive";

Result<ZipPtr> OpenZip(std::string_view bytes) {
  if (bytes.empty()) return Fail(Error(std::string(kNotZip)));
  zip_error_t zerr;
  zip_error_init(&zerr);
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zerr);
  if (src == nullptr) {
    Error e(zip_error_strerror(&zerr));
    zip_error_fini(&zerr);
    return Fail(e);
  }
  zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &zerr);
  if (z == nullptr) {
    zip_source_free(src);
    Error e(zip_error_code_zip(&zerr) == ZIP_ER_NOZIP ? std::string(kNotZip) : zip_error_strerror(&zerr));
    zip_error_fini(&zerr);
    return Fail(e);
  }
  zip_error_fini(&zerr);
  return ZipPtr(z);
}

struct EntryInfo {
  std::string name;
  zip_uint64_t size = 0;
};

// Entries lists the archive's entries after the checks that need no reading:
// their number, their names, each one's size and the sizes in all.
Result<std::vector<EntryInfo>> Entries(zip_t* z) {
  const zip_int64_t n = zip_get_num_entries(z, 0);
  if (n < 0) return Fail(Error(zip_strerror(z)));
  if (static_cast<std::size_t>(n) > kMaxBulkEntries) {
    return Failf("bulk: {} entries, more than {}", n, kMaxBulkEntries);
  }
  std::vector<EntryInfo> out;
  out.reserve(static_cast<std::size_t>(n));
  zip_uint64_t total = 0;
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0) return Fail(Error(zip_strerror(z)));
    if ((st.valid & ZIP_STAT_NAME) == 0 || (st.valid & ZIP_STAT_SIZE) == 0) {
      return Failf("bulk: entry {} has no name or size", i);
    }
    std::string name = st.name;
    if (!SafeEntryName(name)) return Failf("bulk: {}: unsafe entry name", QClip{name});
    if (st.size > kMaxBulkBytes) return Failf("bulk: {} too large", name);
    total += st.size;
    if (total > kMaxBulkTotalBytes) return Failf("bulk: entries unpack to more than {} bytes", kMaxBulkTotalBytes);
    out.push_back({std::move(name), st.size});
  }
  return out;
}

// ReadEntry reads entry i whole; its size is already known to be within the
// limits, so the buffer never grows past what the checks allowed.
Result<std::string> ReadEntry(zip_t* z, zip_uint64_t i, const EntryInfo& e) {
  ZipFilePtr f(zip_fopen_index(z, i, 0));
  if (!f) return Fail(Error(zip_strerror(z)));
  std::string buf(static_cast<std::size_t>(e.size), '\0');
  std::size_t got = 0;
  while (got < buf.size()) {
    const zip_int64_t r = zip_fread(f.get(), buf.data() + got, buf.size() - got);
    if (r < 0) return Failf("bulk: {}: {}", e.name, Error(zip_file_strerror(f.get())));
    if (r == 0) return Failf("bulk: {}: {}", e.name, Error("unexpected end of entry"));
    got += static_cast<std::size_t>(r);
  }
  // The data must end where the header says: libzip checks the entry's CRC
  // only once it is read to its end, and more data means a false size.
  char more = 0;
  const zip_int64_t r = zip_fread(f.get(), &more, 1);
  if (r < 0) return Failf("bulk: {}: {}", e.name, Error(zip_file_strerror(f.get())));
  if (r > 0) return Failf("bulk: {}: {}", e.name, Error("data longer than its declared size"));
  return buf;
}

}  // namespace

Result<BulkData> ReadBulk(std::string_view archive) {
  auto zr = OpenZip(archive);
  if (!zr) return Failf("bulk: {}", zr.error());
  zip_t* z = zr->get();
  const auto entries = BD_TRY(Entries(z));

  BulkData out;
  bool sawIndex = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::string bytes = BD_TRY(ReadEntry(z, i, entries[i]));
    if (entries[i].name == kBulkIndex) {
      wire::Bounded cut;
      auto ans = wire::UnmarshalCapped<protocol::BulkAnswer>(bytes, kAnswerLimits, &cut);
      if (!ans) return Failf("bulk: {}", ans.error());
      NoteCut("POST", "/api/kb/bulk", cut);
      out.maps = std::move(ans->maps);
      out.world = std::move(ans->world);
      out.pictures = std::move(ans->pictures);
      sawIndex = true;
      continue;
    }
    out.entries.insert_or_assign(entries[i].name, std::move(bytes));
  }
  if (!sawIndex) return Failf("bulk: no {}", kBulkIndex);
  return out;
}

Result<BulkData> Client::Bulk(const std::vector<protocol::BulkHave>& maps, bool near,
                              std::optional<std::string> world, const std::vector<std::string>& pictures) const {
  const protocol::BulkRequest body{.maps = maps, .near = near, .world = std::move(world), .pictures = pictures};
  Request req;
  req.method = "POST";
  req.url = BaseURL() + "/api/kb/bulk";
  req.headers.emplace_back("Content-Type", "application/json");
  req.body = wire::Marshal(body);
  req.limit = kMaxBulkBytes;
  auto resp = HTTPClient(kBulkTimeout)->Do(std::move(req));
  if (!resp) {
    if (resp.error().As<TooLarge>() != nullptr) return Failf("bulk: answer larger than {} bytes", kMaxBulkBytes);
    return Fail(resp.error());
  }
  // The status is carried as an HTTPError, so that a server without bulk
  // support is told by Unsupported from its status code, never from words
  // in the body.
  if (resp->status != 200) {
    HTTPError e("POST", "/api/kb/bulk", resp->status, std::string(TrimSpace(CutUTF8(resp->body, kErrorBodyBytes))));
    std::string text = fmt::format("bulk: {} {}", e.status, e.msg);
    return Fail(Error::WithPayload(std::move(text), std::move(e)));
  }
  return ReadBulk(resp->body);
}

}  // namespace bd::ctl
