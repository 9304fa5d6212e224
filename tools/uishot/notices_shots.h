// The notifications' pictures: the inbox with a few notices in both themes,
// the inbox empty, and the Notices tab (also mid-shake, in both themes).
#pragma once

#include <filesystem>

// NoticesShots writes notices-inbox-dark.png, notices-inbox-light.png,
// notices-inbox-empty.png, notices-inbox-failed.png, notices-tab.png,
// notices-shake-dark.png and notices-shake-light.png into folder; 0 when all
// were written.
int NoticesShots(const std::filesystem::path& folder);
