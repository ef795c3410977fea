// Placeholder until section files are written.
#include "files/SectionFiles.h"

#include "logo/Error.h"

namespace vantrel {

void LoadSection(EditorState&, UserInterface&) {
    throw Error("Load section is not built yet");
}
void SaveSection(EditorState&, UserInterface&) {
    throw Error("Save section is not built yet");
}

}  // namespace vantrel
