// Convolve is the first layer of Tesseract's network: for every pixel of the
// line it stacks the pixel's 3 × 3 neighbourhood into one time step, the
// places outside the picture filled from the network's randomizer. In the
// library every one of the nine places costs a call to step an index, a call
// to test it and a call to copy one byte, each through the PLT: about a
// sixth of a read's instructions. The program defines Convolve::Forward
// itself, so the network's virtual call binds to it. It walks the places
// item by item, row by row, column by column, as the library's index does,
// and copies each window straight from the rows around the place. The
// output's resizing and the places outside the picture are still the
// library's own methods, called in the same order, so the randomizer gives
// the same values.
//
// Only the integer mode of Debian's models is taken; a float model's layers
// stay the library's. The layer, its input and output are read as the
// library lays them out, which is not part of Tesseract's interface. The
// program takes a layer only for a Tesseract version whose layout was
// checked (tesseract_layout.cpp), once the index and time-step overrides
// passed their own checks (they read the same objects), and when the layer
// has the library's Convolve virtual table, type and sizes. Everything else
// is the library's own Forward.
#include "ocr/convolve.h"

#include <dlfcn.h>

#include <atomic>
#include <cstring>

#include "ocr/tesseract_layout.h"

// The library's methods the forward pass calls.
extern "C" {
void BdNetworkIOResizeToMap(bd::ocr::detail::NetworkIO* io, bool intMode, const bd::ocr::detail::StrideMap* map,
                            int features) __asm__("_ZN9tesseract9NetworkIO11ResizeToMapEbRKNS_9StrideMapEi");
void BdNetworkIORandomize(bd::ocr::detail::NetworkIO* io, int t, int offset, int count, void* randomizer) __asm__(
    "_ZN9tesseract9NetworkIO9RandomizeEiiiPNS_5TRandE");
void BdNetworkDisplayForward(const bd::ocr::detail::ConvolveLayer* layer, const bd::ocr::detail::NetworkIO* io) __asm__(
    "_ZN9tesseract7Network14DisplayForwardERKNS_9NetworkIOE");
}

namespace bd::ocr::detail {
namespace {

constexpr const char* kForward =
    "_ZN9tesseract8Convolve7ForwardEbRKNS_9NetworkIOEPKNS_15TransposedArrayEPNS_14NetworkScratchEPS1_";

using ForwardFn = void (*)(const ConvolveLayer* layer, bool debug, const NetworkIO* input, const void* transposed,
                           void* scratch, NetworkIO* output);

ForwardFn LibraryForward() {
  static const auto library = reinterpret_cast<ForwardFn>(dlsym(RTLD_NEXT, kForward));
  return library;
}

const void* ConvolveTable() {
  static const void* table = VirtualTableOf("_ZTVN9tesseract8ConvolveE");
  return table;
}

std::atomic<uint64_t> convolved{0};
std::atomic<bool> libraryOnly{false};

// Check tells whether the program's forward pass may take layers.
bool Check() {
  return LibraryForward() != nullptr && ConvolveTable() != nullptr && CheckedTesseractLayout() && OwnStrideSteps() &&
         OwnNetworkSteps();
}

Takeover takeover;

bool Own() { return takeover.Decide(Check); }

// NT_CONVOLVE in the library's NetworkType.
constexpr int32_t kConvolveType = 2;

// Checked tells whether layer is the library's Convolve as the program
// knows it: its own virtual table and type, and an output as wide as the
// window of inputs it stacks.
bool Checked(const ConvolveLayer* layer) {
  return layer->vtable == ConvolveTable() && layer->type == kConvolveType && layer->halfX >= 0 && layer->halfY >= 0 &&
         layer->ni > 0 && layer->no == layer->ni * (2 * layer->halfX + 1) * (2 * layer->halfY + 1);
}

// Last is the last place along a dimension of item b of a map: the map's
// size, or the item's own height or width where the map lists a smaller one.
int Last(int size, const int32_t* sizes, const int32_t* sizesEnd, int b) {
  const int last = size - 1;
  if (static_cast<size_t>(b) < static_cast<size_t>(sizesEnd - sizes) && sizes[b] <= last) return sizes[b] - 1;
  return last;
}

// Walkable tells whether the library's walk over every place of map (its
// Increment, from the first place until the last) is the nested loop over
// items, rows and columns: every item has at least one row and one column.
// The library's walk would not end otherwise.
bool Walkable(const StrideMap& map) {
  if (map.shape[0] < 1) return false;
  for (int b = 0; b < map.shape[0]; ++b) {
    if (Last(map.shape[1], map.heights, map.heightsEnd, b) < 0) return false;
    if (Last(map.shape[2], map.widths, map.widthsEnd, b) < 0) return false;
  }
  return true;
}

// Window fills each time step with its window of the input's rows of bytes
// in the library's order: the places of the map item by item, row by row,
// column by column; in each window x, then y, from the lowest. An outside
// place gets the library's Randomize, in the same order, so the randomizer
// gives the same values. Everything read in the loop is in locals: the
// byte stores could otherwise alias it all.
void Window(const ConvolveLayer* layer, int8_t* out, int outWidth, const int8_t* in, int inWidth, NetworkIO* output) {
  const int ni = layer->ni, halfX = layer->halfX, halfY = layer->halfY;
  void* const randomizer = layer->randomizer;
  const int yScale = 2 * halfY + 1;
  const StrideMap map = output->strideMap;
  const int rowStep = map.step[1], colStep = map.step[2];
  // The common window, 3 × 3 places of one value, away from every edge:
  // nine copies from the rows around the place's own.
  const bool small = ni == 1 && halfX == 1 && halfY == 1;
  ptrdiff_t around[9];
  for (int x = -1, k = 0; x <= 1; ++x) {
    for (int y = -1; y <= 1; ++y, ++k) around[k] = static_cast<ptrdiff_t>((x * colStep + y * rowStep) * inWidth);
  }
  for (int b = 0; b < map.shape[0]; ++b) {
    const int lastRow = Last(map.shape[1], map.heights, map.heightsEnd, b);
    const int lastCol = Last(map.shape[2], map.widths, map.widthsEnd, b);
    const int itemT = b * map.step[0];
    for (int row = 0; row <= lastRow; ++row) {
      for (int col = 0; col <= lastCol; ++col) {
        const int t = itemT + row * rowStep + col * colStep;
        int8_t* const to = out + static_cast<ptrdiff_t>(t * outWidth);
        if (small && row >= 1 && row < lastRow && col >= 1 && col < lastCol) {
          const int8_t* at = in + static_cast<ptrdiff_t>(t * inWidth);
          for (int k = 0; k < 9; ++k) to[k] = at[around[k]];
          continue;
        }
        int outX = 0;
        for (int x = -halfX; x <= halfX; ++x, outX += yScale * ni) {
          const int c = col + x;
          if (c < 0 || c > lastCol) {
            BdNetworkIORandomize(output, t, outX, yScale * ni, randomizer);
            continue;
          }
          int outY = outX;
          for (int y = -halfY; y <= halfY; ++y, outY += ni) {
            const int r = row + y;
            if (r < 0 || r > lastRow) {
              BdNetworkIORandomize(output, t, outY, ni, randomizer);
              continue;
            }
            const int8_t* from = in + static_cast<ptrdiff_t>((itemT + r * rowStep + c * colStep) * inWidth);
            std::memcpy(to + outY, from, static_cast<size_t>(ni));
          }
        }
      }
    }
  }
}

}  // namespace

void OwnConvolveForward(const ConvolveLayer* layer, bool debug, const NetworkIO* input, NetworkIO* output) {
  BdNetworkIOResizeToMap(output, true, &input->strideMap, layer->no);
  Window(layer, output->i.data, output->i.dim2, input->i.data, input->i.dim2, output);
  if (debug) BdNetworkDisplayForward(layer, output);
}

bool OwnConvolutions() { return Own(); }

uint64_t ConvolvedLines() { return convolved.load(std::memory_order_relaxed); }

void LeaveConvolutionsToLibrary(bool library) { libraryOnly.store(library, std::memory_order_relaxed); }

}  // namespace bd::ocr::detail

// The library's Convolve::Forward(bool, const NetworkIO&, const
// TransposedArray*, NetworkScratch*, NetworkIO*); the layer is the member
// call's object.
extern "C" void BdConvolveForward(const void* layer, bool debug, const void* input, const void* transposed,
                                  void* scratch, void* output) __asm__(
    "_ZN9tesseract8Convolve7ForwardEbRKNS_9NetworkIOEPKNS_15TransposedArrayEPNS_14NetworkScratchEPS1_");

extern "C" void BdConvolveForward(const void* layer, bool debug, const void* input, const void* transposed,
                                  void* scratch, void* output) {
  using namespace bd::ocr::detail;
  const auto* l = static_cast<const ConvolveLayer*>(layer);
  const auto* in = static_cast<const NetworkIO*>(input);
  auto* out = static_cast<NetworkIO*>(output);
  if (Own() && !libraryOnly.load(std::memory_order_relaxed) && in->intMode && Checked(l) && Walkable(in->strideMap)) {
    convolved.fetch_add(1, std::memory_order_relaxed);
    OwnConvolveForward(l, debug, in, out);
    return;
  }
  LibraryForward()(l, debug, in, transposed, scratch, out);
}
