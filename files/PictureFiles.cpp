// Placeholder until picture files are written.
#include "files/PictureFiles.h"

#include "logo/Error.h"

namespace vantrel {

void LoadBmp(EditorState&, UserInterface&, LogoSlot) {
    throw Error("Load BMP is not built yet");
}
void SaveBmp(EditorState&, UserInterface&, LogoSlot) {
    throw Error("Save BMP is not built yet");
}

}  // namespace vantrel
