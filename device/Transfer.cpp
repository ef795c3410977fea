// Placeholder until the device link is written.
#include "device/Transfer.h"

#include "logo/Error.h"

namespace vantrel {

void Download(EditorState&, UserInterface&, std::uint8_t) {
    throw Error("Download is not built yet");
}
void Upload(EditorState&, UserInterface&, std::uint8_t) {
    throw Error("Upload is not built yet");
}

}  // namespace vantrel
