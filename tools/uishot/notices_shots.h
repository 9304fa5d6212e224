// The notifications' pictures: the inbox with a few notices in both themes,
// the inbox empty, and the Notices tab.
#pragma once

#include <filesystem>

// NoticesShots writes notices-inbox-dark.png, notices-inbox-light.png,
// notices-inbox-empty.png, notices-inbox-failed.png and notices-tab.png into
// folder; 0 when all were
// written.
int NoticesShots(const std::filesystem::path& folder);
