#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Reads Vantrel's accessible tree through AT-SPI, as a screen reader does: the logo frames are
pictures named by their logos ("Start-up logo, 96 x 92", "no shut-down logo"), every control
has a name and the buttons a description, a file named on the command line is loaded at start,
and the logo editor's canvas names the pixel under its keyboard cursor and its grey."""
import os
import subprocess
import sys
import time

import pyatspi

PROGRAM = os.environ["VANTREL_PROGRAM"]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message, file=sys.stderr)


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def wait_for(what, find, seconds=15):
    end = time.time() + seconds
    while time.time() < end:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    raise SystemExit("FAIL: " + what + " did not appear")


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def by_name(app, name, role=None):
    for node in walk(app):
        if node.name == name and (role is None or node.getRoleName() == role):
            return node
    return None


def start(*args):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    process = subprocess.Popen([PROGRAM, *args], env=env)
    app = wait_for("Vantrel on the AT-SPI bus", lambda: application(process.pid))
    wait_for("its window", lambda: by_name(app, "Load section", "push button"))
    return process, app


def stop(process):
    process.terminate()
    process.wait(timeout=10)


bus = subprocess.Popen([os.environ["VANTREL_ATSPI_LAUNCHER"], "--launch-immediately"])
time.sleep(1)
try:
    # A fresh window: both frames empty, every control named, the buttons described.
    process, app = start()
    for name in ("no start-up logo", "no shut-down logo"):
        frame = by_name(app, name)
        check(frame is not None, f"no frame named {name!r}")
        if frame is not None:
            check(frame.getRoleName() == "image", f"{name!r} is a {frame.getRoleName()}, not an image")
            check("double-click" in frame.description, f"{name!r} does not say how to edit it")
    check(by_name(app, "Serial port") is not None, "the port group has no name")
    for node in walk(app):
        role = node.getRoleName()
        if role in ("push button", "radio button"):
            check(node.name != "", f"a {role} without a name")
        if role == "push button":
            check(node.description != "", f"the button {node.name!r} has no description")
    stop(process)

    # vantrel FILE: the file is loaded at start, and the frames say what they show.
    # A black 96 x 92 start-up logo and a white 60 x 41 shut-down logo.
    section = os.path.join(os.environ["XDG_RUNTIME_DIR"], "logos.sec")
    with open(section, "wb") as out:
        out.write(bytes([96, 92, 0]) + bytes(24 * 92) + bytes([60, 41, 0]) + b"\xff" * (15 * 41))
    process, app = start(section)
    startup = wait_for("the loaded start-up logo", lambda: by_name(app, "Start-up logo, 96 \u00d7 92"))
    check(by_name(app, "Shut-down logo, 60 \u00d7 41") is not None, "the shut-down logo's name")

    # The logo editor, opened by a double-click on the frame: its canvas names the pixel under
    # the keyboard cursor and its grey, and follows the cursor.
    box = startup.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2),
                    str(box.y + box.height // 2), "click", "--repeat", "2", "--delay", "80", "1"],
                   check=True)
    canvas = wait_for("the editor's canvas", lambda: by_name(app, "Logo canvas, 96 \u00d7 92"))
    check(canvas.description.startswith("Pixel 0, 0: black."), f"canvas says {canvas.description!r}")
    subprocess.run(["xdotool", "key", "Right", "Right"], check=True)
    moved = wait_for("the moved cursor", lambda: canvas if canvas.description.startswith("Pixel 2, 0") else None, 5)
    check(moved is not None, "the canvas does not follow the cursor")
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    stop(process)
finally:
    bus.terminate()
    bus.wait(timeout=10)

if failures:
    sys.exit(1)
print("accessible names and descriptions as a screen reader reads them")
