// SPDX-License-Identifier: MIT
// The C functions of the device library on top of one GBP session. No exception leaves them:
// each ends in a result code, and the cause of a failure is kept for GBPLastErrorText().
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "Causes.h"
#include "PortMap.h"
#include "Protocol.h"
#include "Session.h"
#include "gbp/gbp.h"

namespace {

using gbp::Clock;
using gbp::Session;

std::mutex g_mutex;                  // held by each call for its whole run
std::unique_ptr<Session> g_session;  // the one open link
gbp::PortLabel g_port;               // the port of g_session, for messages

// Apart from g_mutex, so that the text can be fetched while another thread's call runs.
std::mutex g_errorMutex;
std::string g_lastError;

void SetLastError(std::string text) {
    std::lock_guard lock(g_errorMutex);
    g_lastError = std::move(text);
}

// Apart from g_mutex too, so that a handler can be changed while a transfer runs.
std::mutex g_progressMutex;
gbp_progress_handler g_progressHandler = nullptr;
void* g_progressContext = nullptr;

void ReportProgress(std::int32_t step, std::uint32_t done, std::uint32_t total) {
    gbp_progress_handler handler = nullptr;
    void* context = nullptr;
    {
        std::lock_guard lock(g_progressMutex);
        handler = g_progressHandler;
        context = g_progressContext;
    }
    if (handler != nullptr) {
        handler(context, step, done, total);
    }
}

// Every request and its answer on the wire: SLIP ENDs, header, CRC, status and the fixed
// arguments (at most 8 bytes), each byte possibly escaped to two.
constexpr std::size_t kFrameOverhead = 2 * (2 + 2 * (gbp::kHeaderSize + gbp::kCrcSize + 1 + 8));
// What a host and an adapter may add to each exchange besides the line time (USB adapters
// gather bytes for up to 16 ms each way).
constexpr auto kTurnaround = std::chrono::milliseconds(150);
// A whole transfer may take this many times its bytes' line time, plus the turnarounds, plus
// one request's full resend budget.
constexpr int kLineTimeFactor = 4;

// The overall limit of a transfer of `requests` requests carrying `bytes` bytes of data: a
// device that answers each request just inside its timeout must not hold the caller for hours.
std::chrono::milliseconds TransferBudget(std::size_t requests, std::size_t bytes) {
    const std::size_t wire = requests * kFrameOverhead + 2 * bytes;
    const auto lineTime = std::chrono::milliseconds(wire * 10 * 1000 / 115200 + 1);
    return kLineTimeFactor * lineTime + static_cast<long>(requests) * kTurnaround +
           (gbp::kResends + 1) * gbp::kAnswerTimeout;
}

std::string Seconds(std::chrono::milliseconds time) {
    return std::to_string(std::chrono::ceil<std::chrono::seconds>(time).count()) + " s";
}

std::string EntryName(std::uint8_t section, std::uint8_t entry) {
    return "entry " + std::to_string(section) + "/" + std::to_string(entry);
}

std::vector<std::uint8_t> Address(std::uint8_t section, std::uint8_t entry) {
    return {section, entry};
}

// "COM4 is /dev/ttyUSB0: reading entry 1/3: no answer to READ in 4 tries of 1 s", with the
// port's own complaint when it made one.
std::string StepFailure(const std::string& step, const std::string& cause, int lineFailure) {
    std::string text = g_port.subject() + ": " + step + ": " + cause;
    if (lineFailure != 0) {
        text += "; the port reports: ";
        text += gbp::LineErrorText(lineFailure);
    }
    return text;
}

std::int32_t SessionFailure(std::int32_t result, const std::string& step,
                            std::chrono::milliseconds budget = {}) {
    if (g_session->overBudget()) {
        SetLastError(StepFailure(step, "not done within its time budget of " + Seconds(budget),
                                 g_session->lineFailure()));
    } else {
        SetLastError(StepFailure(step, g_session->cause(), g_session->lineFailure()));
    }
    return result;
}

std::int32_t NoLink() {
    SetLastError("no GBP link is open: InitGBPMode has not succeeded");
    return GBP_ERROR_PORT;
}

void CloseLink() {
    if (g_session) {
        try {
            g_session->notify(gbp::kBye, {});
        } catch (const std::exception&) {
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
            return body.size() == 8 && gbp::ReadLe32(body, 0) <= gbp::kMaxEntryLength;
        },
        answer);
    if (result == GBP_OK) {
        length = gbp::ReadLe32(answer, 0);
        crc = gbp::ReadLe32(answer, 4);
    }
    return result;
}

std::int32_t Open(gbp::PortLabel port) {
    gbp::OpenFailure failure;
    std::unique_ptr<gbp::SerialLine> line = gbp::SerialLine::open(port.device, failure);
    if (!line) {
        SetLastError(gbp::OpenFailureText(port, failure));
        return GBP_ERROR_PORT;
    }
    auto session = std::make_unique<Session>(std::move(line));
    std::vector<std::uint8_t> answer;
    const std::int32_t result = session->request(
        gbp::kHello, {std::begin(gbp::kHelloMagic), std::end(gbp::kHelloMagic)},
        gbp::kAnswerTimeout, [](std::span<const std::uint8_t> body) { return body.size() == 3; },
        answer);
    std::string cause;
    if (result == GBP_ERROR_NO_ANSWER) {
        cause = "no device answered within " + Seconds((gbp::kResends + 1) * gbp::kAnswerTimeout);
    } else if (result != GBP_OK) {
        cause = session->cause() + ", so GBP mode did not open";
    } else if (answer[0] != gbp::kProtocolVersion) {
        cause = "the device speaks GBP version " + std::to_string(answer[0]) + ", not " +
                std::to_string(gbp::kProtocolVersion);
    } else if (const std::size_t maxPayload = gbp::ReadLe16(answer, 1);
               maxPayload < gbp::kMinNegotiatedPayload || maxPayload > gbp::kMaxPayload) {
        cause = "the device announced a largest payload of " + std::to_string(maxPayload) +
                " bytes, outside 64 to 4,096";
    } else {
        session->setMaxPayload(maxPayload);
        g_session = std::move(session);
        g_port = std::move(port);
        return GBP_OK;
    }
    std::string text = port.subject() + ": " + cause;
    if (const int lineFailure = session->lineFailure(); lineFailure != 0) {
        text += "; the port reports: " + gbp::LineErrorText(lineFailure);
    }
    SetLastError(std::move(text));
    return result == GBP_OK ? GBP_ERROR_DEVICE : result;
}

std::int32_t Init(std::uint8_t port) {
    CloseLink();
    if (port < gbp::ports::kFirstPort || port > gbp::ports::kLastPort) {
        SetLastError("there is no COM" + std::to_string(port) + "; ports are COM1 to COM6");
        return GBP_ERROR_PORT;
    }
    std::vector<std::string> warnings;
    gbp::ports::Mapping mapping =
        gbp::ports::MapPort(port, gbp::ports::DefaultPortFilePath(), &warnings);
    for (const std::string& warning : warnings) {
        std::fprintf(stderr, "gbp: %s\n", warning.c_str());
    }
    return Open({gbp::ports::PortName(port), std::move(mapping.device)});
}

std::int32_t InitOnDevice(const char* path) {
    CloseLink();
    if (path == nullptr || path[0] == '\0') {
        SetLastError("no device path was given");
        return GBP_ERROR_PORT;
    }
    return Open({{}, path});
}

std::int32_t Read(std::uint8_t section, std::uint8_t entry, std::uint8_t* data,
                  std::uint32_t capacity) {
    if (!g_session) {
        return NoLink();
    }
    Session& session = *g_session;
    const std::string step = "reading " + EntryName(section, entry);
    if (data == nullptr) {
        capacity = 0;
    } else if (capacity == 0) {
        capacity = gbp::kMaxEntryLength;
    }
    std::uint32_t length = 0;
    std::uint32_t crc = 0;
    std::int32_t result = QueryEntry(session, section, entry, length, crc);
    if (result != GBP_OK) {
        return SessionFailure(result, step);
    }
    if (length > capacity) {
        SetLastError(StepFailure(step,
                                 "it holds " + std::to_string(length) + " bytes, more than the " +
                                     std::to_string(capacity) + " there is room for",
                                 0));
        return GBP_ERROR_CAPACITY;
    }
    const std::uint32_t chunk = static_cast<std::uint32_t>(session.maxPayload() - 1);
    const auto budget = TransferBudget((length + chunk - 1) / chunk, length);
    session.setBudget(Clock::now() + budget);
    std::uint32_t offset = 0;
    std::vector<std::uint8_t> answer;
    ReportProgress(GBP_STEP_READ, 0, length);
    while (offset < length) {
        const std::uint32_t count = std::min(chunk, length - offset);
        std::vector<std::uint8_t> payload = Address(section, entry);
        gbp::AppendLe32(payload, offset);
        gbp::AppendLe16(payload, static_cast<std::uint16_t>(count));
        result = session.request(
            gbp::kRead, payload, gbp::kAnswerTimeout,
            [count](std::span<const std::uint8_t> body) { return body.size() <= count; }, answer);
        if (result != GBP_OK) {
            session.setBudget(std::nullopt);
            return SessionFailure(result, step, budget);
        }
        // The device sends fewer bytes only where the entry ends; INFO said it ends later.
        if (answer.size() != count) {
            session.setBudget(std::nullopt);
            SetLastError(StepFailure(step,
                                     "READ at offset " + std::to_string(offset) + " brought " +
                                         std::to_string(answer.size()) + " of the " +
                                         std::to_string(count) + " bytes asked for",
                                     0));
            return GBP_ERROR_MISMATCH;
        }
        std::memcpy(data + offset, answer.data(), answer.size());
        offset += count;
        ReportProgress(GBP_STEP_READ, offset, length);
    }
    session.setBudget(std::nullopt);
    if (gbp::Crc32({data, length}) != crc) {
        SetLastError(StepFailure(step, "the bytes read do not match the entry's CRC-32", 0));
        return GBP_ERROR_MISMATCH;
    }
    return GBP_OK;
}

std::int32_t Length(std::uint8_t section, std::uint8_t entry, std::uint32_t* length) {
    if (length == nullptr) {
        SetLastError("no place for the entry's length was given");
        return GBP_ERROR_CAPACITY;
    }
    *length = 0;
    if (!g_session) {
        return NoLink();
    }
    std::uint32_t found = 0;
    std::uint32_t crc = 0;
    const std::int32_t result = QueryEntry(*g_session, section, entry, found, crc);
    if (result != GBP_OK) {
        return SessionFailure(result, "asking the length of " + EntryName(section, entry));
    }
    *length = found;
    return GBP_OK;
}

std::int32_t Clear(std::uint8_t section, std::uint8_t entry) {
    if (!g_session) {
        return NoLink();
    }
    std::vector<std::uint8_t> answer;
    ReportProgress(GBP_STEP_ERASE, 0, 1);
    const std::int32_t result = g_session->request(
        gbp::kClear, Address(section, entry), gbp::kClearTimeout,
        [](std::span<const std::uint8_t> body) { return body.empty(); }, answer);
    if (result != GBP_OK) {
        return SessionFailure(result, "erasing " + EntryName(section, entry));
    }
    ReportProgress(GBP_STEP_ERASE, 1, 1);
    return GBP_OK;
}

std::int32_t Write(std::uint8_t section, std::uint8_t entry, const std::uint8_t* data,
                   std::uint32_t length) {
    if (!g_session) {
        return NoLink();
    }
    const std::string step = "writing " + EntryName(section, entry);
    if (data == nullptr && length > 0) {
        SetLastError(
            StepFailure(step, "no data given for " + std::to_string(length) + " bytes", 0));
        return GBP_ERROR_CAPACITY;
    }
    // The device would refuse with TOO_LARGE once 65,535 bytes were in; spare the line.
    if (length > gbp::kMaxEntryLength) {
        SetLastError(StepFailure(
            step, std::to_string(length) + " bytes do not fit an entry (at most 65,535)", 0));
        return GBP_ERROR_DEVICE;
    }
    Session& session = *g_session;
    const std::uint32_t chunk = static_cast<std::uint32_t>(session.maxPayload() - 6);
    const auto budget = TransferBudget((length + chunk - 1) / chunk + 1, length);
    session.setBudget(Clock::now() + budget);
    std::vector<std::uint8_t> answer;
    ReportProgress(GBP_STEP_WRITE, 0, length);
    for (std::uint32_t offset = 0; offset < length;) {
        const std::uint32_t count = std::min(chunk, length - offset);
        std::vector<std::uint8_t> payload = Address(section, entry);
        gbp::AppendLe32(payload, offset);
        payload.insert(payload.end(), data + offset, data + offset + count);
        const std::int32_t result = session.request(
            gbp::kWrite, payload, gbp::kAnswerTimeout,
            [](std::span<const std::uint8_t> body) { return body.empty(); }, answer);
        if (result != GBP_OK) {
            session.setBudget(std::nullopt);
            return SessionFailure(result, step, budget);
        }
        offset += count;
        ReportProgress(GBP_STEP_WRITE, offset, length);
    }
    ReportProgress(GBP_STEP_VERIFY, 0, 1);
    std::uint32_t stored = 0;
    std::uint32_t crc = 0;
    const std::int32_t result = QueryEntry(session, section, entry, stored, crc);
    session.setBudget(std::nullopt);
    if (result != GBP_OK) {
        return SessionFailure(result, step, budget);
    }
    if (stored != length) {
        SetLastError(StepFailure(step,
                                 "afterwards the entry holds " + std::to_string(stored) +
                                     " bytes, not " + std::to_string(length),
                                 0));
        return GBP_ERROR_MISMATCH;
    }
    if (crc != gbp::Crc32({data, length})) {
        SetLastError(
            StepFailure(step, "afterwards the entry's CRC-32 does not match the bytes sent", 0));
        return GBP_ERROR_MISMATCH;
    }
    ReportProgress(GBP_STEP_VERIFY, 1, 1);
    return GBP_OK;
}

// Runs one call under the link's lock with a fresh cause; an exception (only memory running
// out can throw here) becomes `onException`.
template <typename Call>
std::int32_t Guarded(std::int32_t onException, Call&& call) {
    try {
        SetLastError({});
        std::lock_guard lock(g_mutex);
        return call();
    } catch (const std::exception&) {
        try {
            SetLastError("the device library ran out of memory");
        } catch (const std::exception&) {
        }
        return onException;
    }
}

}  // namespace

extern "C" {

int32_t InitGBPMode(uint8_t port) {
    // The new session died in the unwinding and the old one was closed before it.
    return Guarded(GBP_ERROR_PORT, [&] { return Init(port); });
}

int32_t InitGBPModeOnDevice(const char* path) {
    return Guarded(GBP_ERROR_PORT, [&] { return InitOnDevice(path); });
}

int32_t ReadNVMFile(uint8_t section, uint8_t entry, uint8_t* data, uint32_t capacity) {
    return Guarded(GBP_ERROR_NO_ANSWER, [&] { return Read(section, entry, data, capacity); });
}

int32_t GetNVMFileLength(uint8_t section, uint8_t entry, uint32_t* length) {
    return Guarded(GBP_ERROR_NO_ANSWER, [&] { return Length(section, entry, length); });
}

int32_t ClearNVMFile(uint8_t section, uint8_t entry) {
    return Guarded(GBP_ERROR_NO_ANSWER, [&] { return Clear(section, entry); });
}

int32_t WriteNVMFile(uint8_t section, uint8_t entry, const uint8_t* data, uint32_t length) {
    return Guarded(GBP_ERROR_NO_ANSWER, [&] { return Write(section, entry, data, length); });
}

int32_t EndGBPMode(void) {
    Guarded(GBP_OK, [] {
        CloseLink();
        return GBP_OK;
    });
    return GBP_OK;
}

void GBPSetProgressHandler(gbp_progress_handler handler, void* context) {
    try {
        std::lock_guard lock(g_progressMutex);
        g_progressHandler = handler;
        g_progressContext = context;
    } catch (const std::system_error&) {
        // Locking fails only when the system is out of resources; the setting stays as it was.
    }
}

const char* GBPLastErrorText(void) {
    // A copy per thread: the text stays valid while other threads' calls change the cause.
    thread_local std::string copy;
    try {
        std::lock_guard lock(g_errorMutex);
        copy = g_lastError;
    } catch (const std::exception&) {
        copy.clear();
    }
    return copy.c_str();
}

}  // extern "C"
