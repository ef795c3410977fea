#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Windows window end to end: the real vantrel.exe under Wine on Xvfb, found by its caption
and checked by pixels at the places the layout fixes; Download, Load section (through the system
dialog, the path typed), Upload and a block that fails its header test, each checked on the
screen, in the caption and on the device; the frames' double-click (the logo editor, closed by
Escape) and their "Import picture…" (a PNG through the import dialog: the path typed, the
preview checked, Invert chosen, the options kept for the next import). The captures stay in
WORK_DIR.

usage: wine-window-tests.py BIN_DIR NATIVE_EMULATOR WORK_DIR VERSION
       (WINEPREFIX names the prefix)
"""
import glob
import os
import shutil
import struct
import subprocess
import sys
import time
import zlib

TITLE = "Vantrel " + sys.argv[4] if len(sys.argv) > 4 else ""
SCREEN = (800, 600)
BACKGROUND, SHUTDOWN_GROUND, STRIP = (0, 128, 192), (0, 106, 157), (66, 193, 255)
BLACK, WHITE, DARK_GREY = (0, 0, 0), (255, 255, 255), (128, 128, 128)

# Points of the start window that only the right colours, outlines and drawing order give: the
# same as the Linux screen test's.
START_PROBES = [
    (150, 40, BACKGROUND, "window background"),
    (3, 105, BACKGROUND, "background between the halves"),
    (191, 10, STRIP, "start-up heading strip"),
    (191, 120, STRIP, "shut-down heading strip"),
    (3, 14, STRIP, "start-up heading strip beside the frame"),
    (0, 0, BACKGROUND, "rounded corner of the start-up strip"),
    (108, 140, SHUTDOWN_GROUND, "ground of the shut-down half"),
    (0, 150, BLACK, "outline of the shut-down ground"),
    (7, 50, BLACK, "left edge of the start-up frame"),
    (104, 50, BLACK, "right edge of the start-up frame"),
    (50, 7, BLACK, "top edge of the start-up frame"),
    (50, 100, BLACK, "bottom edge of the start-up frame"),
    (8, 8, WHITE, "empty start-up logo area"),
    (103, 99, WHITE, "empty start-up logo area"),
    (7, 150, BLACK, "left edge of the shut-down frame"),
    (50, 119, BLACK, "top edge of the shut-down frame, over the ground"),
    (50, 212, BLACK, "bottom edge of the shut-down frame"),
    (50, 160, WHITE, "empty shut-down logo area"),
    (190, 230, STRIP, "footer strip"),
    (100, 221, BLACK, "footer outline over the ground's bottom edge"),
    (192, 50, BLACK, "left edge of the control column"),
    (192, 5, BLACK, "control column over the heading strip"),
    (195, 5, WHITE, "control column"),
    (278, 235, WHITE, "control column, bottom right"),
    (230, 182, DARK_GREY, "etched line"),
]

# The start-up frame's middle.
STARTUP_FRAME = (56, 54)
# Button centres in the client area.
DOWNLOAD, UPLOAD, LOAD_SECTION = (237, 139), (237, 165), (237, 198)
LOAD_BMP_STARTUP = (149, 68)
COM6 = (225, 109)

failures = []


def fail(what):
    print("FAIL: " + what, file=sys.stderr)
    failures.append(what)


class Image:
    """An RGB picture read through ImageMagick as a binary PPM."""

    def __init__(self, path):
        data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                              stdout=subprocess.PIPE).stdout
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[pos + 1:]

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            return None
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])


class Session:
    def __init__(self, bin_dir, work):
        self.work = work
        self.bin_dir = bin_dir
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", "1", "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp",
             "-noreset"],
            stdout=subprocess.PIPE)
        number = self.xvfb.stdout.readline().decode().strip()
        if not number:
            raise RuntimeError("Xvfb gave no display number")
        self.env = dict(os.environ, DISPLAY=":" + number)
        self.env.setdefault("WINEDEBUG", "-all")
        self.program = None
        self.window = None
        self.shots = 0

    def start(self, exe):
        self.program = subprocess.Popen(["wine", exe], env=self.env, cwd=self.work)
        self.window = self.wait_for_window("^" + TITLE.replace(".", r"\.") + "$")
        return self.window

    def xdotool(self, *arguments, timeout=30):
        done = subprocess.run(["xdotool", *arguments], env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=timeout)
        return done.returncode, done.stdout.decode().strip()

    def wait_for_window(self, pattern, seconds=60):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            status, found = self.xdotool("search", "--onlyvisible", "--name", pattern)
            if status == 0 and found:
                return found.split()[0]
            time.sleep(0.2)
        return None

    def captions_until_title(self, seconds=60):
        """Every caption shown until the title is back after another one, in order."""
        deadline = time.monotonic() + seconds
        seen = []
        while time.monotonic() < deadline:
            name = self.caption()
            if name is not None and (not seen or seen[-1] != name):
                seen.append(name)
            if name == TITLE and any(caption != TITLE for caption in seen):
                break
        return seen

    def caption(self):
        status, name = self.xdotool("getwindowname", self.window)
        return name if status == 0 else None

    def wait_for_caption(self, wanted, seconds=60):
        deadline = time.monotonic() + seconds
        seen = []
        while time.monotonic() < deadline:
            name = self.caption()
            if name is not None and (not seen or seen[-1] != name):
                seen.append(name)
            if name == wanted:
                return seen
            time.sleep(0.05)
        return seen

    def capture(self, name):
        path = os.path.join(self.work, name)
        subprocess.run(["import", "-display", self.env["DISPLAY"], "-window", "root", path],
                       check=True)
        return Image(path)

    def click(self, origin, point):
        self.xdotool("mousemove", str(origin[0] + point[0]), str(origin[1] + point[1]))
        self.xdotool("click", "1")

    def type_into_dialog(self, title, text):
        dialog = self.wait_for_window("^" + title + "$")
        if dialog is None:
            fail("no dialog \"%s\"" % title)
            return False
        self.xdotool("windowfocus", "--sync", dialog)
        time.sleep(0.5)
        self.xdotool("type", "--delay", "20", text)
        self.xdotool("key", "Return")
        return True

    def close(self):
        """Closes the window as a person does (Alt+F4): the program ends, asking nothing."""
        if self.program is not None and self.program.poll() is None:
            if self.window is not None:
                self.xdotool("windowfocus", "--sync", self.window)
                self.xdotool("key", "--window", self.window, "alt+F4")
            try:
                if self.program.wait(20) != 0:
                    fail("the program ended with %d" % self.program.returncode)
            except subprocess.TimeoutExpired:
                fail("the program did not end when its window was closed")
                self.program.kill()
                self.program.wait()
        # Wine's own processes on the display end with the prefix's server; only then the display.
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=120)
        self.xvfb.terminate()
        self.xvfb.wait()


def find_window(screen):
    """The top-left corner of the client area: the first row in which the background at x = 150
    and x = 191 meets the control column's black left edge with white beyond (row 20)."""
    for y in range(screen.height):
        for x in range(41, screen.width - 2):
            if (screen.pixel(x, y) == BACKGROUND and screen.pixel(x + 1, y) == BLACK
                    and screen.pixel(x + 2, y) == WHITE and screen.pixel(x - 41, y) == BACKGROUND):
                return (x - 191, y - 20)
    return None


def check_probes(screen, origin, probes, when):
    for x, y, colour, what in probes:
        got = screen.pixel(origin[0] + x, origin[1] + y)
        if got != colour:
            fail("%s: %s at %d, %d is %s, not %s" % (when, what, x, y, got, colour))


def check_status_texts(seen, texts, operation):
    """The status texts are shown in their order while the operation runs, then the title.
    Only the steps that wait for the device's answers are looked for: "Closing GBP mode ..."
    gives way too soon to be caught by sampling the caption."""
    rest = iter(seen)
    if not all(text in rest for text in texts) or seen[-1:] != [TITLE]:
        fail("%s showed the captions %s, not %s then %r" % (operation, seen, texts, TITLE))


def logo_differences(screen, origin, top, bmp):
    """How many pixels of the slot whose area starts at (8, top) differ from the BMP."""
    wrong = 0
    for y in range(bmp.height):
        for x in range(bmp.width):
            if screen.pixel(origin[0] + 8 + x, origin[1] + top + y) != bmp.pixel(x, y):
                wrong += 1
    return wrong


def wait_for_logos(session, origin, name, start, shutdown, seconds=60):
    """Captures until the slots show the given pictures (slot 2 unchecked for None); the number
    of wrong pixels left."""
    deadline = time.monotonic() + seconds
    while True:
        screen = session.capture(name)
        wrong = logo_differences(screen, origin, 8, start)
        if shutdown is not None:
            wrong += logo_differences(screen, origin, 120, shutdown)
        if wrong == 0 or time.monotonic() > deadline:
            return wrong
        time.sleep(0.3)


def write_png(path, width, height):
    """An opaque 8-bit RGB PNG of diagonal grey and colour ramps, with no gamma chunk."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + bytes(v for x in range(width)
                                  for v in ((x + y) * 255 // (width + height), x * 2 % 256, y * 2))
                   for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2,
                                                                     0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def find_picture(screen, bmp):
    """The top-left corner of the first place on the screen that shows the BMP pixel for pixel;
    None when there is none."""
    row_bytes = 3 * bmp.width
    first = bmp.pixels[:row_bytes]
    for y in range(screen.height - bmp.height + 1):
        line = screen.pixels[3 * y * screen.width:3 * (y + 1) * screen.width]
        start = line.find(first)
        while start >= 0:
            if start % 3 == 0:
                x = start // 3
                if all(screen.pixels[3 * ((y + r) * screen.width + x):
                                     3 * ((y + r) * screen.width + x) + row_bytes]
                       == bmp.pixels[r * row_bytes:(r + 1) * row_bytes]
                       for r in range(1, bmp.height)):
                    return (x, y)
            start = line.find(first, start + 1)
    return None


def client_area(screen, origin):
    return [screen.pixel(origin[0] + x, origin[1] + y) for y in range(240) for x in range(281)]


def wine_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def cli(bin_dir, work, *arguments):
    done = subprocess.run(["wine", os.path.join(bin_dir, "vantrel-cli.exe"), *arguments],
                          cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if done.returncode != 0:
        raise RuntimeError("vantrel-cli %s: %s" % (" ".join(arguments), done.stdout.decode()))


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__.split("\n\n")[1])
    bin_dir, emulator, work = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    prefix = os.environ["WINEPREFIX"]
    os.environ.setdefault("WINEDEBUG", "-all")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for folder in glob.glob(os.path.join(prefix, "drive_c/users/*/AppData/Local/vantrel")):
        shutil.rmtree(folder)
    settings_pattern = os.path.join(prefix,
                                    "drive_c/users/*/AppData/Roaming/vantrel/import-picture.conf")
    for settings in glob.glob(settings_pattern):
        os.remove(settings)

    # The device: the native emulator behind the Wine port COM4, selected at start.
    link = os.path.join(prefix, "dosdevices", "com4")
    if os.path.lexists(link):
        os.remove(link)
    # COM6 leads nowhere.
    nowhere = os.path.join(prefix, "dosdevices", "com6")
    if os.path.lexists(nowhere):
        os.remove(nowhere)
    os.symlink(os.path.join(work, "no-such-device"), nowhere)
    store = os.path.join(work, "store")
    log = open(os.path.join(work, "emulator.out"), "w")
    # Every answer waits 200 ms, so that each status text stays long enough to be seen.
    device = subprocess.Popen([emulator, "--pty", "--link", link, "--store", store,
                               "--delay", "200"],
                              stdout=log, stderr=subprocess.STDOUT)
    session = None
    try:
        entry = os.path.join(store, "01-03.bin")
        for _ in range(100):
            if os.path.islink(link) and os.path.exists(entry):
                break
            time.sleep(0.05)
        with open(entry, "rb") as f:
            sample = f.read()

        # The files to load: the device's section with its logos swapped, and a section whose
        # block 1 claims a width of 200 pixels.
        shutil.copy(entry, os.path.join(work, "sample.sec"))
        cli(bin_dir, work, "unpack", "sample.sec", "--start", "start.bmp",
            "--shutdown", "shutdown.bmp")
        cli(bin_dir, work, "pack", "swapped.sec", "--from", "sample.sec",
            "--start", "shutdown.bmp", "--shutdown", "start.bmp")
        with open(os.path.join(work, "swapped.sec"), "rb") as f:
            swapped = f.read()
        with open(os.path.join(work, "invalid.sec"), "wb") as f:
            f.write(bytes([200, 10, 0]) + bytes(64))
        start = Image(os.path.join(work, "start.bmp"))
        shutdown = Image(os.path.join(work, "shutdown.bmp"))
        # The picture to import, and the logos vantrel-cli makes of it (the same as on Linux):
        # with the default options, as the preview first shows it, and inverted.
        write_png(os.path.join(work, "import.png"), 96, 92)
        cli(bin_dir, work, "convert", "import.png", "import.bmp")
        cli(bin_dir, work, "convert", "import.png", "import-inverted.bmp", "--invert")
        preview = Image(os.path.join(work, "import.bmp"))
        imported = Image(os.path.join(work, "import-inverted.bmp"))

        # Wine's desktop process of the calls above has no display: the window needs a fresh one.
        subprocess.run(["wineserver", "-w"], timeout=120)
        session = Session(bin_dir, work)
        if session.start(os.path.join(bin_dir, "vantrel.exe")) is None:
            fail("no window captioned \"%s\"" % TITLE)
            return
        origin = None
        for _ in range(50):
            screen = session.capture("window-start.png")
            origin = find_window(screen)
            if origin is not None:
                break
            time.sleep(0.2)
        if origin is None:
            fail("the window's client area is not on the screen; see window-start.png")
            return
        print("client area at %d, %d" % origin)
        check_probes(screen, origin, START_PROBES, "at start")
        for axis, size, design in ((0, SCREEN[0], 281), (1, SCREEN[1], 240)):
            if abs(origin[axis] - (size - design) // 2) > 1:
                fail("the client area is not centred: %s" % (origin,))

        # A double-click on the start-up frame opens the logo editor; Escape closes it and the
        # window is as it was.
        # The native controls are drawn after the shapes the probes check: wait for a still window.
        before = None
        for _ in range(20):
            time.sleep(0.3)
            now = client_area(session.capture("window-before-editor.png"), origin)
            if now == before:
                break
            before = now
        session.xdotool("mousemove", str(origin[0] + STARTUP_FRAME[0]),
                        str(origin[1] + STARTUP_FRAME[1]))
        session.xdotool("click", "--repeat", "2", "--delay", "80", "1")
        editor = session.wait_for_window("^Start-up logo$", 30)
        if editor is None:
            fail("a double-click on the start-up frame opened no \"Start-up logo\" window")
        else:
            session.capture("window-editor.png")
            session.xdotool("windowfocus", "--sync", editor)
            session.xdotool("key", "Escape")
            deadline = time.monotonic() + 30
            while session.wait_for_window("^Start-up logo$", 0.5) is not None:
                if time.monotonic() > deadline:
                    fail("Escape did not close the logo editor")
                    break
            time.sleep(0.5)
            after = client_area(session.capture("window-editor-closed.png"), origin)
            changed = sum(1 for a, b in zip(before, after) if a != b)
            if changed:
                fail("after the logo editor was cancelled %d pixels of the window changed" % changed)
            if session.caption() != TITLE:
                fail("after the logo editor the caption is %r" % session.caption())

        # "Import picture…" from the start-up frame's menu: the import dialog, the path typed and
        # Return, which shows the preview and leaves the dialog open; then Invert (Alt+I) and
        # OK (Return), and the inverted logo in the frame.
        session.xdotool("mousemove", str(origin[0] + STARTUP_FRAME[0]),
                        str(origin[1] + STARTUP_FRAME[1]))
        session.xdotool("click", "3")
        time.sleep(1)
        session.xdotool("key", "Down")
        session.xdotool("key", "Return")
        title = "Import picture: start-up logo"
        if session.type_into_dialog(title, wine_path(os.path.join(work, "import.png"))):
            deadline = time.monotonic() + 30
            while True:
                shown = find_picture(session.capture("window-import-dialog.png"), preview)
                if shown is not None or time.monotonic() > deadline:
                    break
                time.sleep(0.3)
            if shown is None:
                fail("the import dialog shows no preview of the picture; see "
                     "window-import-dialog.png")
            dialog = session.wait_for_window("^" + title + "$", 1)
            if dialog is None:
                fail("Return in the import dialog's path closed it")
            else:
                session.xdotool("windowfocus", "--sync", dialog)
                session.xdotool("key", "alt+i")
                deadline = time.monotonic() + 30
                while find_picture(session.capture("window-import-inverted.png"),
                                   imported) is None:
                    if time.monotonic() > deadline:
                        fail("Invert did not change the import dialog's preview")
                        break
                    time.sleep(0.3)
                session.xdotool("key", "Return")
                wrong = wait_for_logos(session, origin, "window-import.png", imported, None)
                if wrong:
                    fail("after Import picture %d logo pixels differ from the converted picture"
                         % wrong)
                if session.wait_for_window("^" + title + "$", 1) is not None:
                    fail("OK did not close the import dialog")
                # The options stay for the next import.
                kept = glob.glob(settings_pattern)
                if len(kept) != 1 or "invert=true" not in open(kept[0]).read().split():
                    fail("the import dialog kept no Invert in %s" % kept)

        # Download through COM4: both logos of the device, then the title again.
        session.click(origin, DOWNLOAD)
        check_status_texts(session.captions_until_title(),
                           ["Initializing GBP mode ...", "Reading NVM entry ..."], "Download")
        wrong = wait_for_logos(session, origin, "window-download.png", start, shutdown)
        if wrong:
            fail("after Download %d logo pixels differ from the device's logos" % wrong)

        # Load section through the system dialog, the path typed: the swapped logos.
        session.click(origin, LOAD_SECTION)
        if session.type_into_dialog("Load section file",
                                    wine_path(os.path.join(work, "swapped.sec"))):
            wrong = wait_for_logos(session, origin, "window-load-section.png", shutdown, start)
            if wrong:
                fail("after Load section %d logo pixels differ from the file's logos" % wrong)

        # Upload: the device keeps what it held as a backup, then holds the loaded section.
        session.click(origin, UPLOAD)
        check_status_texts(session.captions_until_title(), [
            "Initializing GBP mode ...", "Erasing NVM entry ...", "Writing NVM entry ..."],
            "Upload")
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            with open(entry, "rb") as f:
                if f.read() == swapped:
                    break
            time.sleep(0.2)
        else:
            fail("after Upload the device does not hold the loaded section")
        backups = glob.glob(os.path.join(
            prefix, "drive_c/users/*/AppData/Local/vantrel/backups/01-03-*.sec"))
        if len(backups) != 1:
            fail("Upload kept %d backups, not 1: %s" % (len(backups), backups))
        else:
            with open(backups[0], "rb") as f:
                if f.read() != sample:
                    fail("the backup does not hold the device's section before the Upload")
            print("backup: %s" % backups[0])
        session.capture("window-upload.png")

        # A block that fails its header test.
        session.click(origin, LOAD_SECTION)
        if session.type_into_dialog("Load section file",
                                    wine_path(os.path.join(work, "invalid.sec"))):
            if session.wait_for_caption("Invalid format !", 30)[-1:] != ["Invalid format !"]:
                fail("after loading a bad block the caption is %r" % session.caption())
        session.capture("window-invalid.png")

        # Load BMP through the picture dialog (the system's, with the preview beside it): the
        # picture in slot 1, while the caption keeps its "Invalid format !".
        session.click(origin, LOAD_BMP_STARTUP)
        if session.type_into_dialog("Load picture", wine_path(os.path.join(work, "start.bmp"))):
            wrong = wait_for_logos(session, origin, "window-load-bmp.png", start, None)
            if wrong:
                fail("after Load BMP %d logo pixels differ from the picture" % wrong)
            if session.caption() != "Invalid format !":
                fail("Load BMP changed the caption to %r" % session.caption())

        # Download on COM6, behind which there is no device: the "Error" box, then the title.
        session.click(origin, COM6)
        session.click(origin, DOWNLOAD)
        box = session.wait_for_window("^Error$", 60)
        if box is None:
            fail("a Download without a device showed no \"Error\" box")
        else:
            session.capture("window-error-box.png")
            session.xdotool("windowfocus", "--sync", box)
            session.xdotool("key", "Return")
            if session.wait_for_caption(TITLE, 30)[-1:] != [TITLE]:
                fail("after the failed Download the caption is %r" % session.caption())
    finally:
        if session is not None:
            session.close()
        device.terminate()
        device.wait()
        for port in (link, nowhere):
            if os.path.lexists(port):
                os.remove(port)

    if failures:
        print("%d failures; the captures are in %s" % (len(failures), work), file=sys.stderr)


if __name__ == "__main__":
    try:
        main()
    except Exception as error:  # noqa: BLE001 - any stop is a failure of the test
        fail("stopped: %r" % error)
    sys.exit(1 if failures else 0)
