// The host side of one GBP exchange: sequence numbers, timeouts, resends and answer checks.
#include "Session.h"

#include "gbp/gbp.h"

namespace gbp {

std::vector<std::uint8_t> Session::frameFor(Command command,
                                            const std::vector<std::uint8_t>& payload) {
    m_sequence = static_cast<std::uint8_t>(m_sequence + 1);
    return SlipEncode(EncodePacket({kRequest, command, m_sequence, payload}));
}

std::int32_t Session::request(Command command, const std::vector<std::uint8_t>& payload,
                              std::chrono::milliseconds timeout, const Shape& shape,
                              std::vector<std::uint8_t>& answer) {
    const std::vector<std::uint8_t> frame = frameFor(command, payload);
    for (int attempt = 0; attempt <= kResends; ++attempt) {
        const auto deadline = Clock::now() + timeout;
        // A write that fails still waits out the attempt: a line that is briefly blocked must
        // not use up the resends at once.
        m_line->write(frame, deadline);
        switch (awaitAnswer(command, m_sequence, deadline, shape, answer)) {
            case Wait::Answered:
                return GBP_OK;
            case Wait::Refused:
                return GBP_ERROR_DEVICE;
            case Wait::TimedOut:
                break;
        }
    }
    return GBP_ERROR_NO_ANSWER;
}

void Session::notify(Command command, const std::vector<std::uint8_t>& payload) {
    const std::vector<std::uint8_t> frame = frameFor(command, payload);
    m_line->write(frame, Clock::now() + kAnswerTimeout);
    m_line->drain();
}

Session::Wait Session::awaitAnswer(std::uint8_t command, std::uint8_t sequence,
                                   Clock::time_point deadline, const Shape& shape,
                                   std::vector<std::uint8_t>& answer) {
    for (;;) {
        while (m_receivedAt < m_received.size()) {
            if (!m_decoder.push(m_received[m_receivedAt++])) {
                continue;
            }
            const std::optional<Packet> packet = ParsePacket(m_decoder.frame());
            // Late answers to earlier requests carry another sequence number and are dropped.
            if (!packet || packet->kind != kResponse || packet->command != command ||
                packet->sequence != sequence || packet->payload.empty()) {
                continue;
            }
            const std::span<const std::uint8_t> body = std::span(packet->payload).subspan(1);
            if (packet->payload[0] != kOk) {
                answer.assign(body.begin(), body.end());
                return Wait::Refused;
            }
            if (shape && !shape(body)) {
                continue;
            }
            answer.assign(body.begin(), body.end());
            return Wait::Answered;
        }
        // A line that never stops sending garbage must not hold the caller past the deadline.
        if (Clock::now() >= deadline) {
            return Wait::TimedOut;
        }
        m_received.resize(kMaxPacket * 2 + 4);
        m_receivedAt = 0;
        const std::size_t got = m_line->read(m_received, deadline);
        m_received.resize(got);
        if (got == 0) {
            return Wait::TimedOut;
        }
    }
}

}  // namespace gbp
