// SPDX-License-Identifier: MIT
// Open failures in words: the port, its device, and what the user can do about it.
#include "Causes.h"

#include <grp.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace gbp {
namespace {

// ", which does not exist" after "COM3 is /dev/ttyS7", " does not exist" after a bare path.
std::string Which(const PortLabel& port, const std::string& what) {
    return port.subject() + (port.name.empty() ? " " : ", which ") + what;
}

// What to do about EACCES: join the group that owns the device when that group may read and
// write it, as the dialout group does on most systems.
std::string PermissionHint(const std::string& device) {
    struct stat info {};
    if (::stat(device.c_str(), &info) == 0 && (info.st_mode & S_IRGRP) != 0 &&
        (info.st_mode & S_IWGRP) != 0 && info.st_gid != 0) {
        char buffer[4096];
        group entry{};
        group* found = nullptr;
        if (getgrgid_r(info.st_gid, &entry, buffer, sizeof buffer, &found) == 0 &&
            found != nullptr && found->gr_name != nullptr) {
            return std::string("add your user to the ") + found->gr_name +
                   " group (then log in again)";
        }
    }
    return "your user may not read and write it";
}

}  // namespace

std::string PortLabel::subject() const {
    return name.empty() ? device : name + " is " + device;
}

std::string LineErrorText(int error) {
    return std::strerror(error);
}

std::string OpenFailureText(const PortLabel& port, const OpenFailure& failure) {
    const int error = failure.error;
    switch (failure.step) {
        case OpenFailure::Step::NotATerminal:
            return Which(port, "is not a serial port");
        case OpenFailure::Step::Busy:
            return port.subject() + ": in use by another program";
        case OpenFailure::Step::Setup:
            return port.subject() + ": cannot be set to 115,200 baud 8N1: " + std::strerror(error);
        case OpenFailure::Step::Open:
            break;
    }
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            // A by-id name disappears with its adapter.
            return Which(port, "does not exist") +
                   (port.device.starts_with("/dev/serial/") ? "; is the adapter plugged in?" : "");
        case EACCES:
        case EPERM:
            return port.subject() + ": Permission denied; " + PermissionHint(port.device);
        case EBUSY:
            return port.subject() + ": in use by another program";
        case ENXIO:
        case ENODEV:
            return Which(port, "has no hardware behind it");
        case EISDIR:
            return Which(port, "is not a serial port");
        default:
            return port.subject() + ": " + std::strerror(error);
    }
}

}  // namespace gbp
