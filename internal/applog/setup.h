// Setting up the logs of a component: the main log that a person reads, the
// diagnostics log that holds every line, and the crash file that the
// platform's fatal-failure report writes into.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "applog/log.h"
#include "applog/writer.h"
#include "base/error.h"

namespace bd::applog {

// Setup opens the component's main log in dir (mirrored to mirror, which may
// be null) and, with a non-empty diagComp, the diagnostics log beside it;
// installs them as the process logger's output (lines reach them bare), keeps
// dir for the debug log and runs the crash steps: the last crash of the
// component is reported once, empty crash files of other days are removed
// and today's crash file receives the report of a fatal failure.
//
// An error when the folder or the main log cannot be made; the process
// logger is then left as it was. A missing diagnostics log is only a warning:
// the main log then receives every line. The outputs stay installed until
// the process ends.
Result<std::shared_ptr<Writer>> Setup(const std::filesystem::path& dir, std::string_view comp,
                                      std::shared_ptr<Output> mirror, std::string_view diagComp);

}  // namespace bd::applog
