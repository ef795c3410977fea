// One open GBP link: the serial line, the sequence numbers, and the request/answer exchange
// with its timeouts and resends.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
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
    // more times. GBP_OK with `answer` holding the payload after the status byte,
    // GBP_ERROR_DEVICE for another status, GBP_ERROR_NO_ANSWER when none came.
    std::int32_t request(Command command, const std::vector<std::uint8_t>& payload,
                         std::chrono::milliseconds timeout, const Shape& shape,
                         std::vector<std::uint8_t>& answer);
    // Sends the request once and does not wait for an answer.
    void notify(Command command, const std::vector<std::uint8_t>& payload);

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
};

inline constexpr int kResends = 3;
inline constexpr std::chrono::milliseconds kAnswerTimeout{1000};
inline constexpr std::chrono::milliseconds kClearTimeout{4000};

}  // namespace gbp
