// SPDX-License-Identifier: MIT
// Loading the decoder module at first use.
#include <dlfcn.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "base/Error.h"
#include "convert/PictureDecoders.h"
#include "vantrel/Version.h"

namespace vantrel::convert {

namespace {

[[noreturn]] void ThrowCannotLoad(const std::string& reason) {
    throw Error("Cannot load the picture decoders: " + reason);
}

// The folders in which the loader looks for the program's own libraries, in its order:
// LD_LIBRARY_PATH, the program's run path, the system's folders. The module is looked for there
// by full path rather than by handing its bare name to dlopen, which searches the run path of
// whichever library calls it (a sanitizer's, when one wraps dlopen).
std::vector<std::filesystem::path> LibrarySearchPath() {
    void* program = dlopen(nullptr, RTLD_LAZY);
    Dl_serinfo size{};
    if (program == nullptr || dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0) {
        return {};
    }
    std::vector<std::max_align_t> storage(size.dls_size / sizeof(std::max_align_t) + 1);
    auto* info = reinterpret_cast<Dl_serinfo*>(storage.data());
    *info = size;
    if (dlinfo(program, RTLD_DI_SERINFO, info) != 0) {
        return {};
    }
    std::vector<std::filesystem::path> folders;
    for (unsigned int i = 0; i < info->dls_cnt; ++i) {
        folders.emplace_back(info->dls_serpath[i].dls_name);
    }
    return folders;
}

// The first of the installed place and the library search path that holds the module; the
// installed place when none does, for the message.
std::string ModulePath() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string installed = error ? std::string() : InstalledDecoderModulePath(program);
    if (!installed.empty() && access(installed.c_str(), F_OK) == 0) {
        return installed;
    }
    for (const std::filesystem::path& folder : LibrarySearchPath()) {
        if (folder.is_relative()) {
            continue;  // the current folder: no code is loaded from wherever the user stands
        }
        const std::string candidate = (folder / kPictureDecoderModule).string();
        if (access(candidate.c_str(), F_OK) == 0) {
            return candidate;
        }
    }
    return installed.empty() ? kPictureDecoderModule : installed;
}

}  // namespace

std::string InstalledDecoderModulePath(const std::filesystem::path& program) {
    if (!program.has_parent_path()) {
        return {};
    }
    return (program.parent_path() / VANTREL_MODULE_DIR_FROM_PROGRAM / kPictureDecoderModule)
        .lexically_normal()
        .string();
}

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
        // A module that is found but fails to load says why; none is looked for after it.
        loaded = &LoadPictureDecoderModule(ModulePath());
    }
    return *loaded;
}

}  // namespace vantrel::convert
