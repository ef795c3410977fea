// SPDX-License-Identifier: MIT
// The section file named on the command line, loaded when the window has started.
#pragma once

#include <string>

class TForm1;

namespace vantrel::app {

// Loads `path` as the window's "Load section" does when its dialog confirms that file: the same
// handler, boxes and caption. The window's own dialogs serve every dialog afterwards.
void LoadSectionAtStart(TForm1& window, const std::string& path);

}  // namespace vantrel::app
