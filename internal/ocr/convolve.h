// Tesseract's input layer gathers each pixel's neighbourhood with the
// program's own Convolve::Forward when the layer and the library are the
// ones it was checked against (convolve.cpp says why).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ocr/network_io.h"

namespace bd::ocr::detail {

// ConvolveLayer is the memory of Tesseract's Convolve layer as far as its
// forward pass reads it: the Network fields (type, input and output widths,
// name, the randomizer that fills the window outside the picture) and the
// half sizes of its window.
struct ConvolveLayer {
  const void* vtable;
  int32_t type;
  int32_t training;
  bool needsBackprop;
  int32_t flags;
  int32_t ni;
  int32_t no;
  int32_t numWeights;
  alignas(8) char name[32];
  const void* forwardWindow;
  const void* backwardWindow;
  void* randomizer;
  int32_t halfX;
  int32_t halfY;
};

static_assert(offsetof(ConvolveLayer, ni) == 0x18 && offsetof(ConvolveLayer, no) == 0x1c &&
              offsetof(ConvolveLayer, name) == 0x28 && offsetof(ConvolveLayer, randomizer) == 0x58 &&
              offsetof(ConvolveLayer, halfX) == 0x60 && offsetof(ConvolveLayer, halfY) == 0x64);

// OwnConvolutions tells whether the program's forward pass is in use.
// Calling it also keeps the override linked into every program that reads
// with the engine.
bool OwnConvolutions();

// ConvolvedLines counts the forward passes made by the program's own since
// the start.
uint64_t ConvolvedLines();

// LeaveConvolutionsToLibrary makes every forward pass the library's own
// (true) or lets the program take them again (false); for tests that
// compare the two.
void LeaveConvolutionsToLibrary(bool library);

// OwnConvolveForward is the program's forward pass of layer over an input
// in the integer mode (Debian's models; a float model's layers stay the
// library's) into output; debug shows the result as the library's does.
void OwnConvolveForward(const ConvolveLayer* layer, bool debug, const NetworkIO* input, NetworkIO* output);

}  // namespace bd::ocr::detail
