#include <omp.h>

#include "ocr/parallel.h"

namespace bd::ocr::detail {

// OpenMP keeps the limit per thread: a thread started later starts from the
// process's default, so each reading thread calls this.
void NoParallelRegions() { omp_set_max_active_levels(0); }

}  // namespace bd::ocr::detail
