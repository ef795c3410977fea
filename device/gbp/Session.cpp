// SPDX-License-Identifier: MIT
// The host side of one GBP exchange: sequence numbers, timeouts, resends and answer checks.
#include "Session.h"

#include "gbp/gbp.h"

namespace gbp {

// Unknown commands get a phrase that still reads well inside messages such as "no answer to ...".
const char* CommandName(std::uint8_t command) {
    switch (command) {
        case kHello:
            return "HELLO";
        case kInfo:
            return "INFO";
        case kRead:
            return "READ";
        case kClear:
            return "CLEAR";
        case kWrite:
            return "WRITE";
        case kBye:
            return "BYE";
        default:
            return "an unknown command";
    }
}

// There is no case for kOk because only refusals are named; 0xFF falls to the default.
const char* StatusName(std::uint8_t status) {
    switch (status) {
        case kUnknownCommand:
            return "UNKNOWN_COMMAND";
        case kBadArgument:
            return "BAD_ARGUMENT";
        case kNoEntry:
            return "NO_ENTRY";
        case kWriteFailed:
            return "WRITE_FAILED";
        case kNotInGbpMode:
            return "NOT_IN_GBP_MODE";
        case kTooLarge:
            return "TOO_LARGE";
        default:
            return "an unknown status";
    }
}

std::vector<std::uint8_t> Session::frameFor(Command command,
                                            const std::vector<std::uint8_t>& payload) {
    // Incremented before encoding, wrapping from 255 to 0, so m_sequence then holds the number
    // awaitAnswer must match.
    m_sequence = static_cast<std::uint8_t>(m_sequence + 1);
    return SlipEncode(EncodePacket({kRequest, command, m_sequence, payload}));
}

// Returns GBP_OK with the answer's body minus its status byte, GBP_ERROR_DEVICE with the whole
// refused payload, or GBP_ERROR_NO_ANSWER; m_cause and m_overBudget describe the failure.
std::int32_t Session::request(Command command, const std::vector<std::uint8_t>& payload,
                              std::chrono::milliseconds timeout, const Shape& shape,
                              std::vector<std::uint8_t>& answer) {
    m_cause.clear();
    m_overBudget = false;
    // Built once, so every resend carries the same sequence number and a late answer to an earlier
    // try still matches.
    const std::vector<std::uint8_t> frame = frameFor(command, payload);
    for (int attempt = 0; attempt <= kResends; ++attempt) {
        auto deadline = Clock::now() + timeout;
        // Each attempt gets the full timeout unless the budget ends sooner.
        if (m_budgetEnd && deadline > *m_budgetEnd) {
            deadline = *m_budgetEnd;
        }
        if (deadline <= Clock::now()) {
            m_overBudget = true;
            m_cause = std::string("ran out of time before ") + CommandName(command);
            return GBP_ERROR_NO_ANSWER;
        }
        // A write that fails still waits out the attempt: a line that is briefly blocked must
        // not use up the resends at once.
        m_line->write(frame, deadline);
        switch (awaitAnswer(command, m_sequence, deadline, shape, answer)) {
            case Wait::Answered:
                return GBP_OK;
            case Wait::Refused:
                m_cause = std::string("the device answered ") + CommandName(command) + " with " +
                          (answer.empty() ? StatusName(0xFF) : StatusName(answer[0]));
                return GBP_ERROR_DEVICE;
            case Wait::TimedOut:
                // Once the budget is spent, the remaining resends are skipped; otherwise the loop
                // sends the same frame again.
                if (m_budgetEnd && Clock::now() >= *m_budgetEnd) {
                    m_overBudget = true;
                    m_cause = std::string("ran out of time waiting for the answer to ") +
                              CommandName(command);
                    return GBP_ERROR_NO_ANSWER;
                }
                break;
        }
    }
    m_cause = std::string("no answer to ") + CommandName(command) + " in " +
              std::to_string(kResends + 1) + " tries of " +
              std::to_string(std::chrono::ceil<std::chrono::seconds>(timeout).count()) + " s";
    return GBP_ERROR_NO_ANSWER;
}

void Session::notify(Command command, const std::vector<std::uint8_t>& payload) {
    const std::vector<std::uint8_t> frame = frameFor(command, payload);
    // No answer is awaited, but the notice still uses up a sequence number; drain then waits until
    // the bytes have left.
    m_line->write(frame, Clock::now() + kAnswerTimeout);
    m_line->drain();
}

Session::Wait Session::awaitAnswer(std::uint8_t command, std::uint8_t sequence,
                                   Clock::time_point deadline, const Shape& shape,
                                   std::vector<std::uint8_t>& answer) {
    for (;;) {
        // Bytes left over from an earlier read, and the decoder's partial frame, carry over
        // between calls, so an answer that arrived together with a previous one is not lost.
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
            // The first payload byte is the status; the rest is the body.
            const std::span<const std::uint8_t> body = std::span(packet->payload).subspan(1);
            if (packet->payload[0] != kOk) {
                // The status first: the caller names it in its message.
                answer.assign(packet->payload.begin(), packet->payload.end());
                return Wait::Refused;
            }
            // An OK answer whose body the caller's shape rejects is ignored like noise, and
            // waiting continues.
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
        // Trimmed to what arrived, so the loop above sees only real bytes.
        m_received.resize(got);
        if (got == 0) {
            // A read of 0 means the deadline passed or the line failed; the line sleeps to the
            // deadline in the failure case too.
            return Wait::TimedOut;
        }
    }
}

}  // namespace gbp
