// SPDX-License-Identifier: MIT
// The C++ object behind a window: passed as CreateWindowExW's last argument and kept in the
// window's user data, so that the window procedure finds it for every message.
#pragma once

#include <windows.h>

namespace vantrel::win32 {

// The `T` that window procedure's `window` belongs to: on WM_NCCREATE the object given at
// creation, which learns its window through `handle`; afterwards the one kept. Null for messages
// before WM_NCCREATE and for a window that is not the object's own.
template <typename T>
T* WindowObject(HWND window, UINT message, LPARAM lParam, HWND T::*handle) {
    if (message == WM_NCCREATE) {
        auto* object =
            static_cast<T*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        object->*handle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    }
    auto* object = reinterpret_cast<T*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return object != nullptr && object->*handle == window ? object : nullptr;
}

}  // namespace vantrel::win32
