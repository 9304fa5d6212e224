// The backends behind New, for New itself and for tests that build a
// capturer from parts.
#pragma once

#include <functional>
#include <memory>

#include "base/error.h"
#include "capture/capture.h"
#include "platform/platform.h"

namespace bd::capture::detail {

// DuplicationBackend is the DXGI backend's pair of faces, so that the
// automatic capturer can hold a stand-in in tests.
class DuplicationBackend : public Capturer, public Viewer {};

// NewDxgi makes the DXGI backend on the platform's duplication path. It opens
// no duplication until its first grab, and then the one of the output that
// holds the grabbed rectangles' centre.
std::unique_ptr<DuplicationBackend> NewDxgi(platform::Platform& platform);

// NewGdi makes the GDI backend on the platform's rectangle copy path.
std::unique_ptr<Capturer> NewGdi(platform::Capture& platform);

// OpenDuplication makes a new DXGI backend, or tells why it cannot.
using OpenDuplication = std::function<Result<std::unique_ptr<DuplicationBackend>>()>;

// NewAuto makes the automatic capturer: DXGI opened at once through open and
// tried again through it after a switch to gdi. When the first opening fails,
// the error is logged and gdi itself is returned: such a run never tries DXGI.
std::unique_ptr<Capturer> NewAuto(OpenDuplication open, std::unique_ptr<Capturer> gdi);

}  // namespace bd::capture::detail
