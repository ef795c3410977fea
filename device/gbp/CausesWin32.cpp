// SPDX-License-Identifier: MIT
// Open failures in words on Windows: the port, its device, and the system's own wording of
// GetLastError() codes.
#include <windows.h>

#include "Causes.h"

namespace gbp {

// "COM4 is DEV" for a mapped port, the device alone otherwise, worded as in Causes.cpp.
std::string PortLabel::subject() const {
    return name.empty() ? device : name + " is " + device;
}

std::string LineErrorText(int error) {
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
    // through the buffer argument, hence the cast of &text and the LocalFree below.
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
        reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 && text != nullptr ? std::string(text, length) : "";
    if (text != nullptr) {
        LocalFree(text);
    }
    // Trailing line breaks, spaces and periods are cut so the text can sit inside a longer
    // message: "Access is denied.\r\n" becomes "Access is denied".
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    // A code the system has no text for gives "system error N".
    return message.empty() ? "system error " + std::to_string(error) : message;
}

std::string OpenFailureText(const PortLabel& port, const OpenFailure& failure) {
    // ", which " joins a reason to "COM3 is DEV"; after a bare device path only a space is used.
    const auto which = [&](const std::string& what) {
        return port.subject() + (port.name.empty() ? " " : ", which ") + what;
    };
    switch (failure.step) {
        case OpenFailure::Step::NotATerminal:
            return which("is not a serial port");
        case OpenFailure::Step::Busy:
            return port.subject() + ": in use by another program";
        case OpenFailure::Step::Setup:
            return port.subject() +
                   ": cannot be set to 115,200 baud 8N1: " + LineErrorText(failure.error);
        // A failed open falls through to the second switch, which words its GetLastError code.
        case OpenFailure::Step::Open:
            break;
    }
    switch (failure.error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return which("does not exist; is the adapter plugged in?");
        case ERROR_INVALID_NAME:
            return which("is not a valid port name");
        default:
            return port.subject() + ": " + LineErrorText(failure.error);
    }
}

}  // namespace gbp
