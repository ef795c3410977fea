// SPDX-License-Identifier: MIT
// Windows COM ports for the serial line: CreateFileW on "\\.\COMn", the DCB for 115,200 baud
// 8N1, and COMMTIMEOUTS set before each read and write so that every call ends by its deadline.
#include <windows.h>

#include <algorithm>
#include <thread>

#include "SerialLine.h"

namespace gbp {

struct SerialLine::Saved {
    DCB state;
    COMMTIMEOUTS timeouts;
};

namespace {

// Milliseconds to the deadline, at least 1 while any time is left (a 0 in COMMTIMEOUTS means
// "no time-out" for writes) and below MAXDWORD (which means "return at once" for reads).
DWORD RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<DWORD>(std::min<long long>(left, MAXDWORD - 1));
}

std::wstring Wide(const std::string& text) {
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0) {
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            size);
    }
    return wide;
}

int LastError() {
    return static_cast<int>(GetLastError());
}

}  // namespace

SerialLine::SerialLine(Handle handle) : m_handle(handle) {}

std::unique_ptr<SerialLine> SerialLine::open(const std::string& path, OpenFailure& failure) {
    const std::wstring name = Wide(path);
    if (name.empty() || name.find(L'\0') != std::wstring::npos) {
        failure = {OpenFailure::Step::Open, ERROR_INVALID_NAME};
        return nullptr;
    }
    // No sharing: Windows gives a COM port to one opener at a time, and refuses the next with
    // ERROR_ACCESS_DENIED.
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        failure = {error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION
                       ? OpenFailure::Step::Busy
                       : OpenFailure::Step::Open,
                   static_cast<int>(error)};
        return nullptr;
    }
    std::unique_ptr<SerialLine> line(new SerialLine(handle));
    Saved saved{};
    saved.state.DCBlength = sizeof(DCB);
    if (GetFileType(handle) != FILE_TYPE_CHAR || !GetCommState(handle, &saved.state) ||
        !GetCommTimeouts(handle, &saved.timeouts)) {
        failure = {OpenFailure::Step::NotATerminal, LastError()};
        return nullptr;
    }
    line->m_saved = std::make_unique<Saved>(saved);
    DCB dcb = saved.state;
    dcb.BaudRate = CBR_115200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    // Otherwise a framing error stops every read and write until ClearCommError.
    dcb.fAbortOnError = FALSE;
    if (!SetCommState(handle, &dcb)) {
        failure = {OpenFailure::Step::Setup, LastError()};
        return nullptr;
    }
    PurgeComm(handle, PURGE_RXCLEAR | PURGE_RXABORT);
    return line;
}

SerialLine::~SerialLine() {
    if (m_saved) {
        SetCommState(m_handle, &m_saved->state);
        SetCommTimeouts(m_handle, &m_saved->timeouts);
    }
    CloseHandle(m_handle);
}

bool SerialLine::write(std::span<const std::uint8_t> bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        const DWORD left = RemainingMs(deadline);
        if (left == 0) {
            return false;
        }
        COMMTIMEOUTS timeouts{};
        timeouts.ReadIntervalTimeout = MAXDWORD;
        timeouts.WriteTotalTimeoutConstant = left;
        DWORD sent = 0;
        const DWORD count = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        if (!SetCommTimeouts(m_handle, &timeouts) ||
            !WriteFile(m_handle, bytes.data(), count, &sent, nullptr)) {
            m_failure = LastError();
            return false;
        }
        bytes = bytes.subspan(sent);
        if (sent < count) {
            return false;  // the write time-out passed with the line still blocked
        }
    }
    return true;
}

std::size_t SerialLine::read(std::span<std::uint8_t> buffer, Clock::time_point deadline) {
    for (;;) {
        const DWORD left = RemainingMs(deadline);
        if (left == 0) {
            return 0;
        }
        // MAXDWORD, MAXDWORD and a constant: ReadFile returns as soon as one byte is in, with
        // all that are in, or after the constant with none.
        COMMTIMEOUTS timeouts{};
        timeouts.ReadIntervalTimeout = MAXDWORD;
        timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
        timeouts.ReadTotalTimeoutConstant = left;
        DWORD got = 0;
        const DWORD count = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1u << 20));
        if (!SetCommTimeouts(m_handle, &timeouts) ||
            !ReadFile(m_handle, buffer.data(), count, &got, nullptr)) {
            m_failure = LastError();
            // As on POSIX: a failed line reads as silence until the deadline, so that the
            // caller's time-outs and resends run as they would on a dead cable.
            std::this_thread::sleep_until(deadline);
            return 0;
        }
        if (got > 0) {
            return got;
        }
    }
}

void SerialLine::drain() {
    FlushFileBuffers(m_handle);
}

}  // namespace gbp
