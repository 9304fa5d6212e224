/*
 * Keys pictures by digest and keeps their reads in least recently used order. The list owns the
 * entries and the index points into it; splice moves an entry to the front without invalidating
 * its iterator, so the index needs no update on a hit.
 */
#include "scanner/read_cache.h"

#include <sodium.h>

#include <cstring>
#include <utility>

namespace bd::scanner::detail {

PictureKey KeyOf(const img::Gray& pic, ocr::Mode mode) {
  crypto_generichash_state state;
  PictureKey key;
  crypto_generichash_init(&state, nullptr, 0, key.digest.size());
  const int32_t head[3] = {pic.Width(), pic.Height(), static_cast<int32_t>(mode)};
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(head), sizeof head);
  // Row by row, because the rows of a view need not lie next to each other in memory.
  for (int y = pic.Bounds().y0; y < pic.Bounds().y1; ++y) {
    crypto_generichash_update(&state, pic.Row(y), static_cast<unsigned long long>(pic.Width()));
  }
  crypto_generichash_final(&state, key.digest.data(), key.digest.size());
  return key;
}

std::size_t ReadCache::KeyHash::operator()(const PictureKey& k) const {
  // The digest is evenly spread already: any eight of its bytes will do.
  std::size_t h = 0;
  std::memcpy(&h, k.digest.data(), sizeof h);
  return h;
}

std::optional<ocr::Scored> ReadCache::Find(const PictureKey& key) {
  auto it = index_.find(key);
  if (it == index_.end()) return std::nullopt;
  order_.splice(order_.begin(), order_, it->second);
  return it->second->read;
}

void ReadCache::Put(const PictureKey& key, ocr::Scored read) {
  // Without this, a capacity of 0 would reach order_.back() on an empty list below.
  if (capacity_ == 0) return;
  if (auto it = index_.find(key); it != index_.end()) {
    it->second->read = std::move(read);
    order_.splice(order_.begin(), order_, it->second);
    return;
  }
  if (order_.size() >= capacity_) {
    // The index entry goes first, as its key is read from the list node that pop_back destroys.
    index_.erase(order_.back().key);
    order_.pop_back();
  }
  order_.push_front(Entry{key, std::move(read)});
  index_.emplace(key, order_.begin());
}

void ReadCache::Clear() {
  index_.clear();
  order_.clear();
}

}  // namespace bd::scanner::detail
