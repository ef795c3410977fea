// Scratch folders for the device tests.
#include "TemporaryFolder.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>

namespace gbp::testing {

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-gbp-XXXXXX").string();
    // mkdtemp overwrites the six X in place and creates the folder with mode 0700, failing rather
    // than reusing a folder.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    m_path = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // The error_code form keeps the destructor from throwing; a folder that cannot be removed
    // stays behind.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

}  // namespace gbp::testing
