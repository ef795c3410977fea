// The five C functions of the device library on top of one GBP session. No exception leaves
// them: each ends in a result code.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "Protocol.h"
#include "Session.h"
#include "gbp/gbp.h"

namespace {

using gbp::Session;

std::mutex g_mutex;
std::unique_ptr<Session> g_session;  // the one open link

std::string PortPath(std::uint8_t port) {
    const std::string variable = "GBP_COM" + std::to_string(port);
    const char* value = std::getenv(variable.c_str());
    if (value != nullptr && value[0] != '\0') {
        return value;
    }
    return "/dev/ttyS" + std::to_string(port - 1);
}

std::vector<std::uint8_t> Address(std::uint8_t section, std::uint8_t entry) {
    return {section, entry};
}

void CloseLink() {
    if (g_session) {
        try {
            g_session->notify(gbp::kBye, {});
        } catch (...) {
        }
        g_session.reset();
    }
}

// INFO: the entry's length and CRC-32.
std::int32_t QueryEntry(Session& session, std::uint8_t section, std::uint8_t entry,
                        std::uint32_t& length, std::uint32_t& crc) {
    std::vector<std::uint8_t> answer;
    const std::int32_t result = session.request(
        gbp::kInfo, Address(section, entry), gbp::kAnswerTimeout,
        [](std::span<const std::uint8_t> body) {
            return body.size() == 8 && gbp::GetLe32(body, 0) <= gbp::kMaxEntryLength;
        },
        answer);
    if (result == GBP_OK) {
        length = gbp::GetLe32(answer, 0);
        crc = gbp::GetLe32(answer, 4);
    }
    return result;
}

std::int32_t Init(std::uint8_t port) {
    CloseLink();
    if (port < 1 || port > 6) {
        return GBP_ERROR_PORT;
    }
    std::unique_ptr<gbp::SerialLine> line = gbp::SerialLine::open(PortPath(port));
    if (!line) {
        return GBP_ERROR_PORT;
    }
    auto session = std::make_unique<Session>(std::move(line));
    std::vector<std::uint8_t> answer;
    const std::int32_t result = session->request(
        gbp::kHello, {std::begin(gbp::kHelloMagic), std::end(gbp::kHelloMagic)},
        gbp::kAnswerTimeout, [](std::span<const std::uint8_t> body) { return body.size() == 3; },
        answer);
    if (result != GBP_OK) {
        return result;
    }
    const std::size_t maxPayload = gbp::GetLe16(answer, 1);
    if (answer[0] != gbp::kProtocolVersion || maxPayload < gbp::kMinNegotiatedPayload ||
        maxPayload > gbp::kMaxPayload) {
        return GBP_ERROR_DEVICE;
    }
    session->setMaxPayload(maxPayload);
    g_session = std::move(session);
    return GBP_OK;
}

std::int32_t Read(std::uint8_t section, std::uint8_t entry, std::uint8_t* data,
                  std::uint32_t capacity) {
    if (!g_session) {
        return GBP_ERROR_PORT;
    }
    Session& session = *g_session;
    if (data == nullptr) {
        capacity = 0;
    } else if (capacity == 0) {
        capacity = gbp::kMaxEntryLength;
    }
    std::uint32_t length = 0;
    std::uint32_t crc = 0;
    std::int32_t result = QueryEntry(session, section, entry, length, crc);
    if (result != GBP_OK) {
        return result;
    }
    if (length > capacity) {
        return GBP_ERROR_CAPACITY;
    }
    const std::uint32_t chunk = static_cast<std::uint32_t>(session.maxPayload() - 1);
    std::uint32_t offset = 0;
    std::vector<std::uint8_t> answer;
    while (offset < length) {
        const std::uint32_t count = std::min(chunk, length - offset);
        std::vector<std::uint8_t> payload = Address(section, entry);
        gbp::PutLe32(payload, offset);
        gbp::PutLe16(payload, static_cast<std::uint16_t>(count));
        result = session.request(
            gbp::kRead, payload, gbp::kAnswerTimeout,
            [count](std::span<const std::uint8_t> body) { return body.size() <= count; }, answer);
        if (result != GBP_OK) {
            return result;
        }
        if (answer.empty()) {
            return GBP_ERROR_MISMATCH;  // the entry ended before the length INFO gave
        }
        std::memcpy(data + offset, answer.data(), answer.size());
        offset += static_cast<std::uint32_t>(answer.size());
    }
    return gbp::Crc32({data, length}) == crc ? GBP_OK : GBP_ERROR_MISMATCH;
}

std::int32_t Clear(std::uint8_t section, std::uint8_t entry) {
    if (!g_session) {
        return GBP_ERROR_PORT;
    }
    std::vector<std::uint8_t> answer;
    return g_session->request(
        gbp::kClear, Address(section, entry), gbp::kClearTimeout,
        [](std::span<const std::uint8_t> body) { return body.empty(); }, answer);
}

std::int32_t Write(std::uint8_t section, std::uint8_t entry, const std::uint8_t* data,
                   std::uint32_t length) {
    if (!g_session) {
        return GBP_ERROR_PORT;
    }
    if (data == nullptr && length > 0) {
        return GBP_ERROR_CAPACITY;
    }
    // The device would refuse with TOO_LARGE once 65,535 bytes were in; spare the line.
    if (length > gbp::kMaxEntryLength) {
        return GBP_ERROR_DEVICE;
    }
    Session& session = *g_session;
    const std::uint32_t chunk = static_cast<std::uint32_t>(session.maxPayload() - 6);
    std::vector<std::uint8_t> answer;
    for (std::uint32_t offset = 0; offset < length;) {
        const std::uint32_t count = std::min(chunk, length - offset);
        std::vector<std::uint8_t> payload = Address(section, entry);
        gbp::PutLe32(payload, offset);
        payload.insert(payload.end(), data + offset, data + offset + count);
        const std::int32_t result = session.request(
            gbp::kWrite, payload, gbp::kAnswerTimeout,
            [](std::span<const std::uint8_t> body) { return body.empty(); }, answer);
        if (result != GBP_OK) {
            return result;
        }
        offset += count;
    }
    std::uint32_t stored = 0;
    std::uint32_t crc = 0;
    const std::int32_t result = QueryEntry(session, section, entry, stored, crc);
    if (result != GBP_OK) {
        return result;
    }
    return stored == length && crc == gbp::Crc32({data, length}) ? GBP_OK : GBP_ERROR_MISMATCH;
}

}  // namespace

extern "C" {

int32_t InitGBPMode(uint8_t port) {
    try {
        std::lock_guard lock(g_mutex);
        return Init(port);
    } catch (...) {
        // The new session died in the unwinding and the old one was closed before it.
        return GBP_ERROR_PORT;
    }
}

int32_t ReadNVMFile(uint8_t section, uint8_t entry, uint8_t* data, uint32_t capacity) {
    try {
        std::lock_guard lock(g_mutex);
        return Read(section, entry, data, capacity);
    } catch (...) {
        return GBP_ERROR_NO_ANSWER;
    }
}

int32_t ClearNVMFile(uint8_t section, uint8_t entry) {
    try {
        std::lock_guard lock(g_mutex);
        return Clear(section, entry);
    } catch (...) {
        return GBP_ERROR_NO_ANSWER;
    }
}

int32_t WriteNVMFile(uint8_t section, uint8_t entry, const uint8_t* data, uint32_t length) {
    try {
        std::lock_guard lock(g_mutex);
        return Write(section, entry, data, length);
    } catch (...) {
        return GBP_ERROR_NO_ANSWER;
    }
}

int32_t EndGBPMode(void) {
    try {
        std::lock_guard lock(g_mutex);
        CloseLink();
    } catch (...) {
        // Only the lock can throw here, and then no link was touched.
    }
    return GBP_OK;
}

}  // extern "C"
