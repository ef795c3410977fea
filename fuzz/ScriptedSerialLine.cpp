// SPDX-License-Identifier: MIT
// A SerialLine without a terminal: reads are served by the fuzz input's script, writes are
// decoded to learn which request the answer should belong to. Never waits.
#include "ScriptedSerialLine.h"

#include <algorithm>
#include <cerrno>

#include "FuzzSupport.h"
#include "Protocol.h"
#include "SerialLine.h"

namespace vantrel::fuzz {
namespace {

LineScript g_script;
bool g_openFails = false;
std::optional<LastRequest> g_last;
gbp::SlipDecoder g_requests;
std::vector<std::uint8_t> g_pending;  // scripted bytes the host has not read yet

}  // namespace

void SetLineScript(LineScript script, bool openFails) {
    g_script = std::move(script);
    g_openFails = openFails;
    g_last.reset();
    g_requests = gbp::SlipDecoder();
    g_pending.clear();
}

}  // namespace vantrel::fuzz

namespace gbp {

using namespace vantrel::fuzz;

struct SerialLine::Saved {};

SerialLine::SerialLine(Handle handle) : m_handle(handle) {}

std::unique_ptr<SerialLine> SerialLine::open(const std::string&, OpenFailure& failure) {
    if (g_openFails) {
        failure = {OpenFailure::Step::Open, ENOENT};
        return nullptr;
    }
    return std::unique_ptr<SerialLine>(new SerialLine(-1));
}

SerialLine::~SerialLine() {
    Check(m_handle == -1 && !m_saved, "a scripted line with a descriptor");
}

bool SerialLine::write(std::span<const std::uint8_t> bytes, Clock::time_point) {
    for (const std::uint8_t byte : bytes) {
        if (!g_requests.push(byte)) {
            continue;
        }
        const std::optional<Packet> request = ParsePacket(g_requests.frame());
        Check(request.has_value() && request->kind == kRequest,
              "the host sent a frame that is not a request");
        g_last = LastRequest{request->command, request->sequence};
    }
    return true;
}

std::size_t SerialLine::read(std::span<std::uint8_t> buffer, Clock::time_point) {
    if (g_pending.empty() && g_script) {
        g_script(g_last, g_pending);
    }
    const std::size_t count = std::min(buffer.size(), g_pending.size());
    std::copy_n(g_pending.begin(), count, buffer.begin());
    g_pending.erase(g_pending.begin(), g_pending.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

void SerialLine::drain() {}

}  // namespace gbp
