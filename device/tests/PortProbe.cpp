// SPDX-License-Identifier: MIT
// gbp_port_probe: opens GBP mode once through the device library and prints the result code
// and GBPLastErrorText() on one line, so that tests can try a port as another process or user.
// Usage: gbp_port_probe COMn|DEVICE
#include <cstdio>
#include <string>

#include "gbp/gbp.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: gbp_port_probe COMn|DEVICE\n", stderr);
        return 64;
    }
    const std::string port = argv[1];
    const bool com = port.size() == 4 && port.starts_with("COM");
    const int32_t result =
        com ? InitGBPMode(static_cast<uint8_t>(port[3] - '0')) : InitGBPModeOnDevice(port.c_str());
    std::printf("%d %s\n", static_cast<int>(result), GBPLastErrorText());
    EndGBPMode();
    return 0;
}
