// Helpers for the picture tests: pixel-by-pixel comparison that names the first difference, and
// throw-away folders for files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "logo/Error.h"
#include "logo/Picture.h"

namespace vantrel::testing {

// Kind and size are compared first, then the pixels in row order; the first mismatch is reported
// with its coordinates and both colours in hex. With a tolerance of 2, 0x808080 against 0x7F8182
// passes, because its bytes differ by 1, 1 and 2.
inline ::testing::AssertionResult SamePixels(const Picture& actual, const Picture& expected,
                                             int tolerance = 0) {
    if (actual.kind() != expected.kind() || actual.width() != expected.width() ||
        actual.height() != expected.height()) {
        return ::testing::AssertionFailure()
               << "picture is " << actual.width() << " x " << actual.height() << " of kind "
               << static_cast<int>(actual.kind()) << ", expected " << expected.width() << " x "
               << expected.height() << " of kind " << static_cast<int>(expected.kind());
    }
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const Color a = actual.pixel(x, y);
            const Color e = expected.pixel(x, y);
            bool close = true;
            // Each of the four 8-bit lanes, at shifts 0, 8, 16 and 24, is compared on its own, so
            // one large difference in any lane fails the pixel.
            for (int shift = 0; shift < 32; shift += 8) {
                const int da = static_cast<int>((a >> shift) & 0xFF);
                const int de = static_cast<int>((e >> shift) & 0xFF);
                close = close && std::abs(da - de) <= tolerance;
            }
            if (!close) {
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is 0x"
                                                     << std::hex << a << ", expected 0x" << e;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The message of the Error that `action` throws, or a note that it threw none.
inline std::string ErrorMessageOf(const std::function<void()>& action) {
    // Only Error is caught, so any other exception escapes into the test. When nothing is thrown,
    // the returned text makes a comparison with the expected message fail with readable output.
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    return "(no error)";
}

// A folder under /tmp, removed with its content at the end.
class TempFolder {
public:
    TempFolder() {
        std::string name = "/tmp/vantrel-picture-XXXXXX";
        // mkdtemp replaces the XXXXXX in place and creates a folder of that unique name; if it
        // fails, construction throws and no folder is tracked.
        if (::mkdtemp(name.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        m_path = name;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(m_path, ignored);
    }

    // Joins with "/" into a plain string, which is why tests can append it to expected messages.
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const std::string path = *this / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
            names.push_back(entry.path().filename().string());
        }
        // Sorted, so comparisons do not depend on the order the directory lists its entries.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string m_path;
};

inline std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes; if the file cannot be opened, the range is empty.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vantrel::testing
