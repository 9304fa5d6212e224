// Tesseract's network writes and copies its time steps with the program's
// own NetworkIO::WriteTimeStepPart and CopyTimeStepGeneral when they match
// the library's (network_io.cpp says why).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ocr/stride_index.h"

namespace bd::ocr::detail {

// Array2D is the memory of Tesseract's GENERIC_2D_ARRAY<T>: its virtual
// table, its rows of dim2 values one after another, and its sizes.
template <typename T>
struct Array2D {
  const void* vtable;
  T* data;
  T empty;
  int32_t dim1;
  int32_t dim2;
  int32_t allocated;
};

// NetworkIO is the start of the memory of Tesseract's NetworkIO: one row a
// time step, in floats or, in integer mode, in bytes of -127..127.
// The stride map gives the place of each time step in the picture.
struct NetworkIO {
  Array2D<float> f;
  Array2D<int8_t> i;
  bool intMode;
  StrideMap strideMap;
};

static_assert(sizeof(Array2D<float>) == 0x20 && sizeof(Array2D<int8_t>) == 0x20);
static_assert(offsetof(NetworkIO, intMode) == 0x40 && offsetof(NetworkIO, strideMap) == 0x48);

// OwnNetworkSteps tells whether the network's time steps are written and
// copied by the program's own methods: true when they gave the library's
// own results on every check made when the engine started. Calling it also
// keeps the overrides linked into every program that reads with the engine.
bool OwnNetworkSteps();

// The program's methods and the library's; a library method is null when
// the library has none.
void OwnWriteTimeStepPart(NetworkIO* io, int t, int offset, int count, const float* input);
void OwnCopyTimeStepGeneral(NetworkIO* dest, int destT, int destOffset, int count, const NetworkIO* src, int srcT,
                            int srcOffset);
using WriteTimeStepPartFn = void (*)(NetworkIO* io, int t, int offset, int count, const float* input);
using CopyTimeStepGeneralFn = void (*)(NetworkIO* dest, int destT, int destOffset, int count, const NetworkIO* src,
                                       int srcT, int srcOffset);
WriteTimeStepPartFn LibraryWriteTimeStepPart();
CopyTimeStepGeneralFn LibraryCopyTimeStepGeneral();

// The library's own virtual tables of its float and byte arrays, for
// objects made to compare the two methods.
const void* LibraryFloatArrayTable();
const void* LibraryByteArrayTable();

}  // namespace bd::ocr::detail
