// SPDX-License-Identifier: MIT
// The texts behind GBPLastErrorText() that need the system: why a port could not be opened.
#pragma once

#include <string>

#include "SerialLine.h"

namespace gbp {

// How messages name the port: "COM4 is /dev/ttyUSB0" for a mapped port, or the device alone.
struct PortLabel {
    std::string name;  // "COM4", or empty when the caller gave a device path
    std::string device;

    // "COM4 is /dev/ttyUSB0" or "/dev/ttyUSB0", to be followed by ": reason".
    std::string subject() const;
};

// E.g. "COM3 is /dev/ttyS7, which does not exist" or "COM4 is /dev/ttyUSB0: Permission denied;
// add your user to the dialout group (then log in again)".
std::string OpenFailureText(const PortLabel& port, const OpenFailure& failure);

// The system's wording of a line's error number (SerialLine::failure()).
std::string LineErrorText(int error);

}  // namespace gbp
