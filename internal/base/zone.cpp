#include "base/zone.h"

#include <cstdlib>

#include <date/tz.h>

#include "base/timefmt.h"

namespace bd {
namespace {

class DatabaseZone : public Zone {
 public:
  // The name asked for, not the zone's: the text database (Windows') makes
  // "UTC" a link to "Etc/UTC", Linux's compiled one a zone of its own.
  DatabaseZone(const date::time_zone* z, std::string_view name) : zone_(z), name_(name) {}
  std::string Name() const override { return name_; }
  std::chrono::seconds Offset(WallTime t) const override {
    return zone_->get_info(std::chrono::time_point_cast<std::chrono::seconds>(t)).offset;
  }
  std::string Abbreviation(WallTime t) const override {
    return zone_->get_info(std::chrono::time_point_cast<std::chrono::seconds>(t)).abbrev;
  }

 private:
  const date::time_zone* zone_;
  std::string name_;
};

class FixedZone : public Zone {
 public:
  std::string Name() const override { return "EST"; }
  std::chrono::seconds Offset(WallTime) const override { return std::chrono::hours(-5); }
  std::string Abbreviation(WallTime) const override { return "EST"; }
};

class ProcessZone : public Zone {
 public:
  std::string Name() const override {
    const char* tz = std::getenv("TZ");
    return tz != nullptr && *tz != '\0' ? std::string(tz) : std::string("local");
  }
  std::chrono::seconds Offset(WallTime t) const override { return LocalZoneAt(t).offset; }
  std::string Abbreviation(WallTime t) const override { return LocalZoneAt(t).abbreviation; }
};

}  // namespace

std::unique_ptr<Zone> LoadZone(std::string_view name) {
  try {
    return std::make_unique<DatabaseZone>(date::locate_zone(name), name);
  } catch (const std::exception&) {
    // The library reports a missing zone or database by throwing.
    return std::make_unique<FixedZone>();
  }
}

const Zone& NewYork() {
  static const std::unique_ptr<Zone> kZone = LoadZone("America/New_York");
  return *kZone;
}

const Zone& LocalZone() {
  static const ProcessZone kZone;
  return kZone;
}

}  // namespace bd
