// Loading the decoder module at first use.
#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>

#include "convert/PictureDecoders.h"
#include "logo/Error.h"
#include "vantrel/Version.h"

namespace vantrel::convert {

namespace {

[[noreturn]] void ThrowCannotLoad(const std::string& reason) {
    throw Error("Cannot load the picture decoders: " + reason);
}

// Where an installation keeps the module: VANTREL_MODULE_DIR_FROM_PROGRAM (set by the build,
// e.g. "../lib/x86_64-linux-gnu/vantrel") from the folder of the running program.
std::string InstalledModulePath() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.has_parent_path()) {
        return {};
    }
    return (program.parent_path() / VANTREL_MODULE_DIR_FROM_PROGRAM / kPictureDecoderModule)
        .lexically_normal()
        .string();
}

}  // namespace

const PictureDecoders& LoadPictureDecoderModule(const std::string& path) {
    // Never unloaded: the decoders' code must stay while any of their pointers is kept.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reason = dlerror();
        ThrowCannotLoad(reason != nullptr ? reason : path + ": unknown error");
    }
    using Entry = const PictureDecoders* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(module, kPictureDecoderEntry));
    const PictureDecoders* decoders = entry != nullptr ? entry() : nullptr;
    if (decoders == nullptr) {
        dlclose(module);
        ThrowCannotLoad(path + " has no " + kPictureDecoderEntry);
    }
    if (decoders->version == nullptr || std::string(decoders->version) != kVersion) {
        const std::string theirs = decoders->version != nullptr ? decoders->version : "?";
        dlclose(module);
        ThrowCannotLoad(path + " is of version " + theirs + ", the program of version " + kVersion);
    }
    return *decoders;
}

const PictureDecoders& LoadedPictureDecoders() {
    static std::mutex mutex;
    static const PictureDecoders* loaded = nullptr;
    const std::lock_guard<std::mutex> lock(mutex);
    if (loaded == nullptr) {
        const std::string installed = InstalledModulePath();
        // An installed module that fails to load says why, rather than being searched for
        // elsewhere.
        loaded = &LoadPictureDecoderModule(
            !installed.empty() && access(installed.c_str(), F_OK) == 0 ? installed
                                                                       : kPictureDecoderModule);
    }
    return *loaded;
}

}  // namespace vantrel::convert
