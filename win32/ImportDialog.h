// SPDX-License-Identifier: MIT
// "Import picture…" on Windows: any common picture made into a four-grey logo for one slot, with
// the conversion's options and a live preview of the result at 1 × and zoomed.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "convert/ConvertToLogo.h"
#include "logo/Logo.h"
#include "logo/LogoSection.h"
#include "win32/FileDialogs.h"

namespace vantrel::win32 {

// What the dialog opens with the next time: the options and the folder of the last accepted
// import.
struct ImportSettings {
    convert::ConvertOptions options;
    bool exactSize = false;  // the size box's "Exact size" (converted as Stretch)
    std::string folder;      // UTF-8; empty: none yet
};

// The settings kept in %APPDATA%\vantrel\import-picture.conf; the defaults when there are none
// or the file cannot be read. Saving is best effort: a failure leaves the file as it was.
ImportSettings LoadImportSettings();
void SaveImportSettings(const ImportSettings& settings);

// Control identifiers inside the dialog, for tests that drive it.
enum ImportControl : int {
    kImportPathEdit = 200,
    kImportBrowse,
    kImportFitBox,
    kImportSizeCaption,
    kImportWidthEdit,
    kImportWidthSpin,
    kImportHeightEdit,
    kImportHeightSpin,
    kImportDitherBox,
    kImportBrightnessEdit,
    kImportBrightnessSpin,
    kImportContrastEdit,
    kImportContrastSpin,
    kImportInvertBox,
    kImportPreview,
    kImportZoomedPreview,
    kImportStatus,
};

// Runs the dialog modally over `owner`, titled "Import picture: start-up logo" or "Import
// picture: shut-down logo", starting with `source` and the options in `settings`. `browse` runs
// the picture file dialog over the window it is given. The logo once the user pressed OK (and
// `settings` then holds the options and folder used), or nothing when the user cancelled.
// Nothing thrown inside the dialog leaves it: failures show in its status line.
std::optional<Logo> RunImportDialog(
    HWND owner, LogoSlot slot, const ImportSource& source, ImportSettings& settings,
    const std::function<std::optional<std::string>(HWND owner)>& browse);

}  // namespace vantrel::win32
