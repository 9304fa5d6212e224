// The reads the scanner has made, kept by the picture read: a map, a name, a
// job or a level seen before is taken from here instead of from OCR.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <unordered_map>

#include "img/image.h"
#include "ocr/ocr.h"

namespace bd::scanner::detail {

// PictureKey names a prepared picture and the mode it is read in: a 128-bit
// BLAKE2b digest of its size, the mode and its pixel rows, so that two
// different pictures never share a read.
struct PictureKey {
  std::array<uint8_t, 16> digest{};
  friend bool operator==(const PictureKey&, const PictureKey&) = default;
};

// KeyOf is the key of pic read in mode; a view keys as the copy of its pixels.
PictureKey KeyOf(const img::Gray& pic, ocr::Mode mode);

// ReadCache keeps the last `capacity` reads, least recently used first to go.
// A read is OCR's text and its confidence: the engine reads the same picture
// the same way every time. What a read is worth (an EXP line fitting the
// level, a title against the known ones) is judged again at every scan.
// Not safe for concurrent use (the scanner's one thread uses it).
class ReadCache {
 public:
  explicit ReadCache(std::size_t capacity) : capacity_(capacity) {}

  // Find is the read kept for key, now the most recently used; nullopt when
  // none is kept.
  std::optional<ocr::Scored> Find(const PictureKey& key);

  // Put keeps read for key as the most recently used, dropping the least
  // recently used read when the cache is full.
  void Put(const PictureKey& key, ocr::Scored read);

  // Clear forgets every read.
  void Clear();

  std::size_t Size() const { return order_.size(); }

 private:
  struct KeyHash {
    std::size_t operator()(const PictureKey& k) const;
  };
  struct Entry {
    PictureKey key;
    ocr::Scored read;
  };

  std::size_t capacity_;
  std::list<Entry> order_;  // the most recently used first
  std::unordered_map<PictureKey, std::list<Entry>::iterator, KeyHash> index_;
};

}  // namespace bd::scanner::detail
