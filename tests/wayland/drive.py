#!/usr/bin/python3
# Real input and screenshots in a headless Wayland session whose compositor offers them only through
# its own interfaces: a virtual pointer (sway), the remote-desktop and screen-cast D-Bus interfaces
# (mutter, with PipeWire), fake input and the screenshot D-Bus interface (kwin_wayland).
# Usage: drive.py sway|mutter|kwin_wayland, then lines on stdin, each answered "ok" or "error ...":
#   move X Y | down | up | key alt+v | shot FILE.png
# Exits 77 with a message when the session cannot be driven here.
import os
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

BTN_LEFT = 0x110
# Linux key codes and X keysyms of the keys the tests press.
KEYS = {"alt": (56, 0xFFE9), "ctrl": (29, 0xFFE3), "shift": (42, 0xFFE1), "escape": (1, 0xFF1B),
        "return": (28, 0xFF0D)}
for letter, code in zip("qwertyuiop", range(16, 26)):
    KEYS[letter] = (code, ord(letter))
for letter, code in zip("asdfghjkl", range(30, 39)):
    KEYS[letter] = (code, ord(letter))
for letter, code in zip("zxcvbnm", range(44, 51)):
    KEYS[letter] = (code, ord(letter))


def skip(why):
    print("drive: " + why, file=sys.stderr, flush=True)
    sys.exit(77)


class Wayland:
    """A bare client connection: enough of the wire protocol to bind one global and send requests."""

    def __init__(self):
        self.conn = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.conn.connect(os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ["WAYLAND_DISPLAY"]))
        # New ids are handed out in order: the registry is 2.
        self.next_id = 3
        self.send(1, 1, "n", 2)
        self.globals = {}
        self.roundtrip()

    @staticmethod
    def string(text):
        data = text.encode() + b"\0"
        return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)

    def send(self, obj, opcode, kinds="", *args):
        payload = b""
        fds = []
        for kind, value in zip(kinds, args):
            if kind == "h":
                fds.append(value)
            elif kind == "s":
                payload += self.string(value)
            elif kind == "f":
                payload += struct.pack("<i", int(value * 256))
            else:
                payload += struct.pack("<I", value)
        data = struct.pack("<II", obj, (8 + len(payload)) << 16 | opcode) + payload
        if fds:
            self.conn.sendmsg([data], [(socket.SOL_SOCKET, socket.SCM_RIGHTS, struct.pack("<%di" % len(fds), *fds))])
        else:
            self.conn.sendall(data)

    def roundtrip(self):
        callback = self.next_id
        self.next_id += 1
        self.send(1, 0, "n", callback)
        buffer = b""
        while True:
            chunk = self.conn.recv(65536)
            if not chunk:
                skip("the compositor closed the connection")
            buffer += chunk
            while len(buffer) >= 8:
                obj, word = struct.unpack_from("<II", buffer)
                size, opcode = word >> 16, word & 0xFFFF
                if len(buffer) < size:
                    break
                body, buffer = buffer[8:size], buffer[size:]
                if obj == 2 and opcode == 0:
                    name, length = struct.unpack_from("<II", body)
                    version = struct.unpack_from("<I", body, 8 + (length + 3) // 4 * 4)[0]
                    self.globals[body[8:8 + length - 1].decode()] = (name, version)
                elif obj == 1 and opcode == 0:
                    skip("the compositor refused a request")
                elif obj == callback:
                    return

    def bind(self, interface, version):
        if interface not in self.globals:
            return None
        obj = self.next_id
        self.next_id += 1
        self.send(2, 0, "nsun", self.globals[interface][0], interface, version, obj)
        return obj

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1


def default_keymap():
    """The default XKB keymap as text, from libxkbcommon."""
    import ctypes
    xkb = ctypes.CDLL("libxkbcommon.so.0")
    xkb.xkb_context_new.restype = ctypes.c_void_p
    xkb.xkb_keymap_new_from_names.restype = ctypes.c_void_p
    xkb.xkb_keymap_new_from_names.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int]
    xkb.xkb_keymap_get_as_string.restype = ctypes.c_void_p
    xkb.xkb_keymap_get_as_string.argtypes = [ctypes.c_void_p, ctypes.c_int]
    context = xkb.xkb_context_new(0)
    keymap = xkb.xkb_keymap_new_from_names(context, None, 0)
    if not keymap:
        skip("libxkbcommon gave no keymap")
    return ctypes.string_at(xkb.xkb_keymap_get_as_string(keymap, 1)) + b"\0"


def stamp():
    return int(time.monotonic() * 1000) & 0xFFFFFFFF


def combo(text):
    names = text.lower().split("+")
    for name in names:
        if name not in KEYS:
            raise ValueError("unknown key " + name)
    return names


class Sway:
    def __init__(self):
        self.wayland = Wayland()
        manager = self.wayland.bind("zwlr_virtual_pointer_manager_v1", 1)
        if manager is None:
            skip("the compositor offers no virtual pointer")
        self.pointer = self.wayland.new_id()
        self.wayland.send(manager, 0, "nn", 0, self.pointer)
        # A keyboard that stays: a seat that gains one only while keys are sent loses those keys.
        keyboards = self.wayland.bind("zwp_virtual_keyboard_manager_v1", 1)
        seat = self.wayland.bind("wl_seat", 1)
        if keyboards is None or seat is None:
            skip("the compositor offers no virtual keyboard")
        self.keyboard = self.wayland.new_id()
        self.wayland.send(keyboards, 0, "nn", seat, self.keyboard)
        keymap = default_keymap()
        fd = os.memfd_create("keymap")
        os.write(fd, keymap)
        self.wayland.send(self.keyboard, 0, "nhn", 1, fd, len(keymap))
        os.close(fd)
        self.wayland.roundtrip()
        self.size = tuple(int(v) for v in os.environ.get("WAYLAND_SESSION_SIZE", "1600x1000").split("x"))

    def move(self, x, y):
        self.wayland.send(self.pointer, 1, "nnnnn", stamp(), x, y, *self.size)
        self.wayland.send(self.pointer, 4)
        self.wayland.roundtrip()

    def button(self, pressed):
        self.wayland.send(self.pointer, 2, "nnn", stamp(), BTN_LEFT, 1 if pressed else 0)
        self.wayland.send(self.pointer, 4)
        self.wayland.roundtrip()

    def key(self, keys):
        # The keys themselves through wtype: the client takes them from it, not from the keyboard above.
        *mods, last = keys
        args = [a for m in mods for a in ("-M", m)] + ["-k", {"escape": "Escape", "return": "Return"}.get(last, last)]
        subprocess.run(["wtype"] + args + [a for m in reversed(mods) for a in ("-m", m)], check=True)

    def shot(self, path):
        subprocess.run(["grim", path], check=True)


class Mutter:
    def __init__(self):
        import dbus
        from dbus.mainloop.glib import DBusGMainLoop
        from gi.repository import GLib
        for tool in ("pipewire", "wireplumber", "gst-launch-1.0"):
            if subprocess.run(["sh", "-c", "command -v " + tool], capture_output=True).returncode:
                skip(tool + " is missing (scripts/deps.sh wayland installs it); mutter's screen is not cast")
        DBusGMainLoop(set_as_default=True)
        # PipeWire's session manager links the cast to its reader only with the session's bus.
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=os.environ["WAYLAND_SESSION_BUS"])
        quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL, "env": env}
        self.helpers = [subprocess.Popen(["pipewire"], **quiet)]
        time.sleep(0.3)
        self.helpers.append(subprocess.Popen(["wireplumber"], **quiet))
        bus = dbus.bus.BusConnection(os.environ["WAYLAND_SESSION_BUS"])
        desktop = bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop")
        path = desktop.CreateSession(dbus_interface="org.gnome.Mutter.RemoteDesktop")
        session = bus.get_object("org.gnome.Mutter.RemoteDesktop", path)
        self.session = dbus.Interface(session, "org.gnome.Mutter.RemoteDesktop.Session")
        ident = session.Get("org.gnome.Mutter.RemoteDesktop.Session", "SessionId",
                            dbus_interface="org.freedesktop.DBus.Properties")
        cast = bus.get_object("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast")
        path = cast.CreateSession({"remote-desktop-session-id": ident}, dbus_interface="org.gnome.Mutter.ScreenCast")
        cast_session = bus.get_object("org.gnome.Mutter.ScreenCast", path)
        # The cursor stays out of the picture: screenshots compare pixels.
        self.stream = cast_session.RecordMonitor("", {"cursor-mode": dbus.UInt32(0)},
                                                 dbus_interface="org.gnome.Mutter.ScreenCast.Session")
        loop = GLib.MainLoop()
        self.node = None

        def added(node):
            self.node = int(node)
            loop.quit()

        bus.add_signal_receiver(added, "PipeWireStreamAdded", "org.gnome.Mutter.ScreenCast.Stream", path=self.stream)
        # Absolute motion needs the stream; the stream needs PipeWire at start.
        try:
            self.session.Start()
        except dbus.DBusException as error:
            skip("mutter's remote desktop did not start: " + str(error))
        GLib.timeout_add(10000, loop.quit)
        loop.run()
        if self.node is None:
            skip("mutter's screen cast gave no stream")
        # The cast sends a frame when the screen changes: one reader keeps the latest.
        self.size = tuple(int(v) for v in os.environ.get("WAYLAND_SESSION_SIZE", "1600x1000").split("x"))
        self.frame = None
        self.helpers.append(subprocess.Popen(
            ["gst-launch-1.0", "-q", "pipewiresrc", "path=%d" % self.node, "!", "videoconvert", "!",
             "video/x-raw,format=RGBx", "!", "fdsink", "fd=1"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            env=env))
        threading.Thread(target=self.read_frames, daemon=True).start()

    def read_frames(self):
        size = self.size[0] * self.size[1] * 4
        stream = self.helpers[-1].stdout
        while True:
            frame = stream.read(size)
            if len(frame) < size:
                return
            self.frame = frame

    def move(self, x, y):
        self.session.NotifyPointerMotionAbsolute(self.stream, float(x), float(y))

    def button(self, pressed):
        self.session.NotifyPointerButton(BTN_LEFT, pressed)

    def key(self, keys):
        for name in keys:
            self.session.NotifyKeyboardKeysym(KEYS[name][1], True)
        for name in reversed(keys):
            self.session.NotifyKeyboardKeysym(KEYS[name][1], False)

    def shot(self, path):
        for _ in range(200):
            if self.frame is not None:
                break
            time.sleep(0.05)
        else:
            raise RuntimeError("mutter's screen cast sent no frame")
        subprocess.run(["convert", "-size", "%dx%d" % self.size, "-depth", "8", "rgba:-", "-alpha", "off", path],
                       input=self.frame, check=True)


class Kwin:
    def __init__(self):
        import dbus
        self.dbus = dbus
        self.wayland = Wayland()
        self.input = self.wayland.bind("org_kde_kwin_fake_input", 4)
        if self.input is None or self.wayland.globals["org_kde_kwin_fake_input"][1] < 4:
            skip("kwin offers no fake input of version 4 (KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 lets tests use it)")
        self.wayland.send(self.input, 0, "ss", "tavrolin tests", "drive the editor under test")
        self.wayland.roundtrip()
        bus = dbus.bus.BusConnection(os.environ["WAYLAND_SESSION_BUS"])
        self.screenshot = bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2")

    def move(self, x, y):
        self.wayland.send(self.input, 9, "ff", x, y)
        self.wayland.roundtrip()

    def button(self, pressed):
        self.wayland.send(self.input, 2, "nn", BTN_LEFT, 1 if pressed else 0)
        self.wayland.roundtrip()

    def key(self, keys):
        for name in keys:
            self.wayland.send(self.input, 10, "nn", KEYS[name][0], 1)
        for name in reversed(keys):
            self.wayland.send(self.input, 10, "nn", KEYS[name][0], 0)
        self.wayland.roundtrip()

    def shot(self, path):
        read, write = os.pipe()
        data = []
        reader = threading.Thread(target=lambda: data.append(os.fdopen(read, "rb").read()))
        reader.start()
        try:
            meta = self.screenshot.CaptureActiveScreen({}, self.dbus.types.UnixFd(write),
                                                       dbus_interface="org.kde.KWin.ScreenShot2")
        finally:
            os.close(write)
        reader.join(20)
        width, height, stride = int(meta["width"]), int(meta["height"]), int(meta["stride"])
        rows = b"".join(data[0][y * stride:y * stride + width * 4] for y in range(height))
        # Format 5 is ARGB32: blue, green, red, alpha in memory.
        subprocess.run(["convert", "-size", "%dx%d" % (width, height), "-depth", "8", "bgra:-", "-alpha", "off",
                        path], input=rows, check=True)


def main():
    kinds = {"sway": Sway, "mutter": Mutter, "kwin_wayland": Kwin}
    if len(sys.argv) != 2 or sys.argv[1] not in kinds:
        sys.exit("usage: drive.py sway|mutter|kwin_wayland")
    try:
        driver = kinds[sys.argv[1]]()
    except ImportError as error:
        skip("python3-dbus or python3-gi is missing: " + str(error))
    print("ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        try:
            if words[0] == "move":
                driver.move(int(words[1]), int(words[2]))
            elif words[0] in ("down", "up"):
                driver.button(words[0] == "down")
            elif words[0] == "key":
                driver.key(combo(words[1]))
            elif words[0] == "shot":
                with tempfile.NamedTemporaryFile(suffix=".png", dir=os.path.dirname(os.path.abspath(words[1])),
                                                 delete=False) as part:
                    pass
                driver.shot(part.name)
                os.replace(part.name, words[1])
            else:
                raise ValueError("unknown command " + words[0])
            print("ok", flush=True)
        except Exception as error:  # the test reads the failure and says what failed
            print("error %s" % error, flush=True)
    for helper in getattr(driver, "helpers", []):
        helper.terminate()


main()
