// What uishot hears while it draws: every text cut by its box, filed under
// the picture it was drawn for, and every text looked up for translation.
#pragma once

#include <filesystem>
#include <string>

namespace bd::uishot {

struct RecordOptions {
  bool cuts = false;              // a cut the layout did not ask for fails
  std::filesystem::path fit;      // where the fit report goes; empty: none
  std::filesystem::path texts;    // where the texts looked up go; empty: none
};

// StartRecording installs the watches; FinishRecording writes the files
// and returns the failure bits: 4 for cuts that fail, 8 for a file not
// written.
void StartRecording(const RecordOptions& options);
int FinishRecording();

}  // namespace bd::uishot
