// SPDX-License-Identifier: MIT
// The one error type of Vantrel's C++ code: what went wrong as the user reads it, why in more
// words, and the system's own cause; and Result, an operation's value or its Error.
#pragma once

#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

namespace vantrel {

// Which kind of failure an Error reports, for callers that act on it (an exit status, a box's
// title); the user reads the message, never the kind.
enum class ErrorKind : std::uint8_t {
    Failed,          // anything below
    Io,              // a file step failed; cause() holds the system's error where there is one
    Picture,         // a picture file could not be read, or its content cannot be a logo
    InvalidSection,  // a logo block fails its header test, or a section cannot go to the device
    Device,          // a step of the device link failed
    Usage,           // a command line that asks for nothing the tool does
};

// A failure the user is told about. what() is the message exactly as the user reads it (a box's
// text, the command line's first line); details() says why in a sentence of its own, or is
// empty (a box's details, the command line's second line); cause() is the system's error, when
// one lies behind it.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message, ErrorKind kind = ErrorKind::Failed)
        : std::runtime_error(message), m_kind(kind) {}
    explicit Error(const char* message, ErrorKind kind = ErrorKind::Failed)
        : std::runtime_error(message), m_kind(kind) {}
    Error(ErrorKind kind, const std::string& message, std::string details,
          std::error_code cause = {})
        : std::runtime_error(message),
          m_kind(kind),
          m_details(std::move(details)),
          m_cause(cause) {}

    ErrorKind kind() const { return m_kind; }
    const std::string& details() const { return m_details; }
    std::error_code cause() const { return m_cause; }

    // The same failure with `details` as its reason.
    Error withDetails(std::string details) const {
        return Error(m_kind, what(), std::move(details), m_cause);
    }

private:
    ErrorKind m_kind;
    std::string m_details;
    std::error_code m_cause;
};

// The error box's text: the message with a full stop appended when its last character has a
// higher code than '.'; a message that ends in '.', a space or other low punctuation is kept.
std::string ErrorBoxText(std::string_view message);

// An operation's value, or the Error that stopped it. It must be looked at: dropping a Result
// drops a failure.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    // The value; only when ok().
    T& value() & { return std::get<T>(m_state); }
    const T& value() const& { return std::get<T>(m_state); }
    T&& value() && { return std::get<T>(std::move(m_state)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    // The failure; only when !ok().
    const Error& error() const { return std::get<Error>(m_state); }

    // The value, or the failure thrown: for code whose one guard reports every Error.
    T take() && {
        if (!ok()) {
            throw error();
        }
        return std::get<T>(std::move(m_state));
    }

private:
    std::variant<T, Error> m_state;
};

// The outcome of an operation that gives back nothing but success or its failure.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    // The failure; only when !ok().
    const Error& error() const { return *m_error; }
    // Throws the failure, if any.
    void take() && {
        if (m_error) {
            throw *m_error;
        }
    }

private:
    std::optional<Error> m_error;
};

// Runs `step` and hands back what it threw as its failure: an Error as it is, running out of
// memory as "Out of memory", any other exception by its text. The one place where product code
// turns exceptions into results; the front ends' guards go through it.
template <typename Step>
Result<void> Attempt(Step&& step) {
    try {
        step();
        return {};
    } catch (const Error& error) {
        return error;
    } catch (const std::bad_alloc&) {
        return Error("Out of memory");
    } catch (const std::exception& error) {
        return Error(error.what());
    }
}

}  // namespace vantrel
