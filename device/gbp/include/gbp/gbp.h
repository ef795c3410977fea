/* SPDX-License-Identifier: MIT */
/* The device library: GBP mode on a serial port and the NVM entries of the device behind it.
 * A C interface over the GBP serial protocol, version 1. */
#ifndef GBP_GBP_H
#define GBP_GBP_H

#include <stdint.h>

#if defined(_WIN32)
#if defined(GBP_BUILDING_LIBRARY)
#define GBP_API __declspec(dllexport)
#elif defined(GBP_STATIC)
/* Linked with the functions themselves (a static build or a test double), not through a DLL. */
#define GBP_API
#else
#define GBP_API __declspec(dllimport)
#endif
#else
#define GBP_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Results of every function: 0 for success, otherwise one of these codes. */
enum gbp_result {
    GBP_OK = 0,
    /* The port cannot be mapped, opened or set up, or no link is open. */
    GBP_ERROR_PORT = 1,
    /* No valid answer came from the device, even after three resends. */
    GBP_ERROR_NO_ANSWER = 2,
    /* The device answered with a status other than OK (or, for HELLO, another version). */
    GBP_ERROR_DEVICE = 3,
    /* The data read or written does not match the length or CRC-32 the device reports. */
    GBP_ERROR_MISMATCH = 4,
    /* The entry is longer than the caller's buffer. */
    GBP_ERROR_CAPACITY = 5
};

/* Opens GBP mode on COM1 to COM6 (port 1 to 6). The port's device path is the value of the
 * environment variable GBP_COMn when it is set and not empty, else the line COMn=PATH of the
 * user's port file $XDG_CONFIG_HOME/gbp/ports.conf (default ~/.config/gbp/ports.conf; lines it
 * ignores are reported on stderr), else /dev/ttyS0 to /dev/ttyS5.
 * Takes exclusive use of the port (TIOCEXCL and an advisory flock) until EndGBPMode, sets the
 * line to 115,200 baud 8N1 raw, drops waiting input and greets the device; the port's own
 * settings are restored when the link closes.
 * A link still open from an earlier InitGBPMode is closed first: only one link is open at a time.
 * Returns GBP_OK, GBP_ERROR_PORT (bad port number, path missing, not permitted, in use, not a
 * serial line), GBP_ERROR_NO_ANSWER or GBP_ERROR_DEVICE (the device refused or speaks another
 * version); on any failure the port is closed again and GBPLastErrorText() says why.
 * A port that cannot be opened fails at once; blocks for up to 4 s when the device does not
 * answer. */
GBP_API int32_t InitGBPMode(uint8_t port);

/* As InitGBPMode, on the serial device at `path` (e.g. "/dev/ttyUSB0") instead of a COMn port.
 * A NULL or empty path fails with GBP_ERROR_PORT. */
GBP_API int32_t InitGBPModeOnDevice(const char* path);

/* Reads NVM entry `entry` of section `section` into `data`, whose size in bytes is `capacity`;
 * a capacity of 0 stands for 65,535. An entry longer than the capacity fails with
 * GBP_ERROR_CAPACITY before any of it is read; a NULL `data` holds nothing, so only an empty
 * entry can be read into it. No byte past the entry's length or the capacity is ever written;
 * on failure the bytes within it may hold part of the entry.
 * Returns GBP_OK, GBP_ERROR_PORT (no link open), GBP_ERROR_NO_ANSWER, GBP_ERROR_DEVICE (e.g.
 * no such entry), GBP_ERROR_MISMATCH (the bytes read do not match the device's length and
 * CRC-32) or GBP_ERROR_CAPACITY.
 * A READ answer with fewer bytes than asked while the entry has more fails with
 * GBP_ERROR_MISMATCH at once.
 * Blocks while the entry travels (about 0.4 s for 4,422 bytes at 115,200 baud), and for up to
 * 4 s per request the device does not answer; the whole read fails with GBP_ERROR_NO_ANSWER
 * once it passes its time budget (four times the line time of its bytes, 150 ms a request, and
 * 4 s; about 53 s for 65,535 bytes). */
GBP_API int32_t ReadNVMFile(uint8_t section, uint8_t entry, uint8_t* data, uint32_t capacity);

/* Stores in `*length` how many bytes NVM entry `entry` of section `section` holds (0 to 65,535),
 * as the device reports it; nothing of the entry is read. A caller that must keep the entry
 * byte for byte reads it with ReadNVMFile and exactly this capacity. `*length` is 0 on failure.
 * Returns GBP_OK, GBP_ERROR_PORT (no link open), GBP_ERROR_NO_ANSWER, GBP_ERROR_DEVICE (e.g. no
 * such entry) or GBP_ERROR_CAPACITY (a NULL `length`).
 * Blocks for one request: up to 4 s per resend when the device does not answer. */
GBP_API int32_t GetNVMFileLength(uint8_t section, uint8_t entry, uint32_t* length);

/* Erases the entry: it is empty afterwards.
 * Returns GBP_OK, GBP_ERROR_PORT (no link open), GBP_ERROR_NO_ANSWER or GBP_ERROR_DEVICE.
 * Blocks for up to 16 s when the device does not answer (it may take 2 s to erase). */
GBP_API int32_t ClearNVMFile(uint8_t section, uint8_t entry);

/* Appends `length` bytes from `data` to the entry, which is normally empty after ClearNVMFile,
 * then checks that the entry now holds exactly those bytes (its length equals `length` and its
 * CRC-32 matches). A length of 0 writes nothing and only checks that the entry is empty. A NULL
 * `data` with a nonzero length fails with GBP_ERROR_CAPACITY before anything is sent.
 * Returns GBP_OK, GBP_ERROR_PORT (no link open), GBP_ERROR_NO_ANSWER, GBP_ERROR_DEVICE (the
 * device could not store the data, the entry would pass 65,535 bytes or is not empty),
 * GBP_ERROR_MISMATCH or GBP_ERROR_CAPACITY.
 * Blocks while the data travels, and for up to 4 s per request the device does not answer, within
 * a time budget as ReadNVMFile's. */
GBP_API int32_t WriteNVMFile(uint8_t section, uint8_t entry, const uint8_t* data, uint32_t length);

/* Leaves GBP mode: sends BYE once, without waiting for its answer, and closes the port.
 * Safe to call when no link is open. Always returns GBP_OK.
 * Blocks only until BYE has left (at most 1 s when the line is stuck). */
GBP_API int32_t EndGBPMode(void);

/* The steps of a transfer that a progress handler hears of. */
enum gbp_step {
    GBP_STEP_READ = 1,  /* ReadNVMFile: `total` is the entry's length in bytes */
    GBP_STEP_ERASE = 2, /* ClearNVMFile: one request, `total` 1 */
    GBP_STEP_WRITE = 3, /* WriteNVMFile sending the data: `total` is the length in bytes */
    GBP_STEP_VERIFY = 4 /* WriteNVMFile checking the entry's length and CRC-32: `total` 1 */
};

/* A progress handler: `done` of `total` units of `step` have been moved or answered. */
typedef void (*gbp_progress_handler)(void* context, int32_t step, uint32_t done, uint32_t total);

/* Sets the function that hears of the progress of every later ReadNVMFile, ClearNVMFile and
 * WriteNVMFile, with `context` as its first argument; a NULL handler stops the reports. Each
 * step is reported once as it starts (done 0) and again whenever the device has answered a
 * request of it, up to done == total when the step succeeds; a failing step stops short. The
 * handler runs on the thread of the call, inside it: it must return quickly and must not call
 * this library. The setting is the process's, for every thread. Never blocks on a running
 * transfer. */
GBP_API void GBPSetProgressHandler(gbp_progress_handler handler, void* context);

/* Why the calling thread's view of the last call failed, as one line of UTF-8 text naming the
 * port, its device, the step and the reason, e.g. "COM4 is /dev/ttyUSB0: Permission denied; add
 * your user to the dialout group (then log in again)"; an empty text after a success. Every
 * other function of this library resets it when it starts. The text is owned by the library
 * and stays valid until this thread calls GBPLastErrorText again. Never blocks on a running
 * transfer. */
GBP_API const char* GBPLastErrorText(void);

#ifdef __cplusplus
}
#endif

#endif /* GBP_GBP_H */
