// SPDX-License-Identifier: MIT
// One open GBP link: the serial line, the sequence numbers, and the request/answer exchange
// with its timeouts and resends.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Protocol.h"
#include "SerialLine.h"

namespace gbp {

class Session {
public:
    explicit Session(std::unique_ptr<SerialLine> line) : m_line(std::move(line)) {}

    // Tells whether an OK answer's payload after the status byte has the shape the request
    // expects; an answer that fails it counts as no answer.
    using Shape = std::function<bool(std::span<const std::uint8_t>)>;

    // Sends the request and waits `timeout` for its answer, sending the same packet up to three
    // more times, but never past the budget's end. GBP_OK with `answer` holding the payload
    // after the status byte, GBP_ERROR_DEVICE for another status, GBP_ERROR_NO_ANSWER when none
    // came; cause() then says which.
    std::int32_t request(Command command, const std::vector<std::uint8_t>& payload,
                         std::chrono::milliseconds timeout, const Shape& shape,
                         std::vector<std::uint8_t>& answer);
    // Sends the request once and does not wait for an answer.
    void notify(Command command, const std::vector<std::uint8_t>& payload);

    // Why the last request failed, e.g. "no answer to READ in 4 tries of 1 s", or empty.
    const std::string& cause() const { return m_cause; }
    // True when the last request failed because the budget ran out.
    bool overBudget() const { return m_overBudget; }
    // A time by which a whole transfer must be done, for the requests from now on; nothing
    // lifts it.
    void setBudget(std::optional<Clock::time_point> end) { m_budgetEnd = end; }
    // The line's last system error (see SerialLine::failure()).
    int lineFailure() const { return m_line->failure(); }

    // M, the largest payload both sides take; set from HELLO's answer.
    std::size_t maxPayload() const { return m_maxPayload; }
    void setMaxPayload(std::size_t value) { m_maxPayload = value; }

private:
    enum class Wait { Answered, Refused, TimedOut };
    Wait awaitAnswer(std::uint8_t command, std::uint8_t sequence, Clock::time_point deadline,
                     const Shape& shape, std::vector<std::uint8_t>& answer);
    std::vector<std::uint8_t> frameFor(Command command, const std::vector<std::uint8_t>& payload);

    std::unique_ptr<SerialLine> m_line;
    std::uint8_t m_sequence = 0;  // the first request, HELLO, takes 1
    std::size_t m_maxPayload = kMinNegotiatedPayload;
    SlipDecoder m_decoder;
    std::vector<std::uint8_t> m_received;  // read from the line, not yet decoded
    std::size_t m_receivedAt = 0;
    std::optional<Clock::time_point> m_budgetEnd;
    std::string m_cause;
    bool m_overBudget = false;
};

// The protocol's names, for messages: "READ", "NO_ENTRY".
const char* CommandName(std::uint8_t command);
const char* StatusName(std::uint8_t status);

inline constexpr int kResends = 3;
inline constexpr std::chrono::milliseconds kAnswerTimeout{1000};
inline constexpr std::chrono::milliseconds kClearTimeout{4000};

}  // namespace gbp
