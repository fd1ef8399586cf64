"""The installed program on a real desktop, driven as a user drives it.

A journey lays the program out in a fresh temporary program folder the way
tools/run does (the executable with the installation's data beside it),
starts an X server (Xvfb) with a window manager (openbox), a session bus and
the accessibility bus, and starts the program through its own main(). It then
acts only with input events a user makes: keys and mouse clicks sent with
xdotool. It reads the screen back the way a screen reader does (the
accessibility tree: names, texts, states and positions of what is shown), in
screenshots, in window titles and in the files on disk.

Every process started is ended when the journey ends, also on failure.
Each step waits on a condition with a deadline, never on a fixed time alone.
"""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# The desktop test's X server, window manager and waiting.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop"))
import desktop_test  # noqa: E402
from desktop_test import SCREEN_H, SCREEN_W, Failure, check, note  # noqa: E402,F401

STEP_DEADLINE = 60.0     # one step, generous for a loaded machine and the sanitizer build
EXIT_DEADLINE = 60.0


# The test's own connection to the X server (the desktop test's), for what
# xdotool cannot do: the open menus' windows, a key sent to a given window,
# and a double click that no pause of the test can split.
_x11 = desktop_test.x11
_x11.XStringToKeysym.restype = ctypes.c_ulong
_x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
_x11.XKeysymToKeycode.restype = ctypes.c_ubyte
_x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
_x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
_X_REVERT_TO_POINTER_ROOT = 1
_X_WINDOW_TYPE = 33  # XA_WINDOW
_xtst = ctypes.CDLL("libXtst.so.6")
_xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


class _XKeyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("root", ctypes.c_ulong),
                ("subwindow", ctypes.c_ulong), ("time", ctypes.c_ulong), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("x_root", ctypes.c_int), ("y_root", ctypes.c_int), ("state", ctypes.c_uint),
                ("keycode", ctypes.c_uint), ("same_screen", ctypes.c_int)]


_X_KEY_PRESS, _X_KEY_RELEASE = 2, 3
_X_KEY_PRESS_MASK, _X_KEY_RELEASE_MASK = 1 << 0, 1 << 1
_X_MODIFIER_BITS = {"Alt_L": 1 << 3}


class _XDisplay(desktop_test.XDisplay):
    """The desktop test's connection, with the input a journey sends."""

    def window_manager_window(self):
        """The window manager's own window (_NET_SUPPORTING_WM_CHECK of the
        root), or None."""
        atom = _x11.XInternAtom(self.display, b"_NET_SUPPORTING_WM_CHECK", 1)
        actual, fmt = ctypes.c_ulong(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        if not atom or _x11.XGetWindowProperty(
                self.display, _x11.XDefaultRootWindow(self.display), atom, 0, 1, 0, _X_WINDOW_TYPE,
                ctypes.byref(actual), ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
                ctypes.byref(data)) != 0:
            return None
        try:
            # Xlib hands 32-bit items over as longs.
            return ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0] if data.value and count.value else None
        finally:
            if data.value:
                _x11.XFree(data)

    def set_focus(self, window):
        _x11.XSetInputFocus(self.display, window, _X_REVERT_TO_POINTER_ROOT, 0)
        _x11.XSync(self.display, 0)

    def double_click(self, button):
        for press in (True, False, True, False):
            _xtst.XTestFakeButtonEvent(self.display, button, press, 0)
        _x11.XSync(self.display, 0)

    def keycode(self, name):
        code = _x11.XKeysymToKeycode(self.display, _x11.XStringToKeysym(name.encode()))
        check(code, "the X server has no key for %s" % name)
        return code

    def send_key(self, window, key, modifiers):
        # Sent to the window with the focus, which the program listens to;
        # the event names the window given, as the server's own would.
        focus, revert = ctypes.c_ulong(), ctypes.c_int()
        _x11.XGetInputFocus(self.display, ctypes.byref(focus), ctypes.byref(revert))
        state = 0
        for name in modifiers:
            state |= _X_MODIFIER_BITS[name]
        for kind, mask in ((_X_KEY_PRESS, _X_KEY_PRESS_MASK), (_X_KEY_RELEASE, _X_KEY_RELEASE_MASK)):
            event = (ctypes.c_long * 24)()  # the size of Xlib's event union
            key_event = _XKeyEvent.from_buffer(event)
            key_event.type = kind
            key_event.display = self.display
            key_event.window = window
            key_event.root = _x11.XDefaultRootWindow(self.display)
            key_event.time = 0
            key_event.state = state
            key_event.keycode = self.keycode(key)
            key_event.same_screen = 1
            check(_x11.XSendEvent(self.display, focus.value, 0, mask, ctypes.byref(event)),
                  "the X server did not take the key %s" % key)
        _x11.XSync(self.display, 0)


def wait_for(what, predicate, deadline=STEP_DEADLINE, interval=0.05, seen=None):
    """The desktop test's wait (see there), with a journey step's deadline
    when none is given."""
    return desktop_test.wait_for(what, predicate, deadline=deadline, interval=interval, seen=seen)


# ---------------------------------------------------------------------------
# The installation


def install(program, generator, source, folder):
    """Lays the program out in the folder as the build of tools/run does: the
    executable, and the installation's data beside it through the same
    install script, data generator and DFT model tool that the build runs
    after linking the program."""
    os.makedirs(folder, exist_ok=True)
    target = os.path.join(folder, "halden")
    shutil.copy2(program, target)
    app = os.path.join(source, "src", "app")
    args = ["cmake", "-DSOURCE_DIR=" + os.path.join(app, "install"), "-DTARGET_DIR=" + folder,
            "-DPROGRAM=halden", "-DGENERATOR=" + generator, "-DPYTHON=/usr/bin/python3",
            "-DDFT_TOOL=" + os.path.join(source, "tools", "make_dft_kernels.py"),
            "-P", os.path.join(app, "InstallData.cmake")]
    result = subprocess.run(args, capture_output=True, text=True)
    check(result.returncode == 0, "the install step failed:\n" + result.stdout + result.stderr)
    return target


# ---------------------------------------------------------------------------
# The desktop


class Desktop(desktop_test.Desktop):
    """The desktop test's Xvfb and openbox, with a session bus and the
    accessibility bus, and a home of the journey's own."""

    def start(self):
        super().start()
        home = os.path.join(self.work, "user")
        runtime = os.path.join(self.work, "runtime")
        for folder in (home, runtime):
            os.makedirs(folder, mode=0o700, exist_ok=True)
        env = {k: v for k, v in self.env.items()
               if k not in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "HALDEN_HOME")}
        env.update(HOME=home, XDG_RUNTIME_DIR=runtime,
                   XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"))
        # A session bus of the journey's own, with the accessibility bus.
        bus = self.spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        address = wait_for("the session bus", lambda: bus.stdout.readline().decode().strip())
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.env = env
        self.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # This process reads the accessibility tree through the same buses.
        os.environ["DISPLAY"] = self.display
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        wait_for("the accessibility bus", self.accessibility_ready)

    def accessibility_ready(self):
        try:
            Atspi.init()
            return Atspi.get_desktop(0) is not None
        except Exception:
            return False

    def xdotool(self, *args):
        args = [str(a) for a in args]
        # "mousemove --sync" waits until the pointer has left the place it
        # stood on: sent to that very place, it waits out xdotool's whole
        # 15 s. A pointer that is there already needs no waiting.
        if args[:2] == ["mousemove", "--sync"] and len(args) >= 4 and self.pointer() == (args[2], args[3]):
            args = ["mousemove"] + args[2:]
        result = subprocess.run(["xdotool"] + args, env=self.env, capture_output=True,
                                text=True, timeout=STEP_DEADLINE)
        return result

    def pointer(self):
        """Where the pointer stands, as the strings xdotool takes."""
        result = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=self.env, capture_output=True,
                                text=True, timeout=STEP_DEADLINE)
        place = dict(line.split("=", 1) for line in result.stdout.split() if "=" in line)
        return place.get("X"), place.get("Y")

    def screenshot(self, path, timeout=STEP_DEADLINE):
        result = subprocess.run(["import", "-window", "root", path], env=self.env, capture_output=True,
                                text=True, timeout=timeout)
        check(result.returncode == 0, "no screenshot: " + result.stderr)
        return path


# ---------------------------------------------------------------------------
# Reading the screen


def _name(node):
    try:
        return node.get_name() or ""
    except Exception:
        return ""


def name_of(node):
    name = _name(node)
    desktop_test.record_read(lambda: "the name of %s" % described(node), name)
    return name


def role_of(node):
    try:
        return node.get_role_name() or ""
    except Exception:
        return ""


def _text(node):
    try:
        text = node.get_text_iface()
        if text is not None:
            return Atspi.Text.get_text(text, 0, Atspi.Text.get_character_count(text))
    except Exception:
        pass
    return _name(node)


def text_of(node):
    """What a control shows: the text of an edit, else its name."""
    text = _text(node)
    desktop_test.record_read(lambda: "the text of %s" % described(node), text)
    return text


def extents(node):
    try:
        rect = node.get_extents(Atspi.CoordType.SCREEN)
        box = rect.x, rect.y, rect.width, rect.height
    except Exception:
        box = None
    desktop_test.record_read(lambda: "the place of %s" % described(node), box)
    return box


def states(node):
    try:
        return node.get_state_set()
    except Exception:
        return None


def showing(node):
    state = states(node)
    box = extents(node)
    return (state is not None and state.contains(Atspi.StateType.SHOWING) and box is not None
            and box[2] > 0 and box[3] > 0)


def enabled(node):
    state = states(node)
    value = state is not None and state.contains(Atspi.StateType.ENABLED)
    desktop_test.record_read(lambda: "%s enabled" % described(node), value)
    return value


def checked(node):
    state = states(node)
    value = state is not None and state.contains(Atspi.StateType.CHECKED)
    desktop_test.record_read(lambda: "%s checked" % described(node), value)
    return value


def children(node):
    try:
        count = node.get_child_count()
    except Exception:
        return []
    out = []
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except Exception:
            child = None
        if child is not None:
            out.append(child)
    return out


def walk(node, depth=40, shown_only=False):
    """Every node below the node, depth first (the node itself included).
    shown_only: the walk leaves out what lies below a node that is not
    shown (a hidden window, a closed menu, a page of a tab not chosen):
    nothing below it is shown either, and each node read costs the program
    several answers on the accessibility bus. A combo box's entries are
    walked in full: they read as shown while its list is closed."""
    stack = [(node, 0, shown_only)]
    while stack:
        current, level, prune = stack.pop()
        yield current
        if prune:
            state = states(current)
            if state is None or not state.contains(Atspi.StateType.SHOWING):
                continue
            if role_of(current) == "combo box":
                prune = False
        if level < depth:
            stack.extend((c, level + 1, prune) for c in reversed(children(current)))


def matches(value, pattern):
    if pattern is None:
        return True
    if hasattr(pattern, "search"):
        return bool(pattern.search(value))
    return value == pattern


def described(node):
    """A node as a failure's message names it: its role and name (and the
    text of an edit), or that it is gone."""
    if states(node) is None:
        return "a node that is gone"
    role, name = role_of(node), _name(node)
    text = _text(node) if role in ("text", "combo box", "spin button", "password text") else name
    shown = "%s %r" % (role, name[:60])
    if text != name:
        shown += " [%s]" % text[:80]
    return shown


def dump(node, depth=0, limit=12, out=None):
    """The tree below a node as text (for a failure's message)."""
    lines = [] if out is None else out
    box = extents(node)
    lines.append("%s%s [%s] %s" % ("  " * depth, role_of(node), text_of(node)[:80], box))
    if depth < limit:
        for child in children(node):
            dump(child, depth + 1, limit, lines)
    return lines


# ---------------------------------------------------------------------------
# The program


def leak_checker_failed(output):
    """Whether the program's only fault at its end was the leak checker's:
    its tracer, which stops the program's threads to look for leaks, can
    itself be killed by a signal on a crowded machine (LeakSanitizer "has
    encountered a fatal error" and exits with status 1). That is no report
    about the program; any report of a sanitizer is."""
    reports = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer: detected", "runtime error:", "SUMMARY:")
    return ("LeakSanitizer has encountered a fatal error" in output and "Tracer caught signal" in output
            and not any(r in output for r in reports))


class Halden(desktop_test.Halden):
    """One run of the installed program on the desktop (the desktop test's
    run of the program, read through the accessibility tree)."""

    def __init__(self, desktop, executable, name, extra_env=None):
        self.desktop = desktop
        self.executable = executable
        self.folder = os.path.dirname(executable)
        self.name = name
        env = desktop_test.sanitizer_env(desktop.env)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_ACCESSIBILITY"] = "1"
        if extra_env:
            env.update(extra_env)
        self.output = open(os.path.join(desktop.work, name.replace(" ", "-") + ".out"), "w+")
        self.process = desktop.spawn([executable], env=env, stdout=self.output, stderr=subprocess.STDOUT,
                                     cwd=desktop.work)
        desktop_test.STARTED_RUNS.append(self)
        self.app = None

    # -- the process (alive, must_live and log: the desktop test's)

    def wait_exit(self, deadline=EXIT_DEADLINE):
        try:
            wait_for(self.name + ": the program's end", lambda: self.process.poll() is not None,
                     deadline=deadline)
        except Failure as failure:
            raise Failure("%s: the program did not end (%s)" % (self.name, failure))
        return self.process.returncode

    def ended_with(self, expected=0, deadline=EXIT_DEADLINE):
        """Waits for the program's end; fails unless it ended with the
        status (the failure's log shows what the program said)."""
        status = self.wait_exit(deadline)
        if status != expected and expected == 0 and leak_checker_failed(self.full_output()):
            note("%s: the leak checker's own tracer failed as the program ended (no leak report, no other "
                 "sanitizer report)" % self.name)
            return expected
        check(status == expected, "%s: the program ended with status %s, not %s" % (self.name, status, expected))
        return status

    def error_log(self):
        """The program's error log file (empty text when it has none)."""
        for name in os.listdir(self.folder):
            if name.lower().endswith(".log") or name.lower() == "error.log":
                pass
        path = os.path.join(self.folder, "Log")
        texts = []
        for root in (self.folder, path):
            if not os.path.isdir(root):
                continue
            for name in sorted(os.listdir(root)):
                if name.lower().endswith((".log", ".txt")):
                    try:
                        with open(os.path.join(root, name), "rb") as f:
                            data = f.read()
                        texts.append(data.decode("utf-16") if data[:2] in (b"\xff\xfe", b"\xfe\xff")
                                     else data.decode("utf-8", "replace"))
                    except OSError:
                        pass
        return "\n".join(texts)

    # -- the accessibility tree

    def application(self):
        if self.app is not None:
            return self.app

        def found():
            self.must_live("the start")
            desktop = Atspi.get_desktop(0)
            for app in children(desktop):
                try:
                    if app.get_process_id() == self.process.pid:
                        return app
                except Exception:
                    continue
            return None
        self.app = wait_for(self.name + ": the program on the accessibility bus", found)
        return self.app

    def described(self, seconds):
        """What the accessibility tree shows of this run, for a failed
        wait's message: the top windows and the windows inside the main
        window (with their roles, names and whether active or modal), the
        focused controls with their windows, and the open menus with their
        items. Reads at most MOST_NODES nodes within the seconds given."""
        head = "%s (accessibility tree)" % self.name
        if not self.alive():
            return ["%s: the program has ended (status %s)" % (head, self.process.returncode)]
        end = time.monotonic() + seconds
        app = self.app
        if app is None:
            for candidate in children(Atspi.get_desktop(0)):
                try:
                    if candidate.get_process_id() == self.process.pid:
                        app = candidate
                        break
                except Exception:
                    continue
        if app is None:
            return ["%s: the program is not on the accessibility bus" % head]
        windows, inside, focused, menus = [], [], [], []
        read = hidden = 0
        cut = False
        # Depth first over what is shown: (node, its window, its depth).
        stack = [(w, None, 0) for w in reversed(children(app))]
        while stack:
            if read >= MOST_NODES or time.monotonic() > end:
                cut = True
                break
            node, window, depth = stack.pop()
            read += 1
            state = states(node)
            if state is None:
                continue
            role = role_of(node)
            shown = state.contains(Atspi.StateType.SHOWING)
            flags = [n for n, t in (("active", Atspi.StateType.ACTIVE), ("modal", Atspi.StateType.MODAL))
                     if state.contains(t)]
            label = "%s %r%s" % (role, _name(node)[:70], " (%s)" % ", ".join(flags) if flags else "")
            if not shown:
                hidden += depth == 0
                continue
            if depth == 0:
                windows.append(label)
            if role in ("frame", "dialog", "alert", "window", "file chooser"):
                if depth > 0:
                    inside.append(label)
                window = label
            if state.contains(Atspi.StateType.FOCUSED) and depth > 0:
                focused.append("%s in %s" % (described(node), window))
            below = children(node) if role != "combo box" else []
            if role == "menu item" and below:
                # A menu item's menu is its child (a popup menu) or its
                # children.
                items = [c for c in below if showing(c)]
                if len(items) == 1 and role_of(items[0]) in ("popup menu", "menu"):
                    items = [c for c in children(items[0]) if showing(c)]
                # Its items without the separators, each without its key.
                items = [_name(c).split("\t")[0] for c in items if role_of(c) != "separator"]
                if items:
                    menus.append("%r: %s" % (_name(node), ", ".join(repr(i) for i in items[:30])
                                             + (", ..." if len(items) > 30 else "")))
            stack.extend((c, window, depth + 1) for c in reversed(below))
        lines = ["%s: shown top windows: %s%s" % (head, "; ".join(windows) or "none",
                                                   " (and %d hidden)" % hidden if hidden else "")]
        if inside:
            lines.append("  windows inside them: " + "; ".join(inside))
        lines.append("  the focus: " + ("; ".join(focused[-4:]) if focused else "on no control shown"))
        lines.append("  open menus: " + (" | ".join(menus) if menus else "none"))
        if cut:
            lines.append("  (cut short after %d nodes)" % read)
        return lines

    def top_windows(self):
        return [w for w in children(self.application()) if showing(w)]

    def main_window(self):
        return wait_for("the main window", lambda: next(
            (w for w in children(self.application()) if role_of(w) == "frame" and name_of(w).startswith("Halden")),
            None))

    def find_all(self, role=None, name=None, within=None, visible=True):
        roots = [within] if within is not None else children(self.application())
        found = []
        with desktop_test.quiet_reads():
            for root in roots:
                for node in walk(root, shown_only=visible):
                    if role is not None and role_of(node) != role:
                        continue
                    if not matches(text_of(node) if role in ("text", "label") else name_of(node), name):
                        continue
                    if visible and not showing(node):
                        continue
                    found.append(node)
        desktop_test.record_read(lambda: "the %s%s%s" % (
            "shown " if visible else "", role or "node", "" if name is None else " %r" % getattr(name, "pattern", name))
            + ("" if within is None else " in " + described(within)), lambda: [described(n) for n in found[:4]]
            + (["... %d in all" % len(found)] if len(found) > 4 else []))
        return found

    def find(self, role=None, name=None, within=None, deadline=STEP_DEADLINE, what=None):
        """Waits for a shown node of the role and name (a string, or a
        compiled pattern); fails with the tree when none comes."""
        description = what or "%s %r" % (role, getattr(name, "pattern", name))
        try:
            return wait_for(self.name + ": " + description, lambda: (
                self.must_live("waiting for " + description),
                next(iter(self.find_all(role, name, within)), None))[1], deadline=deadline)
        except Failure as failure:
            tree = []
            for window in self.top_windows():
                dump(window, out=tree)
            raise Failure("%s\nshown:\n%s" % (failure, "\n".join(tree[:400])))

    def gone(self, node, what, deadline=STEP_DEADLINE):
        wait_for(self.name + ": " + what + " to close", lambda: not showing(node), deadline=deadline)

    def dialog(self, name, deadline=STEP_DEADLINE):
        """A shown top-level window (dialog, message box, frame) of the name."""
        def found():
            self.must_live("waiting for the window " + str(name))
            for window in children(self.application()):
                if role_of(window) in ("dialog", "frame", "alert", "window", "file chooser") and \
                        matches(name_of(window), name) and showing(window):
                    return window
            return None
        try:
            return wait_for(self.name + ": the window %r" % getattr(name, "pattern", name), found,
                            deadline=deadline)
        except Failure as failure:
            raise Failure("%s\nshown: %s" % (failure, [(role_of(w), name_of(w)) for w in self.top_windows()]))

    # -- input events

    def click(self, node, button=1, double=False, offset=None, may_end=False):
        """Clicks the middle of the node (or a point at the offset from its
        top left). may_end: the click may end the program (File > Exit, the
        button of a last message): a program that ends at once after it is
        the expected end, however fast the build, and the caller waits for
        that end."""
        described = "%s [%s]" % (role_of(node), name_of(node))

        def place():
            box = extents(node)
            return box if box is not None and box[2] > 0 else None
        # A busy program answers the accessibility bus late, a window the
        # window manager is still placing reports where it stood a moment
        # ago, and a window rebuilt under the pointer leaves its old nodes
        # behind: the click goes where two readings agree, and a node with
        # no place for a while is gone (the caller may look again).
        end = time.monotonic() + 10.0
        box = None
        while box is None:
            if states(node) is None:
                raise Vanished("%s: %s is gone" % (self.name, described))
            first = place()
            if first is not None:
                time.sleep(0.05)
                if place() == first:
                    box = first
                    break
            if time.monotonic() > end:
                if first is None:
                    raise Vanished("%s: %s has no place on the screen" % (self.name, described))
                box = first
            time.sleep(0.1)
        if offset is None:
            x, y = box[0] + box[2] // 2, box[1] + box[3] // 2
        else:
            x, y = box[0] + offset[0], box[1] + offset[1]
        if double:
            self.double_click_at(x, y, button)
        else:
            self.desktop.xdotool("mousemove", "--sync", x, y, "click", button)
        if not may_end:
            self.must_live("a click on " + described)

    def key(self, *keys, may_end=False):
        """Presses the keys in turn. may_end: the last key may end the
        program (as click's may_end)."""
        for k in keys:
            self.desktop.xdotool("key", "--clearmodifiers", k)
            time.sleep(0.05)
        if not may_end:
            self.must_live("the keys %s" % (keys,))

    def keys_ahead(self, *keys):
        """Presses the keys while the program is held still, so that it
        reads them together once it goes on: a user typing ahead of a busy
        machine."""
        os.kill(self.process.pid, signal.SIGSTOP)
        try:
            for k in keys:
                self.desktop.xdotool("key", "--clearmodifiers", k)
            # The server hands the keys to the program's connection once it
            # has dealt with xdotool's requests.
            time.sleep(0.2)
        finally:
            os.kill(self.process.pid, signal.SIGCONT)
        self.must_live("the keys %s" % (keys,))

    def popup_windows(self):
        """The X windows of the open menus and lists on the screen
        (override-redirect windows that are shown), lowest first."""
        with _XDisplay(self.desktop.display) as display:
            return display.popups()

    def focus_taken_a_while(self, seconds=0.5):
        """The X input focus goes to the window manager's own window for the
        seconds and comes back, as openbox moves it when it falls back from
        a focused window that closed and is not given the processor between
        its two steps (a busy machine)."""
        with _XDisplay(self.desktop.display) as display:
            back = display.focus()
            away = display.window_manager_window()
            check(away is not None, "the window manager has no window of its own to take the focus")
            display.set_focus(away)
            # The program answers the accessibility bus from its event loop:
            # its answers before and after the pause tell that it has read
            # the move and had the pause's time to act on it, however late
            # a busy machine gave it the processor.
            children(self.application())
            time.sleep(seconds)
            children(self.application())
            display.set_focus(back)
        self.must_live("the focus taken away for %g s" % seconds)

    def double_click_at(self, x, y, button=1):
        """Moves the pointer to the point and clicks twice. Both clicks go
        to the X server at once, so that they are a double click however
        late the test is given the processor between them."""
        self.desktop.xdotool("mousemove", "--sync", x, y)
        with _XDisplay(self.desktop.display) as display:
            display.double_click(int(button))

    def key_to_window(self, window, key, modifiers=()):
        """Sends the key's press and release to the program as the X server
        sends them to the window (an X window id), though the keyboard is
        elsewhere now: a busy server sends a key to the window that held the
        keyboard when it read the key. modifiers: keysym names of the keys
        held."""
        with _XDisplay(self.desktop.display) as display:
            display.send_key(window, key, modifiers)
        self.must_live("the key %s sent to the window %#x" % (key, window))

    def type(self, text):
        self.desktop.xdotool("type", "--delay", "30", text)
        self.must_live("typing %r" % text)

    def click_found(self, find, what, attempts=3, may_end=False):
        """Finds a node with find() and clicks it; finds it again when it
        vanished between the two (a window that rebuilt its controls)."""
        for attempt in range(attempts):
            node = find()
            try:
                # A node being replaced loses its states (or reads as not
                # enabled) for a moment: it is greyed when it stays so.
                if not enabled(node):
                    raise Vanished("%s: %s is greyed" % (self.name, what))
                self.click(node, may_end=may_end)
                return node
            except Vanished:
                if attempt + 1 == attempts:
                    raise
                note("%s vanished before the click; looking again" % what)
                time.sleep(0.3)

    def click_button(self, name, within=None, may_end=False):
        """Clicks the push button of the name (in the window within).
        may_end: the click may end the program (as click's may_end)."""
        return self.click_found(lambda: self.find("push button", name, within), "the button %r" % (name,),
                                may_end=may_end)

    def menu(self, *path, may_end=False):
        """Chooses a command from the main window's menu bar by clicking, as a
        user does: each name is a menu item's text without its shortcut.
        may_end: the command may end the program (File > Exit)."""
        node = None
        for i, label in enumerate(path):
            pattern = re.compile("^" + re.escape(label).replace("\\&", "&?") + r"(\t.*)?$")
            what = "the menu item " + " > ".join(path[:i + 1])
            node = self.click_found(lambda: self.find(
                "menu item", pattern, within=self.find("menu bar", None, self.main_window()) if i == 0 else None,
                what=what), what, may_end=may_end and i == len(path) - 1)
        return node

    def set_text(self, field, text):
        """Replaces an edit field's text as a user does: click, select all, type."""
        self.click(field)
        self.key("ctrl+a")
        self.key("BackSpace")
        if text:
            self.type(text)


# The most nodes a failed wait's message reads of the tree.
MOST_NODES = 4000


def describe_runs(seconds):
    """What the accessibility tree shows of each running program."""
    end = time.monotonic() + seconds
    lines = []
    for run in desktop_test.STARTED_RUNS:
        if isinstance(run, Halden):
            left = end - time.monotonic()
            if left <= 0:
                break
            lines += run.described(left)
    return lines


desktop_test.SCREEN_DESCRIBERS.append(describe_runs)


class Vanished(Failure):
    """A node found a moment ago that no longer has a place on the screen."""


def region_pixels(path, box):
    """The pixels of a region of a screenshot, to compare two pictures."""
    from PIL import Image
    with Image.open(path) as image:
        return image.convert("RGB").crop((box[0], box[1], box[0] + box[2], box[1] + box[3])).tobytes()


def wait_for_picture(desktop, what, box, path, accept=lambda pixels: True, deadline=STEP_DEADLINE):
    """Takes screenshots (to path) until the region shows a finished picture
    that accept(pixels) takes: the same pixels in two screenshots in a row,
    so that a picture still being drawn is never taken. Returns the path and
    the pixels; fails at the deadline with the last screenshots kept."""
    last = [None, 0]

    def drawn():
        pixels = region_pixels(desktop.screenshot(path), box)
        steady = pixels == last[0]
        if not steady:
            last[1] += 1
        last[0] = pixels
        return steady and accept(pixels)
    wait_for(what, drawn, deadline=deadline, interval=0.1,
             seen=lambda: "the region %s of %s (%d different pictures)" % (box, path, last[1]))
    return path, last[0]


def screenshot_region_not_blank(path, box):
    """True when the region of the screenshot has more than one colour."""
    from PIL import Image
    with Image.open(path) as image:
        region = image.convert("RGB").crop((box[0], box[1], box[0] + box[2], box[1] + box[3]))
        colours = region.getcolors(maxcolors=1 << 16)
        return colours is None or len(colours) > 1


# ---------------------------------------------------------------------------
# Running a journey


def run_journey(journey, argv, name=None):
    """Runs journey(session) with a fresh desktop and program folder:
    argv = [executable, install data generator, the project's source folder].
    name: the test's name in a failure's log (journey_<the script's first
    argument> when None)."""
    if len(argv) < 3:
        print("usage: <journey> <halden executable> <halden_install_data> <source folder>", file=sys.stderr)
        return 2
    program, generator, source = (os.path.abspath(a) for a in argv[:3])
    work = tempfile.mkdtemp(prefix="halden-journey-")
    desktop = Desktop(work)
    message = None
    try:
        # Within the time CTest gives the journey: past it, the journey
        # fails by itself, naming its step (see desktop_test.TEST_END).
        with desktop_test.test_time_guard():
            executable = install(program, generator, source, os.path.join(work, "program"))
            note("installed in " + os.path.dirname(executable))
            desktop.start()
            note("desktop on " + desktop.display)
            journey(Session(desktop, executable, work))
        print("journey passed")
    except Failure as failure:
        message = str(failure)
    except Exception:
        message = traceback.format_exc()
    if message is not None and desktop.display is not None:
        try:
            desktop.screenshot(os.path.join(work, "failure.png"), timeout=20)
            message += "\n(a screenshot of the failure: failure.png in the work folder)"
        except Exception:
            pass
    desktop.stop()
    if message is not None:
        # Named as CTest names the journey.
        if name is None:
            name = "journey_" + sys.argv[1] if len(sys.argv) > 1 else getattr(journey, "__name__", "journey")
        return desktop_test.failed(work, name, message)
    if os.environ.get("HALDEN_JOURNEY_KEEP"):
        print("work folder kept:", work)
    else:
        shutil.rmtree(work, ignore_errors=True)
    return 0


class Session:
    def __init__(self, desktop, executable, work):
        self.desktop = desktop
        self.executable = executable
        self.folder = os.path.dirname(executable)
        self.work = work
        self.runs = 0

    def start(self, extra_env=None, analyzer_offer="first"):
        """Starts the program and waits for its main window. The first start
        of an installation offers to add an analyzer: the answer is
        analyzer_offer ("first": No at the first start, and no offer is
        expected later; None: no offer is expected)."""
        if analyzer_offer == "first":
            analyzer_offer = "No" if self.runs == 0 else None
        self.runs += 1
        run = Halden(self.desktop, self.executable, "run %d" % self.runs, extra_env)
        run.main_window()
        if analyzer_offer is not None:
            offer = run.find("label", re.compile("^No analyzer is set up"), what="the offer to add an analyzer")
            window = offer.get_parent()
            while window is not None and role_of(window) not in ("alert", "dialog"):
                window = window.get_parent()
            run.click_button(analyzer_offer, window)
            run.gone(window, "the offer to add an analyzer")
        return run

    def path(self, *parts):
        return os.path.join(self.folder, *parts)
