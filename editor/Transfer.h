// SPDX-License-Identifier: MIT
// Download and Upload of the window: the document's transfers with the caption as status line
// and device failures shown in "Error" boxes.
#pragma once

#include "document/Transfer.h"
#include "editor/EditorState.h"
#include "editor/UserInterface.h"

namespace vantrel {

// "Download" on a port. Each step's text goes to the caption, a device failure into an "Error"
// box while GBP mode is still open; the caption returns to WindowTitle on every path. Both
// "Save BMP" buttons are enabled once the entry has been read.
void Download(EditorState& state, UserInterface& ui, const DevicePort& port);

// "Upload" on a port, as the document's Upload does it, shown as Download is. What the upload
// did comes back for callers that report more (the backup's path).
UploadResult Upload(EditorState& state, UserInterface& ui, const DevicePort& port,
                    const UploadOptions& options = {});

}  // namespace vantrel
