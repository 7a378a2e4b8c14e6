#!/usr/bin/env python3
"""The desktop scenario: jxstudio on a real X display (Xvfb and openbox), driven as a person drives it.

scripts/desktop-test builds what it needs and runs this. Each step prints PASS or FAIL with what was seen,
saves screenshots to the output folder and, unless --keep-going, the first failure ends the run. Every wait
polls for what it waits for, up to a deadline.
"""
import argparse
import fcntl
import json
import math
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import time

import media

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class Failed(Exception):
    pass


# The pixels (every second one each way) a dropped clip's cell shows at the least in its colour: more than the
# small marks in clip colours that other things carry.
CELL_PIXELS = 300
# The default skin's ground of title objects in the timeline.
TITLE_GROUND = (0xFF, 0xD1, 0x5E)
# The main frame's own ground, where no window of it stands.
FRAME_GROUND = (79, 86, 96)


# The timeline draws sound objects (a clip's sound and music) with a light blue wave on the skin's slate
# object ground; the ground lies close to the tracks' own grounds, so it is matched closely.
SOUND_COLOUR = (150, 205, 255)
SOUND_GROUND = (58, 66, 84)


def sound_bands(pic, gap=40):
    """The timeline's bands of rows with sound objects, as (top, bottom) rows of the picture: rows where a
    sound object's wave or ground covers at least 40 pixels, rows closer than gap joined (a clip's two sound
    lanes are one)."""
    w, h, px = pic
    rows = []
    for y in range(h):
        row = px[3 * w * y:3 * w * (y + 1)]
        r, g, b = row[0::6], row[1::6], row[2::6]
        if sum(1 for i in range(len(r)) if any(
                abs(r[i] - c[0]) <= t and abs(g[i] - c[1]) <= t and abs(b[i] - c[2]) <= t
                for c, t in ((SOUND_COLOUR, 20), (SOUND_GROUND, 2)))) >= 20:
            rows.append(y)
    bands = []
    for y in rows:
        if bands and y - bands[-1][1] <= gap:
            bands[-1][1] = y + 1
        else:
            bands.append([y, y + 1])
    return [tuple(b) for b in bands]


def bar_pixels(pic):
    """Pixels of every second row and column in the colours of a test card's bars that no skin or clip colour
    comes near: yellow, cyan and magenta."""
    w, h, px = pic
    n = 0
    for y in range(0, h, 2):
        row = px[3 * w * y:3 * w * (y + 1)]
        for r, g, b in zip(row[0::6], row[1::6], row[2::6]):
            hi = (r > 170) + (g > 170) + (b > 170)
            lo = (r < 70) + (g < 70) + (b < 70)
            n += hi == 2 and lo == 1
    return n


def same_boxes(a, b, tolerance=4):
    """Whether two lists of screen rectangles are the same, each edge within tolerance pixels."""
    return len(a) == len(b) and all(abs(p - q) <= tolerance for r, t in zip(a, b) for p, q in zip(r, t))


def colour_count(pic, colour, tolerance=28):
    """How many pixels of every second row and column are within tolerance of colour."""
    w, h, px = pic
    r0, g0, b0 = colour
    n = 0
    for y in range(0, h, 2):
        row = px[3 * w * y:3 * w * (y + 1)]
        r, g, b = row[0::6], row[1::6], row[2::6]
        n += sum(1 for i in range(len(r)) if abs(r[i] - r0) <= tolerance and abs(g[i] - g0) <= tolerance
                 and abs(b[i] - b0) <= tolerance)
    return n


def db(level, reference):
    """level against reference in decibels (-200 for silence)."""
    return 20 * math.log10(level / reference) if level > 0 and reference > 0 else -200.0


def wait_for(what, condition, timeout, interval=0.1):
    """Polls condition until it answers something true, up to timeout seconds; raises Failed otherwise."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        last = condition()
        if last:
            return last
        if time.monotonic() > deadline:
            raise Failed("waited {:.0f} s for {}".format(timeout, what))
        time.sleep(interval)


def end_process(proc):
    if proc is None:
        return
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def run(args, env=None, check=True, timeout=60):
    return subprocess.run(args, env=env, check=check, timeout=timeout, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True).stdout


# ---------------------------------------------------------------- the display

class Display:
    def __init__(self, size, out):
        self.size = size
        self.out = out
        self.procs = []
        read, write = os.pipe()
        log = open(os.path.join(out, "xvfb.log"), "w")
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", size + "x24", "-nolisten",
                                      "tcp", "-noreset"], pass_fds=(write,), stdout=log, stderr=log)
        os.close(write)
        self.procs.append(self.xvfb)
        number = b""
        deadline = time.monotonic() + 60
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read], [], [], max(0.1, deadline - time.monotonic()))
            if not ready:
                raise Failed("Xvfb did not start: see xvfb.log")
            chunk = os.read(read, 16)
            if not chunk:
                raise Failed("Xvfb ended: see xvfb.log")
            number += chunk
        os.close(read)
        self.name = ":" + number.decode().strip()
        # The scenario's own tools show and grab on this display, whatever platform the caller's tests use.
        self.env = dict(os.environ, DISPLAY=self.name, QT_QPA_PLATFORM="xcb")
        self.env.pop("WAYLAND_DISPLAY", None)

    def start_openbox(self):
        log = open(os.path.join(self.out, "openbox.log"), "w")
        self.openbox = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=log, stderr=log)
        self.procs.append(self.openbox)
        wait_for("openbox to manage the screen",
                 lambda: "window id" in run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], self.env, check=False),
                 30)

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()

    def xdotool(self, *args):
        return run(["xdotool"] + [str(a) for a in args], self.env)

    def click(self, x, y, button=1, repeat=1):
        self.xdotool("mousemove", "--sync", int(x), int(y))
        self.xdotool("click", "--repeat", repeat, button)

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", *keys)

    def type(self, text):
        self.xdotool("type", "--clearmodifiers", "--delay", 20, text)

    def drag(self, x0, y0, x1, y1, steps=12, drawn=None):
        """A drag with the left button; drawn() is called before the button goes up, to wait until the
        program has drawn where the pointer is."""
        self.xdotool("mousemove", "--sync", int(x0), int(y0))
        self.xdotool("mousedown", 1)
        for i in range(1, steps + 1):
            self.xdotool("mousemove", "--sync", int(x0 + (x1 - x0) * i / steps), int(y0 + (y1 - y0) * i / steps))
        if drawn:
            drawn()
        self.xdotool("mouseup", 1)

    def shot(self, path, rect=None):
        args = [TOOL, "shot", path]
        if rect:
            x0, y0, x1, y1 = rect
            args += [str(x0), str(y0), str(x1 - x0), str(y1 - y0)]
        run(args, self.env)
        return path

    def grab(self, rect, path):
        """The rectangle's pixels now, as (width, height, RGB bytes)."""
        self.shot(path, rect)
        return media.read_ppm(path)

    def windows_of(self, pid):
        out = run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", ""], self.env,
                  check=False)
        return [int(w) for w in out.split()]


# ---------------------------------------------------------------- the program

# A kind may hold spaces (a template's "> >").
WINDOW_LINE = re.compile(r'window (\S+) parent (\S+) style ([0-9a-f]+) (.+?) id (-?\d+) "(.*)" '
                         r'(-?\d+),(-?\d+),(-?\d+),(-?\d+)$')
WS_POPUP = 0x80000000
# The transport bar's buttons under the monitor.
TO_START, REWIND, STOP, PLAY, FORWARD = 34766, 34767, 34768, 34769, 34770
# The transport bar's jog wheel, the button that opens the extended bar that holds it, and the one that
# stands in its place while the bar is open and closes it.
JOG, EXTENDED_BAR, EXTENDED_BAR_CLOSE = 34779, 34793, 34762
# The video monitor's TV button, which opens the TV & Media Center, and its full-screen button.
MONITOR_TV = 1099
MONITOR_FULL_SCREEN = 34263
# The information bar's size, length and scene count of the disc.
DISC_SIZE, DISC_TIME, DISC_SCENES = 33127, 33137, 33128
# The picture of a PAL DVD-Video, the disc project's standard.
DISC_PICTURE = (720, 576)
# The main window's work screen buttons: Record, Edit.
RECORD_SCREEN, EDIT_SCREEN, BURN_SCREEN = 1074, 1075, 1076
# The menu bar's File button.
FILE_BUTTON = 5819
# The draw mode windows' Timeline and Storyboard buttons.
TIMELINE_BUTTON = 34736
STORYBOARD_BUTTON = 34735
OVERVIEW_BUTTON = 34734
# The title editor's text field and OK.
TITLE_TEXT = 794
# The title editor's "Font..." and colour buttons, its upward movement and its length's time code and spin.
TITLE_FONT = 399
TITLE_COLOUR = 400
TITLE_MOVE_UP = 804
TITLE_LENGTH = 1075
TITLE_LENGTH_SPIN = 1076
# The colour dialog's basic colours and the font dialog's size field.
COLOUR_BASIC = 720
FONT_SIZE_EDIT = 1152
OK_BUTTON = 1
CANCEL_BUTTON = 2
# The easy effects editor's "Optimize" page and its one-click "Black and white".
EASYFX_OPTIMIZE = 4447
EASYFX_BLACK_AND_WHITE = 4481
# Its "Rotation" page and that page's quarter turn to the right.
EASYFX_ROTATION, EASYFX_ROTATE_RIGHT = 4445, 4504
# The object length dialog's time field.
LENGTH_EDIT = 1244
# The audio cleaning dialog: its Equalizer tab and the faders of the equalizer's two lowest bands (60 and 170 Hz),
# between which the music's hum lies.
CLEANING_EQUALIZER_TAB = 4846
EQ_FADER_60, EQ_FADER_170 = 1103, 1105
# The capture dialog's Record and Stop buttons.
CAPTURE_RECORD = 1013
CAPTURE_STOP = 108
# The sound-card recording window's Record, Stop and Close, its elapsed time.
SOUND_RECORD = 1013
SOUND_STOP = 32769
SOUND_CLOSE = 1
SOUND_ELAPSED = 230
# The record screen's Record button; the source question's "Digital Video"; the DV recording dialog's Record
# and Stop, the tape's transport buttons, its preview place, its frame count and its target folder.
IMPORT_RECORD = 33048
SOURCE_DIGITAL = 1015
DV_RECORD, DV_STOP = 106, 110
TAPE_STOP, TAPE_PLAY, TAPE_REWIND, TAPE_FAST_FORWARD = 198, 197, 199, 200
DV_FRAMES, DV_ATN, DV_FOLDER = 965, 953, 955
WS_CHILD = 0x40000000
WS_DISABLED = 0x08000000
NEWS_BUTTON = 7055
NEWS_NO_MESSAGES = 7128
# The main window's Services button; the explorer's "Online Album" location.
SERVICES_BUTTON = 5826
ONLINE_ALBUM_BUTTON = 114
# The album login dialog's e-mail and password fields and its Login button.
ALBUM_EMAIL, ALBUM_PASSWORD, ALBUM_LOGIN = 6085, 186, 34961
# The video style wizard's style list and its "Apply style (preview)".
STYLE_LIST = 2250
STYLE_APPLY = 103
# The main window's Wizard button, which opens the help wizard's outline.
HELP_WIZARD_BUTTON = 5825
# The soundtrack generator's style list (the skin's face of it), its mood list, "Preview audio", "Add
# emotion", "Create soundtrack" and "Vary only selected emotion" (shown once the music is made).
SOUNDTRACK_STYLE_FACE, SOUNDTRACK_EMOTIONS, SOUNDTRACK_PREVIEW = 101, 1003, 1005
SOUNDTRACK_ADD, SOUNDTRACK_CREATE, SOUNDTRACK_VARY = 5765, 3, 1006
WS_VISIBLE = 0x10000000
# The TV & Media Center: its start page's TV tile and its close button; the TV and VCR bars' CH+, Load,
# Back, -> VCR and -> TV, and their picture buttons (quick channel access, the picture's brightness).
RECORDER_START_TV = 6950
RECORDER_CLOSE = 6618
RECORDER_TITLE, RECORDER_LOGO = 5831, 6960
BAR_CHANNEL_UP, BAR_LOAD, BAR_BACK, BAR_TO_VCR, BAR_TO_TV = 4197, 4177, 6947, 6948, 6958
BAR_QUICK_CHANNEL, BAR_BRIGHTNESS = 4167, 4186
BAR_RECORD, BAR_STOP, BAR_PLAY, BAR_TIME, BAR_SLIDER = 4185, 4181, 4182, 4203, 4189
RECORDER_FULL_SCREEN, STRIP_WINDOW = 4951, 6959
# The programme guide: the TV bar's "Program" and the VCR bar's "Timer"; the "Online TV guide" window's
# "TV program", its close button and its grid; a programme's details: its title and its "Record"; the timer
# dialog's Remove and Edit.
BAR_GUIDE, BAR_TIMER = 4168, 4173
GUIDE_PROGRAM, GUIDE_CLOSE, GUIDE_GRID = 416, 6618, 5270
DETAILS_TITLE, DETAILS_RECORD = 5402, 5428
TIMER_REMOVE, TIMER_EDIT = 413, 414
# The kinds of the TV & Media Center's own top-level windows.
# The explorer's Database button among its folder buttons (Projects is 101, each next one a number more).
DATABASE_BUTTON = 112
# The explorer's folder buttons of the video effects and of the transitions.
EFFECTS_FOLDER_BUTTON, TRANSITIONS_FOLDER_BUTTON = 105, 106
# The yellow of the explorer's folder symbols.
FOLDER_COLOUR = (235, 190, 60)
# The explorer's Back button above its list.
EXPLORER_BACK = 101
# The up and down arrows of the explorer's button bar, where it is too low for all its buttons.
BUTTON_BAR_UP, BUTTON_BAR_DOWN = 116, 117
# The e-mail format dialog's "Dual channel ISDN or DSL", and the video file it makes: its pictures, their rate
# and its sound's samples a second as the checks read it.
MAIL_DSL = 924
EXPORT_FILE_PICTURE = (320, 240)
EXPORT_FILE_FPS = 15
EXPORT_FILE_RATE = 22050
# The main window's bottom bar with the disc's fill level; the status line's progress bar right of them, its lit
# part and its track.
STATUS_BAR, DISC_LEVEL = 1691, 33126
PROGRESS_LIT, PROGRESS_TRACK = (242, 167, 63), (28, 32, 42)
RECORDER_WINDOWS = ("CRecorder", "CVCR", "CVideoRecorder", "CJXPirv_ToolTip")


class Window:
    def __init__(self, m):
        self.handle, self.parent, self.style, self.kind = m.group(1), m.group(2), int(m.group(3), 16), m.group(4)
        self.id = int(m.group(5))
        self.title = m.group(6)
        self.rect = tuple(int(m.group(i)) for i in range(7, 11))

    @property
    def top_level(self):
        """A window of its own on the screen: no parent, or an owned pop-up."""
        return self.parent in ("(nil)", "0x0", "0") or not (self.style & WS_CHILD)

    def centre(self):
        x0, y0, x1, y1 = self.rect
        return (x0 + x1) // 2, (y0 + y1) // 2

    def __repr__(self):
        return "{} {} {!r} {}".format(self.kind, self.id, self.title, self.rect)


class Program:
    def __init__(self, display, home, sound):
        self.display = display
        self.home = home
        self.sound = sound
        self.proc = None
        self.focus_window = None
        self.log = os.path.join(home, "jxstudio.log")
        self.runs = 0

    def start(self, args=()):
        self.runs += 1
        env = dict(self.display.env, QT_QPA_PLATFORM="xcb", SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=self.sound,
                   JXSTUDIO_HOME=self.home, HOME=self.home, XDG_RUNTIME_DIR=os.path.join(self.home, "run"),
                   JXSTUDIO_DESKTOP_TEST="1", JX_DEVICE_SIMULATION=DEVICES,
                   PATH=os.path.join(self.home, "bin") + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"))
        env.pop("JXSTUDIO_CLOSE_AFTER_START", None)
        self.log_start = os.path.getsize(self.log) if os.path.exists(self.log) else 0
        out = open(os.path.join(OUT, "jxstudio-run{}.txt".format(self.runs)), "w")
        self.proc = subprocess.Popen([PROGRAM] + list(args), env=env, stdout=out, stderr=subprocess.STDOUT,
                                     stdin=subprocess.DEVNULL)
        # The main window, or a question the start-up asks first.
        self.wait_windows("the main window", lambda ws: self.main(ws) or self.pop_ups(ws), 90)

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def windows(self):
        """The windows of the newest complete list in the log of this run."""
        try:
            with open(self.log, "rb") as f:
                f.seek(self.log_start)
                text = f.read().decode("utf-8", "replace")
        except OSError:
            return []
        end = text.rfind("Desktop test: end")
        if end < 0:
            return []
        begin = text.rfind("Desktop test: windows", 0, end)
        if begin < 0:
            return []
        windows = []
        for line in text[begin:end].splitlines()[1:]:
            m = WINDOW_LINE.match(line.strip())
            if m:
                windows.append(Window(m))
        return windows

    def wait_windows(self, what, pick, timeout=30):
        def look():
            if not self.running():
                raise Failed("jxstudio ended (exit code {}) while waiting for {}".format(self.proc.returncode, what))
            return pick(self.windows())
        return wait_for(what, look, timeout, 0.2)

    @staticmethod
    def main(ws):
        return next((w for w in ws if w.kind == "CMainFrameLayoutWnd"), None)

    @staticmethod
    def find(ws, kind=None, id=None):
        return next((w for w in ws if (kind is None or w.kind == kind) and (id is None or w.id == id)), None)

    def pop_ups(self, ws=None):
        """Top-level windows other than the main window and the start-up's splash: dialogs, questions,
        menus."""
        ws = ws if ws is not None else self.windows()
        return [w for w in ws if w.top_level and w.kind not in ("CMainFrameLayoutWnd", "CSplashWnd")
                and w.rect[2] - w.rect[0] > 40 and w.rect[3] - w.rect[1] > 20]

    def focus(self, rect=None, title=None):
        """Gives the keyboard to the program's window that covers rect (a question, a dialog), or to its
        largest window (the main window), as a click on its title bar does; with a title, only a window of
        that title is taken (the TV & Media Center covers the main window's place). Answers whether that
        window holds the keyboard."""
        best, best_score = None, None
        for wid in self.display.windows_of(self.proc.pid):
            if title is not None and run(["xdotool", "getwindowname", str(wid)], self.display.env,
                                         check=False).strip() != title:
                continue
            out = run(["xdotool", "getwindowgeometry", "--shell", str(wid)], self.display.env, check=False)
            try:
                g = dict(line.split("=", 1) for line in out.split())
                x, y, w, h = (int(g[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
            except (ValueError, KeyError):
                continue
            if rect:
                x0, y0, x1, y1 = rect
                score = abs(x - x0) + abs(y - y0) + abs(x + w - x1) + abs(y + h - y1)
            else:
                score = -w * h
            if best_score is None or score < best_score:
                best, best_score = wid, score
        # The window the keyboard is given to, when it is the one rect asks for.
        self.focus_window = best if best is not None and (not rect or best_score < 40) else None
        if best is None:
            return False
        env = self.display.env
        # A key sent before the X server moved the input focus goes to the window that had it (a question's
        # Return landing on the main window): wait for the focus itself, not only for the window manager's
        # word that the window is active.
        focused = lambda: run(["xdotool", "getwindowfocus"], env, check=False).strip() == str(best)  # noqa: E731
        # Through the window manager where there is one; a window it does not manage (a skinned question
        # box) takes the keyboard directly.
        if "window id" in run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env, check=False):
            run(["xdotool", "windowactivate", str(best)], env, check=False)
            try:
                wait_for("the window manager to give the window the keyboard", lambda: run(
                    ["xdotool", "getactivewindow"], env, check=False).strip() == str(best) and focused(), 2, 0.05)
                return True
            except Failed:
                pass
        run(["xdotool", "windowfocus", str(best)], env, check=False)
        try:
            return bool(wait_for("the window to take the keyboard", focused, 2, 0.05))
        except Failed:
            return False

    def wait_exit(self, timeout):
        try:
            self.proc.wait(timeout)
            return True
        except subprocess.TimeoutExpired:
            return False

    def kill(self):
        if self.running():
            self.proc.kill()
            self.proc.wait(30)


# ---------------------------------------------------------------- the steps

class Scenario:
    def __init__(self, display, program, files, out):
        self.d = display
        self.p = program
        self.files = files
        self.out = out
        self.results = []
        self.project = os.path.join(program.home, "Videos", "holiday.LRF")
        self.boxes = {}
        self.faults = []
        self.refused_drops = []
        self.recent_entry = "not looked at"

    def shot(self, name):
        return self.d.shot(os.path.join(self.out, name + ".png"))

    def crop(self, rect, name):
        return self.d.grab(rect, os.path.join(self.out, "crops", name + ".ppm"))

    def bar_figures(self, name):
        """The pictures of the information bar's size, length and scene count (the texts are drawn by the bar
        itself, so its windows carry none)."""
        ws = self.p.windows()
        fields = [self.p.find(ws, "VQ_Static", id) for id in (DISC_SIZE, DISC_TIME, DISC_SCENES)]
        return [self.crop(f.rect, "{}-{}".format(name, f.id))[2] if f else None for f in fields]

    def movie_rect(self):
        """The movie view below its draw mode buttons (whose shade follows the keyboard focus)."""
        v = self.view()
        button = self.p.find(self.p.windows(), "CJX_UniButton", TIMELINE_BUTTON)
        top = button.rect[3] + 4 if button and v.rect[1] <= button.rect[3] < v.rect[3] else v.rect[1]
        return v.rect[0], top, v.rect[2], v.rect[3]

    def view(self):
        ws = self.p.windows()
        v = self.p.find(ws, "CBex4View")
        if not v:
            raise Failed("no movie view (CBex4View) among the windows: " + ", ".join(w.kind for w in ws))
        return v

    def monitor(self):
        m = self.p.find(self.p.windows(), "CGraphicsPreviewMonitor")
        if not m:
            raise Failed("no monitor picture (CGraphicsPreviewMonitor) among the windows")
        return m

    def settle(self, rect, name, timeout=30, interval=0.3):
        """Waits until the rectangle's picture stays the same over two looks `interval` seconds apart; answers
        it."""
        state = {"last": None, "n": 0}

        def steady():
            state["n"] += 1
            now = self.crop(rect, "{}-{}".format(name, state["n"] % 2))
            same = state["last"] is not None and media.difference(state["last"], now) < 0.002
            state["last"] = now
            return now if same else None
        try:
            return wait_for("the picture of {} to settle".format(name), steady, timeout, interval)
        except Failed:
            return state["last"]

    def answer_start_up_question(self):
        """A start asks how a new disc project is set up: answered by its default key, as a person who
        wants the defaults does."""
        try:
            self.p.wait_windows("the start-up question", lambda ws: self.p.pop_ups(ws), 10)
        except Failed:
            pass
        self.dismiss_pop_ups([])

    def dismiss_pop_ups(self, seen, keys=("Return", "Escape", "space"), skip=None):
        """Notes every question or message that came up, with a screenshot, and answers it: the keys one
        after the other, then a click on its first button; notes what closed it. Windows skip answers true
        for are left alone."""
        for attempt in range(6):
            ws = self.p.windows()
            pops = [w for w in self.p.pop_ups(ws) if not (skip and skip(w))]
            if not pops:
                return
            w = pops[0]
            path = self.shot("popup-{}".format(self.next_number()))
            closed_by = None
            gone = lambda: all(x.handle != w.handle for x in self.p.pop_ups())  # noqa: E731
            self.wait_drag_sources_gone()
            for key in keys:
                # The key goes to the question only once it holds the keyboard: one landing elsewhere
                # would be taken for the question ignoring it.
                try:
                    wait_for("the pop-up to hold the keyboard", lambda: self.p.focus(w.rect) or gone(), 6, 0.2)
                except Failed:
                    self.faults.append("{} never took the keyboard before {} [{}]".format(w.kind, key, path))
                if gone():
                    closed_by = "itself"
                    break
                # The program lists its windows only once its loop runs again: after an answer that sets
                # work going (the HD clip's "Adjust") the list shows the question for a while after its
                # window has left the screen. The window's going is the answer; a next key sent meanwhile
                # would land on the movie and be taken for the one that closed the question.
                own = self.p.focus_window
                left = lambda: own is not None and own not in self.d.windows_of(self.p.proc.pid)  # noqa: E731
                self.d.key(key)
                try:
                    wait_for("the pop-up to close", lambda: gone() or left(), 3)
                    closed_by = key
                except Failed:
                    continue
                try:
                    wait_for("the program to list the pop-up as closed", gone, 60, 0.1)
                except Failed:
                    self.faults.append("{} left the screen after {} but the program still lists it [{}]".format(
                        w.kind, key, path))
                break
            if not closed_by:
                # Its buttons, not the close box in its title bar.
                buttons = [b for b in ws if b.parent == w.handle and "Button" in b.kind and b.title != "x"
                           and b.rect[1] > w.rect[1] + 30]
                for b in buttons:
                    self.d.click(*b.centre())
                    try:
                        wait_for("the pop-up to close", gone, 3)
                        closed_by = "a click on {!r}".format(b.title)
                        break
                    except Failed:
                        pass
            seen.append("pop-up {} {!r} at {} closed by {} [{}]".format(
                w.kind, w.title, w.rect, closed_by or "nothing", path))
            if closed_by not in (keys[0], "itself") and closed_by:
                self.faults.append("{} ignored {} and closed by {} [{}]".format(w.kind, ", ".join(
                    k for k in keys[:keys.index(closed_by)] if k in keys) if closed_by in keys else ", ".join(keys),
                    closed_by, path))
            if not closed_by:
                self.faults.append("{} could not be closed [{}]".format(w.kind, path))
                return

    def wait_drag_sources_gone(self):
        """A key must not be sent while a drag source of the scenario's own still stands: the window manager
        may hand it the keyboard."""
        standing = lambda: run(["xdotool", "search", "--onlyvisible", "--name", "jx drag source"],  # noqa: E731
                               self.d.env, check=False).split()
        try:
            wait_for("the drag sources to leave the screen", lambda: not standing(), 10, 0.1)
        except Failed:
            self.faults.append("a drag source stood on the screen while a pop-up was answered")

    def next_number(self):
        self.counter = getattr(self, "counter", 0) + 1
        return self.counter

    # -- steps

    def step_start(self):
        self.p.start()
        main = self.p.wait_windows("the main window", self.p.main)
        self.p.wait_windows("the movie view", lambda ws: self.p.find(ws, "CBex4View"), 60)
        self.shot("01-start")
        x0, y0, x1, y1 = main.rect
        return "main window {}x{} at {},{}; {} windows".format(x1 - x0, y1 - y0, x0, y0, len(self.p.windows()))

    def drag_files(self, paths, target, attempts=3, place=None):
        """Drags the files from the drag source onto target (x, y), letting go once the target has said that
        it takes them; answers what the drag source said last."""
        log = open(os.path.join(self.out, "drag.txt"), "a")
        x, y = place or self.drag_source_place()
        said = []
        for attempt in range(attempts):
            source = subprocess.Popen([TOOL, "drag", str(x), str(y)] + paths, env=self.tool_env(),
                                      stdout=subprocess.PIPE, stderr=log, text=True, bufsize=1)
            said = []

            def heard(word):
                while select.select([source.stdout], [], [], 0)[0]:
                    line = source.stdout.readline()
                    if not line:
                        break
                    said.append(line.strip())
                return any(s.startswith(word) for s in said)
            def at_place():
                # The source standing at its place (an earlier one may still stand elsewhere).
                for i in run(["xdotool", "search", "--onlyvisible", "--name", "jx drag source"], self.d.env,
                             check=False).split():
                    g = dict(line.split("=", 1) for line in run(
                        ["xdotool", "getwindowgeometry", "--shell", i], self.d.env, check=False).split())
                    if "X" in g and abs(int(g["X"]) - x) + abs(int(g["Y"]) - y) < 80:
                        return g
                return None
            try:
                g = wait_for("the drag source window", at_place, 30)
                sx, sy = int(g["X"]) + int(g["WIDTH"]) // 2, int(g["Y"]) + int(g["HEIGHT"]) // 2
                self.d.xdotool("mousemove", "--sync", sx, sy)
                self.d.xdotool("mousedown", 1)
                self.d.xdotool("mousemove", "--sync", sx + 10, sy + 10)
                wait_for("the drag to start", lambda: heard("dragging"), 10, 0.05)
                steps = 20
                for i in range(1, steps + 1):
                    self.d.xdotool("mousemove", "--sync", int(sx + (target[0] - sx) * i / steps),
                                   int(sy + (target[1] - sy) * i / steps))
                # Small moves over the target until it answers.
                state = {"n": 0}

                def answered():
                    state["n"] += 1
                    self.d.xdotool("mousemove", target[0] + (state["n"] % 2) * 2, target[1])
                    return heard("accepts") or heard("refuses")
                try:
                    wait_for("the target to answer the drag", answered, 10, 0.1)
                except Failed:
                    pass
                self.d.xdotool("mouseup", 1)
                wait_for("the drag source to say how the drop went",
                         lambda: source.poll() is not None or heard("dropped"), 30, 0.1)
            except (Failed, subprocess.TimeoutExpired) as e:
                said.append("no answer ({})".format(e))
            log.write("attempt {}: {}\n".format(attempt + 1, ", ".join(said)))
            if any(s.startswith("dropped") and "nothing" not in s for s in said):
                # The target reads the names from the source after the drop: it stays until the caller
                # has seen the drop taken.
                return ", ".join(said), source
            self.end_drag_source(source)
        return ", ".join(said), None

    def end_drag_source(self, source):
        """Ends a drag source and waits until its window has left the screen: while it stands, the window
        manager may give it the keyboard back (it had it from the press that started the drag), and a key meant
        for a question or the movie window lands on it instead."""
        if source is None:
            return
        end_process(source)
        try:
            wait_for("the drag source's window to go", lambda: not self.d.windows_of(source.pid), 10, 0.05)
        except Failed:
            self.faults.append("the drag source's window stayed on the screen after it ended")

    def drag_source_place(self):
        """Where the drag source stands: bottom right, away from the movie window."""
        w, h = (int(v) for v in self.d.size.split("x"))
        return w - 200, h - 200

    def tool_env(self):
        return dict(self.d.env, XDG_RUNTIME_DIR=os.path.join(self.p.home, "run"))

    def d_height(self):
        return int(self.d.size.split("x")[1])

    def step_drop(self):
        seen = []
        bad = []
        for i, name in enumerate(["hd", "sd", "photo", "music"]):
            # Nothing may stand open from the drop before: a drop while a question waits is not one a
            # person makes.
            questions = []
            self.dismiss_pop_ups(questions)
            v = self.view()
            before = self.crop(v.rect, "drop-before-" + name)
            answer, source = self.drag_files([self.files[name]], v.centre())
            photo_before = None
            if name == "hd" and source:
                photo_before = colour_count(self.crop(v.rect, "photo-before-refused"), media.PHOTO_COLOUR)
                refused = self.drop_while_question(v)
                if refused:
                    bad.append(refused)
            # The program reads the names from the source once it handles the drop: the source stays
            # until the drop shows.
            shown = self.wait_drop_handled(name, v, before, questions, source) if source else False
            if photo_before is not None:
                # Once the question is answered the refused photo must not have come in after all.
                photo_after = colour_count(self.settle(self.view().rect, "photo-after-refused"),
                                           media.PHOTO_COLOUR)
                if photo_after > photo_before + CELL_PIXELS:
                    bad.append("the refused photo, which the movie shows after the question")
            self.end_drag_source(source)
            after = self.settle(self.view().rect, "drop-after-" + name)
            changed = media.difference(before, after)
            path = self.shot("02-drop-{}-{}".format(i + 1, name))
            seen.append("{}: {}, {}, view changed {:.1%}{} [{}]".format(
                name, answer, "shown" if shown else "not shown", changed,
                "; " + "; ".join(questions) if questions else "", path))
            # A question answered by its default key (the HD clip's "Adjust the movie…?") is the program's
            # own; one that needs more, a drop the target refused, or a clip that does not show is a fault.
            # The storyboard has no row for music: the timeline step looks for it.
            odd = [q for q in questions if "closed by Return" not in q]
            if "dropped" not in answer or "dropped nothing" in answer or odd or not shown:
                bad.append(name)
        if bad:
            raise Failed("drops of {} not taken cleanly: {}".format(", ".join(bad), " | ".join(seen)))
        return " | ".join(seen + self.refused_drops)

    def drop_while_question(self, v):
        """While the HD clip's question stands open, a person drags the photo onto the movie window beside
        it: the window, disabled behind the question, must refuse it (the drag source hears so) and the
        movie must not take it. Answers a fault, or None."""
        try:
            box = self.p.wait_windows("the HD clip's question", lambda ws: self.p.pop_ups(ws), 30)[0]
        except Failed:
            self.refused_drops.append("no question came after the HD clip's drop to drop onto")
            return None
        x0, y0, x1, y1 = v.rect
        bx0, by0, bx1, by1 = box.rect
        spots = [(x0 + 40, y0 + 40), (x1 - 40, y0 + 40), (x0 + 40, y1 - 40), (x1 - 40, y1 - 40)]
        spot = next(((x, y) for x, y in spots if not (bx0 - 10 <= x < bx1 + 10 and by0 - 10 <= y < by1 + 10)),
                    None)
        if not spot:
            self.refused_drops.append("the question covers the movie window: no drop beside it")
            return None
        w, h = (int(n) for n in self.d.size.split("x"))
        answer, source = self.drag_files([self.files["photo"]], spot, attempts=1, place=(w - 200, h - 420))
        self.end_drag_source(source)
        path = self.shot("02-drop-while-question")
        self.refused_drops.append("photo dropped at {} while the question stood: {} [{}]".format(
            spot, answer, path))
        # Refused: the target never said it takes the files, and the drop took nothing.
        heard = answer.split(", ")
        if "accepts" in heard or "dropped nothing" not in heard:
            return "photo while the question stood ({})".format(answer)
        return None

    def wait_drop_handled(self, name, v, before, questions, source=None, timeout=60):
        """After a drop: answers each question it asks and waits until the movie view shows what was
        dropped (a cell in the clip's or the photo's colour) with no question for a second. The storyboard
        shows no music: for it, three seconds without a question. Answers whether that came. The program
        has read the names from the drag source before it asks: the source is ended before an answer."""
        colour = dict(media.CLIP_COLOURS, photo=media.PHOTO_COLOUR).get(name)
        had = colour_count(before, colour) if colour else 0
        quiet_since = time.monotonic()
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.p.pop_ups():
                self.end_drag_source(source)
                self.dismiss_pop_ups(questions)
                quiet_since = time.monotonic()
                continue
            quiet = time.monotonic() - quiet_since
            if colour is None:
                if quiet > 3.0:
                    return True
            elif quiet > 1.0 and colour_count(self.crop(v.rect, "drop-now"), colour) > had + CELL_PIXELS:
                return True
            time.sleep(0.3)
        return False

    def storyboard_cells(self, name):
        """The storyboard's cells by what they show (the clips' and the photo's grounds): screen rectangles of
        their pictures, and their order left to right."""
        rect = self.movie_rect()
        w, h, px = self.settle(rect, name)
        cells = {}
        for what, colour in dict(media.CLIP_COLOURS, photo=media.PHOTO_COLOUR).items():
            # A cell's picture, not a small mark in its colour; the widest where one shows twice.
            runs = [r for r in media.colour_columns(w, h, px, colour, min_count=4, max_gap=3) if r[1] - r[0] >= 20]
            if runs:
                x0, x1, y0, y1 = max(runs, key=lambda r: r[1] - r[0])
                cells[what] = (rect[0] + x0, rect[1] + y0, rect[0] + x1, rect[1] + y1)
        return cells, [k for k, _ in sorted(cells.items(), key=lambda kv: kv[1][0])]

    def position_lines(self, name, cells):
        """Screen x of the columns the red position line runs down above the storyboard's cells: pure red over
        most of the rows between the ruler and the cells' pictures."""
        rect = self.movie_rect()
        w, h, px = self.settle(rect, name)
        bottom = min(h, min(c[1] for c in cells.values()) - rect[1] - 8)
        if bottom <= 0:
            return []
        found = []
        for x in range(w):
            red = sum(1 for y in range(bottom) if px[3 * (w * y + x)] > 200 and px[3 * (w * y + x) + 1] < 40
                      and px[3 * (w * y + x) + 2] < 40)
            if red >= bottom * 0.6:
                found.append(rect[0] + x)
        return found

    def cells_in_order(self, name, wanted, timeout=20):
        """The cells once they stand in the order wanted (a list of names), else as they stand at the end."""
        state = {}

        def look():
            state["cells"], state["order"] = self.storyboard_cells(name)
            return state["order"] == wanted
        try:
            wait_for("the cells in the order {}".format(wanted), look, timeout, 0.3)
        except Failed:
            pass
        return state["cells"], state["order"]

    def monitor_clip(self, name, clip, timeout=15):
        """The code (clip number, frame) the monitor shows once it shows clip (its number), else what it shows
        at the end."""
        m = self.monitor()
        state = {}

        def look():
            state["code"] = media.decode_strip(*self.crop(m.rect, name))
            return state["code"] is not None and state["code"][0] == clip
        try:
            wait_for("the monitor to show clip {}".format(clip), look, timeout, 0.3)
        except Failed:
            pass
        return state["code"]

    def step_storyboard(self):
        """In the storyboard, where the dropped clips and the photo stand as cells: the second clip's cell
        dragged onto the first one goes before it, the red position line above the cells before it (a click on
        it then shows it on the monitor at the movie's start, and the first clip after it); the first clip's
        menu (a right click on its cell) cuts it from the movie; Ctrl+Z twice brings it back and then the old
        order; the first clip's cell dragged to the end takes the position to its start (its line before the
        cell, the monitor shows its first frame) and Ctrl+Z takes that back; the position goes back to the
        start."""
        seen = []
        faults = []
        if not self.switch_mode(STORYBOARD_BUTTON, "CStoryBoardDrawModeWindow"):
            raise Failed("no storyboard [{}]".format(self.shot("02s-storyboard-none")))
        old = ["hd", "sd", "photo"]
        cells, order = self.cells_in_order("storyboard-0", old)
        seen.append("cells {} at {} [{}]".format(order, [cells[k] for k in order],
                                                 self.shot("02s-storyboard-1-before")))
        if order != old:
            raise Failed("the storyboard does not show the clips and the photo in the order they were dropped | "
                         + " | ".join(seen))
        self.p.focus()
        hd, sd = cells["hd"], cells["sd"]
        cy = (sd[1] + sd[3]) // 2
        rect = self.movie_rect()

        def dragging():
            self.settle(rect, "storyboard-dragging")
            seen.append("dragging [{}]".format(self.shot("02s-storyboard-2-dragging")))
        # The second clip's cell, held and dragged onto the first half of the first one: the red mark before
        # the first cell says where it lands.
        self.d.drag((sd[0] + sd[2]) // 2, cy, hd[0] + (hd[2] - hd[0]) // 4, cy, drawn=dragging)
        moved = ["sd", "hd", "photo"]
        cells, order = self.cells_in_order("storyboard-moved", moved)
        seen.append("dropped: cells {} [{}]".format(order, self.shot("02s-storyboard-3-moved")))
        if order != moved:
            faults.append("after the drag the cells stand as {}, not {}".format(order, moved))
        else:
            # The position goes to the moved cell's start: its red line stands before the cell.
            lines = self.position_lines("storyboard-moved-line", cells)
            seen.append("position line at {}".format(lines))
            if len(lines) != 1 or lines[0] >= cells["sd"][0]:
                faults.append("after the drag the position line stands at {}, not once before the moved sd cell"
                              " at {}".format(lines, cells["sd"][0]))
            # A click on a cell puts the position at its start: the monitor shows that clip there.
            for what, clip in (("sd", 2), ("hd", 1)):
                x0, y0, x1, y1 = cells[what]
                self.d.click((x0 + x1) // 2, (y0 + y1) // 2)
                code = self.monitor_clip("storyboard-monitor-" + what, clip)
                seen.append("click on the {} cell: the monitor shows {} [{}]".format(
                    what, code, self.shot("02s-storyboard-4-monitor-" + what)))
                # The clip's first frame: the position stands at the cell's start.
                if not code or code[0] != clip or code[1] > 2:
                    faults.append("a click on the moved {} cell shows {} on the monitor, not clip {}'s start".format(
                        what, code, clip))
        # The first clip's menu from its cell: on the Record screen it offers the clipboard's Cut, Copy and
        # Paste; Cut takes the clip out of the movie.
        cells, order = self.storyboard_cells("storyboard-menu-before")
        if "hd" not in cells:
            raise Failed("the storyboard lost the first clip | " + " | ".join(seen + faults))
        x0, y0, x1, y1 = cells["hd"]
        self.d.click((x0 + x1) // 2, (y0 + y1) // 2)
        menu = self.open_menu((x0 + x1) // 2, (y0 + y1) // 2, "cell menu", "02s-storyboard-no-menu")
        entries = self.menu_entries(menu, "storyboard-menu")
        seen.append("cell menu {} entries at {} [{}]".format(len(entries), menu.rect,
                                                             self.shot("02s-storyboard-5-menu")))
        if not entries:
            self.close_menus()
            raise Failed("the cell menu shows no entries | " + " | ".join(seen + faults))
        self.d.click(menu.rect[0] + 30, sum(entries[0]) // 2)
        self.close_menus()
        without = [k for k in order if k != "hd"]
        cells, after_cut = self.cells_in_order("storyboard-cut", without)
        seen.append("Cut: cells {} [{}]".format(after_cut, self.shot("02s-storyboard-6-cut")))
        if after_cut != without:
            faults.append("Cut from the cell menu leaves the cells as {}, not {}".format(after_cut, without))
        # Ctrl+Z takes the cut back, then the move.
        self.p.focus()
        self.d.key("ctrl+z")
        cells, undone = self.cells_in_order("storyboard-undo-cut", order)
        seen.append("undo: cells {} [{}]".format(undone, self.shot("02s-storyboard-7-undo-cut")))
        if undone != order:
            faults.append("Ctrl+Z after the Cut leaves the cells as {}, not {}".format(undone, order))
        self.d.key("ctrl+z")
        cells, back = self.cells_in_order("storyboard-undo-move", old)
        seen.append("undo: cells {} [{}]".format(back, self.shot("02s-storyboard-8-undo-move")))
        if back != old:
            faults.append("Ctrl+Z after the move leaves the cells as {}, not {}".format(back, old))
        # The first clip's cell dragged past the last one goes to the end, and the position goes with it to
        # the cell's start: the monitor turns from the second clip (clicked before) to the first clip's first
        # frame. Ctrl+Z takes the move back.
        if back == old:
            x0, y0, x1, y1 = cells["sd"]
            self.d.click((x0 + x1) // 2, (y0 + y1) // 2)
            code = self.monitor_clip("storyboard-monitor-sd-again", 2)
            seen.append("click on the sd cell: the monitor shows {}".format(code))
            hd, photo = cells["hd"], cells["photo"]
            cy = (hd[1] + hd[3]) // 2
            past = min(photo[2] + (photo[2] - photo[0]), rect[2] - 10)
            self.d.drag((hd[0] + hd[2]) // 2, cy, past, cy)
            at_end = ["sd", "photo", "hd"]
            cells, order = self.cells_in_order("storyboard-to-end", at_end)
            seen.append("first cell dragged to {}: cells {} [{}]".format(past, order,
                                                                       self.shot("02s-storyboard-10-to-end")))
            if order != at_end:
                faults.append("after the drag to the end the cells stand as {}, not {}".format(order, at_end))
            else:
                lines = self.position_lines("storyboard-to-end-line", cells)
                seen.append("position line at {}".format(lines))
                if len(lines) != 1 or not cells["photo"][2] <= lines[0] < cells["hd"][0]:
                    faults.append("after the drag to the end the position line stands at {}, not once between the"
                                  " photo's cell and the moved hd cell".format(lines))
                code = self.monitor_clip("storyboard-monitor-end", 1)
                seen.append("the monitor shows {} [{}]".format(code, self.shot("02s-storyboard-11-monitor-end")))
                if not code or code[0] != 1 or code[1] > 2:
                    faults.append("after the first clip's cell went to the end the monitor shows {}, not the first"
                                  " clip's start".format(code))
            self.p.focus()
            self.d.key("ctrl+z")
            cells, back = self.cells_in_order("storyboard-undo-end", old)
            seen.append("undo: cells {} [{}]".format(back, self.shot("02s-storyboard-12-undo-end")))
            if back != old:
                faults.append("Ctrl+Z after the move to the end leaves the cells as {}, not {}".format(back, old))
        # The position back at the movie's start, where the drop left it: the monitor shows the first clip.
        self.click_monitor_button(TO_START)
        code = self.monitor_clip("storyboard-monitor-start", 1)
        seen.append("to the start: the monitor shows {} [{}]".format(code, self.shot("02s-storyboard-9-start")))
        if not code or code[0] != 1 or code[1] > 2:
            faults.append("at the movie's start after the undo the monitor shows {}, not the first clip's start"
                          .format(code))
        if faults:
            raise Failed("; ".join(faults) + " | " + " | ".join(seen))
        return " | ".join(seen)

    def timeline_window(self, ws):
        return self.p.find(ws, "CArrangerDrawModeWindow")

    def step_timeline(self):
        tried = []
        v = self.view()
        # The draw mode windows' Timeline button (the document's draw mode 0 command), else Tab.
        button = self.p.find(self.p.windows(), "CJX_UniButton", TIMELINE_BUTTON)
        if button and not self.timeline_window(self.p.windows()):
            self.d.click(*button.centre())
            tried.append("the Timeline button at {}".format(button.rect))
            try:
                self.p.wait_windows("a timeline draw mode window", self.timeline_window, 10)
            except Failed:
                pass
        if not self.timeline_window(self.p.windows()):
            self.p.focus()
            self.d.key("Tab")
            tried.append("Tab")
            try:
                self.p.wait_windows("a timeline draw mode window", self.timeline_window, 10)
            except Failed:
                pass
        ws = self.p.windows()
        path = self.shot("03-timeline")
        t = self.timeline_window(ws)
        if not t:
            modes = [w.kind for w in ws if "DrawMode" in w.kind]
            raise Failed("no timeline after {}: draw mode windows {} [{}]".format(", ".join(tried) or "nothing",
                                                                                 modes, path))
        # The objects' pictures may come a little later.
        try:
            wait_for("the HD clip's pictures in the timeline", lambda: "hd" in self.find_boxes("timeline"), 20, 0.5)
        except Failed:
            pass
        if "hd" not in self.boxes:
            raise Failed("the timeline shows no picture of the HD clip [{}]".format(path))
        # The dropped music: an object on a sound lane of its own, below the clips' sound.
        bands = sound_bands(self.settle(t.rect, "timeline-sound"))
        found = "sound lanes at rows {}".format(", ".join("{}-{}".format(t.rect[1] + a, t.rect[1] + b)
                                                          for a, b in bands) or "none")
        if len(bands) < 2:
            raise Failed("the timeline shows no music below the clips' sound ({}) [{}]".format(found, path))
        return "timeline {} after {}, shows {}; {} [{}]".format(t.rect, ", ".join(tried) or "nothing",
                                                                self.describe_boxes(), found, path)

    def find_boxes(self, name):
        """Where the clips' and the photo's pictures lie in the timeline (screen rectangles)."""
        t = self.timeline_window(self.p.windows())
        if not t:
            raise Failed("the timeline is gone")
        pic = self.settle(t.rect, name)
        w, h, px = pic
        self.boxes = {}
        colours = dict(media.CLIP_COLOURS, photo=media.PHOTO_COLOUR)
        for what, colour in colours.items():
            # A clip's pictures stand on the grid's slots with its ground between them: its columns are one
            # box from its first picture to its last; a photo is one picture.
            runs = media.colour_columns(w, h, px, colour, min_count=4, max_gap=3 if what == "photo" else w)
            runs = [r for r in runs if r[1] - r[0] >= 3]
            if runs:
                self.boxes[what] = [(t.rect[0] + r[0], t.rect[1] + r[2], t.rect[0] + r[1], t.rect[1] + r[3])
                                    for r in runs]
        if "hd" not in self.boxes:
            # Objects drawn without their pictures: the first track's plain light object, which is the HD clip.
            plain = self.plain_object(pic, self.ruler_y() + 14 - t.rect[1])
            if plain:
                self.plain_objects = True
                x0, y0, x1, y1 = plain
                self.boxes["hd"] = [(t.rect[0] + x0, t.rect[1] + y0, t.rect[0] + x1, t.rect[1] + y1)]
        return self.boxes

    @staticmethod
    def plain_object(pic, top):
        """The first light run (an object without its picture) below top: (x0, y0, x1, y1) in the picture."""
        w, h, px = pic

        def light(x, y):
            i = 3 * (w * y + x)
            return px[i] + px[i + 1] + px[i + 2] > 3 * 150
        for y in range(max(0, top), h):
            if sum(1 for x in range(0, w, 4) if light(x, y)) * 4 > w // 3:
                row = min(h - 1, y + 10)
                xs = [x for x in range(w) if light(x, row)]
                if not xs:
                    return None
                x0 = xs[0]
                x1 = x0
                while x1 < w and light(x1, row):
                    x1 += 1
                y1 = row
                while y1 < h and light(x0 + 2, y1):
                    y1 += 1
                return x0, y, x1, y1
        return None

    def describe_boxes(self):
        return ", ".join("{} at {}".format(k, v) for k, v in sorted(self.boxes.items())) or "no clip pictures"

    def hd_box(self):
        if "hd" not in self.boxes:
            raise Failed("the HD clip is not seen in the timeline: " + self.describe_boxes())
        return self.boxes["hd"][0]

    def cell_code(self, x0, name):
        """The frame code of the HD clip's cell whose picture starts at screen x x0, in the rows the clip's
        pictures fill; None while the clips are drawn without their pictures."""
        if getattr(self, "plain_objects", False):
            return None
        _, y0, _, y1 = self.hd_box()
        aspect = media.CLIPS["hd"][2] / media.CLIPS["hd"][3]
        return media.decode_strip(*self.crop((x0, y0, x0 + int(round((y1 - y0) * aspect)) + 1, y1), name))

    def cell_code_when(self, name, x0, wanted, timeout=10):
        """The code of the cell at x0 once `wanted` holds for it (its frame is read meanwhile), else the code
        it shows at the end."""
        try:
            return wait_for(name, lambda: (lambda code: code if code and wanted(code) else None)(
                self.cell_code(x0, name)), timeout, 0.2)
        except Failed:
            return self.cell_code(x0, name)

    def step_edit(self):
        seen = []
        t = self.timeline_window(self.p.windows())
        if not t:
            raise Failed("no timeline")
        self.find_boxes("edit-0")
        x0, y0, x1, y1 = self.hd_box()
        cy = (y0 + y1) // 2
        # The keys go to the program's window, as after a click on its title bar; the click on the clip
        # gives the timeline the keyboard within it.
        self.p.focus()
        # Select: a click on the clip changes how it is drawn.
        before = self.crop(t.rect, "edit-select-before")
        self.d.click((x0 + x1) // 2, cy)
        after = self.settle(t.rect, "edit-select-after")
        seen.append("select: timeline changed {:.1%} [{}]".format(media.difference(before, after),
                                                                 self.shot("04-edit-1-select")))
        # Where the clip is now that it is selected (its pictures may have come meanwhile).
        self.find_boxes("edit-selected")
        x0, y0, x1, y1 = self.hd_box()
        drawn = lambda: self.settle(t.rect, "edit-drag")  # noqa: E731
        # Move: drag the clip right by 60 pixels.
        self.d.drag((x0 + x1) // 2, cy, (x0 + x1) // 2 + 60, cy, drawn=drawn)
        self.find_boxes("edit-move")
        mx0, _, mx1, _ = self.hd_box()
        seen.append("move: {}..{} -> {}..{} [{}]".format(x0, x1, mx0, mx1, self.shot("04-edit-2-move")))
        moved = mx0 - x0
        first_before = self.cell_code(mx0, "edit-first-cell-before")
        # Trim: drag the left edge 40 pixels right (the right one may lie beyond the view).
        self.d.drag(mx0 + 2, cy, mx0 + 42, cy, drawn=drawn)
        self.find_boxes("edit-trim")
        tx0, _, tx1, _ = self.hd_box()
        # The monitor shows the trimmed clip's new first picture; its first cell comes to show it too.
        at_trim = media.decode_strip(*self.crop(self.monitor().rect, "edit-trim-monitor"))
        first_after = self.cell_code_when("edit-first-cell-trimmed", tx0, lambda code: code == at_trim)
        seen.append("trim: {}..{} -> {}..{}, first cell {} -> {} at the monitor's {} [{}]".format(
            mx0, mx1, tx0, tx1, first_before, first_after, at_trim, self.shot("04-edit-3-trim")))
        trimmed = tx0 - mx0
        # Split: put the cursor in the middle of the clip (a click on the ruler above it) and cut the scene (T).
        middle = (tx0 + tx1) // 2
        ruler_y = self.ruler_y()
        before_split = self.crop(t.rect, "edit-before-split")
        self.d.click(middle, ruler_y)
        self.d.click(middle, cy)
        scenes_before = self.bar_figures("edit-bar-before-split")[2]
        self.d.key("t")
        self.find_boxes("edit-split")
        split_seen = media.difference(before_split, self.settle(t.rect, "edit-split"))
        # The split makes one scene more: the information bar counts it at once.
        try:
            wait_for("the bar's scene count", lambda: self.bar_figures("edit-bar-split")[2] != scenes_before, 10, 0.3)
            bar_split = True
        except Failed:
            bar_split = False
        # The right part's first cell shows the picture the monitor shows at the cut.
        at_cut = media.decode_strip(*self.crop(self.monitor().rect, "edit-split-monitor"))
        right_first = self.cell_code_when("edit-right-first-cell", middle, lambda code: code == at_cut)
        seen.append("split: {:.1%} of the timeline changed, the bar's scene count {}, the right part's first cell {}"
                    " at the monitor's {} [{}]".format(split_seen, "changed" if bar_split else "stayed", right_first,
                                                       at_cut, self.shot("04-edit-4-split")))
        split_picture = self.settle(t.rect, "edit-split-picture")
        split_boxes = list(self.find_boxes("edit-split-boxes").get("hd", []))
        # Delete the right piece (after the split): the movie still starts with the clip, for the play and
        # ruler steps.
        self.d.click((middle + tx1) // 2, cy)
        self.d.key("Delete")
        deleted = self.settle(t.rect, "edit-delete")
        self.find_boxes("edit-delete")
        after_delete = list(self.boxes.get("hd", []))
        seen.append("delete: {}, {:.1%} of the timeline changed [{}]".format(
            after_delete, media.difference(split_picture, deleted), self.shot("04-edit-5-delete")))
        # Undo and redo: the timeline looks as before the delete, then as after it.
        self.p.focus()
        self.d.key("ctrl+z")
        # The clip's extent tells; its pictures may be drawn from a neighbouring frame the one time and the
        # exact one the other.
        undone = list(self.find_boxes("edit-undo").get("hd", []))
        seen.append("undo: {} (before the delete {}) [{}]".format(undone, split_boxes, self.shot("04-edit-6-undo")))
        self.d.key("ctrl+y")
        redone = list(self.find_boxes("edit-redo").get("hd", []))
        seen.append("redo: {} (after the delete {}) [{}]".format(redone, after_delete, self.shot("04-edit-7-redo")))
        # The cut menu's K: the clip's part before the cursor goes and the rest closes up to where it began;
        # undo brings it back for the steps that follow.
        scene_cut, scene_back = [], []
        if redone:
            rx0, _, rx1, _ = redone[0]
            self.d.click((rx0 + rx1) // 2, ruler_y)
            self.d.click((rx0 + rx1) // 2, cy)
            self.d.key("k")
            scene_cut = list(self.find_boxes("edit-scene-beginning").get("hd", []))
            seen.append("K: {} [{}]".format(scene_cut, self.shot("04-edit-8-scene-beginning")))
            # K is one undo step: one press brings the scene's beginning back.
            self.p.focus()
            self.d.key("ctrl+z")
            scene_back = list(self.find_boxes("edit-scene-undo").get("hd", []))
            seen.append("undo: {} [{}]".format(scene_back, self.shot("04-edit-9-scene-undo")))
        self.dismiss_pop_ups(seen)
        faults = []
        if abs(moved - 60) > 8:
            faults.append("the clip moved by {} px, not 60".format(moved))
        if abs(trimmed - 40) > 8:
            faults.append("the clip got {} px shorter, not 40".format(trimmed))
        if at_trim and not getattr(self, "plain_objects", False) and first_after != at_trim:
            faults.append("after the trim the clip's first cell shows {}, not the monitor's {}".format(
                first_after, at_trim))
        if split_seen < 0.0005:
            faults.append("the split (T) changed nothing")
        if at_cut and not getattr(self, "plain_objects", False) and right_first != at_cut:
            faults.append("the split's right part starts with {} where the monitor at the cut shows {}".format(
                right_first, at_cut))
        if scenes_before is not None and not bar_split:
            faults.append("the information bar's scene count stayed after the split")
        if media.difference(split_picture, deleted) < 0.002 or same_boxes(split_boxes, after_delete):
            faults.append("the delete changed nothing")
        if not same_boxes(split_boxes, undone):
            faults.append("undo did not bring the deleted piece back")
        if not same_boxes(after_delete, redone):
            faults.append("redo did not delete it again")
        if not scene_cut or same_boxes(redone, scene_cut) or abs(scene_cut[0][0] - redone[0][0]) > 8 \
                or scene_cut[0][2] >= redone[0][2] - 8:
            faults.append("K did not delete the scene's beginning before the cursor")
        if not same_boxes(redone, scene_back):
            faults.append("undo did not bring the scene's beginning back")
        if faults:
            raise Failed("; ".join(faults) + " | " + " | ".join(seen))
        return " | ".join(seen)

    def ruler_y(self):
        """The ruler: the time labels' strip at the timeline's top, under the draw mode buttons and the marker
        row (14 pixels) between them and the ruler."""
        ws = self.p.windows()
        t = self.timeline_window(ws)
        button = self.p.find(ws, "CJX_UniButton", TIMELINE_BUTTON)
        top = button.rect[3] if button else t.rect[1]
        return top + 22

    def play(self, name, seconds=5.0):
        """Plays seconds long while grabbing the monitor; answers (grabs, sound file copy)."""
        m = self.monitor()
        x0, y0, x1, y1 = m.rect
        folder = os.path.join(self.out, name)
        shutil.rmtree(folder, ignore_errors=True)
        if os.path.exists(self.p.sound):
            os.remove(self.p.sound)
        grabber = subprocess.Popen([TOOL, "grab", str(x0), str(y0), str(x1 - x0), str(y1 - y0),
                                    str(int(seconds * 1000)), folder, self.p.sound], env=self.tool_env())
        self.click_monitor_button(PLAY)
        try:
            grabber.wait(seconds * 6 + 60)
        except subprocess.TimeoutExpired:
            grabber.kill()
            raise Failed("the grabber did not end")
        self.click_monitor_button(STOP)
        copy = os.path.join(self.out, name + "-sound.raw")
        if os.path.exists(self.p.sound):
            shutil.copyfile(self.p.sound, copy)
        grabs = []
        with open(os.path.join(folder, "grabs.txt")) as f:
            for line in f:
                i, at, size = (int(x) for x in line.split())
                code = media.decode_strip(*media.read_ppm(os.path.join(folder, "{:04d}.ppm".format(i))))
                grabs.append((at, size, code))
        return grabs, copy

    def check_play(self, name, seconds=5.0, start_frame=None):
        if not self.p.running():
            raise Failed("jxstudio is not running")
        self.p.focus()
        t0 = time.monotonic()
        still = media.decode_strip(*self.crop(self.monitor().rect, name + "-still"))
        grabs, sound = self.play(name, seconds)
        self.shot(name + "-after")
        faults = []
        frames = [g[2] for g in grabs if g[2]]
        # The picture the monitor showed before Play may stand until the first played one comes.
        while frames and still and frames[0] == still:
            frames.pop(0)
        distinct = []
        for f in frames:
            if not distinct or distinct[-1] != f:
                distinct.append(f)
        backwards = sum(1 for a, b in zip(distinct, distinct[1:]) if a[0] == b[0] and b[1] < a[1])
        summary = "{} grabs in {:.1f} s, {} decoded, {} different pictures".format(
            len(grabs), time.monotonic() - t0, len(frames), len(set(distinct)))
        changes = []
        for at, _, code in grabs:
            if code and (not changes or changes[-1][1] != code):
                changes.append((at, code))
        if changes:
            summary += "; shown (ms: clip/frame): " + ", ".join(
                "{}: {}/{}".format(at, c[0], c[1]) for at, c in changes[:40]) + (" …" if len(changes) > 40 else "")
        if len(set(distinct)) < 8:
            faults.append("fewer than 8 different pictures")
        if backwards:
            faults.append("{} steps back in the frame order".format(backwards))
        if start_frame is not None and distinct and abs(distinct[0][1] - start_frame) > 3:
            faults.append("play started at frame {}, not near {}".format(distinct[0][1], start_frame))
        # The sound: 48 kHz 16-bit stereo, the format the movie plays in.
        rate, channels = 48000, 2
        size = os.path.getsize(sound) if os.path.exists(sound) else 0
        if size < rate * channels * 2:
            faults.append("the sound file holds {} bytes".format(size))
        else:
            samples = media.read_s16(sound, channels)
            tones = media.ToneReader(samples, rate)
            clean = [i for i, l in enumerate(tones.labels) if l[0] is not None]
            if not clean:
                faults.append("no clip tone in the recorded sound")
            else:
                first, last = clean[0], clean[-1]
                gaps = tones.silent_spans(first, last)
                summary += "; sound {:.2f} s of tone from {:.2f} s".format(
                    (last - first) * tones.hop / rate, first * tones.hop / rate)
                # Play edges may hold a short ramp; inside, no span without tone.
                if gaps:
                    faults.append("the sound breaks off: " + ", ".join("{:.3f}-{:.3f} s".format(a, b)
                                                                       for a, b in gaps[:8]))
                # Picture against sound: the grab's frame against the tone that sounded when it was grabbed.
                buffer = 1024 * channels * 2
                offsets = []
                for at, bytes_written, code in grabs:
                    if not code or bytes_written <= 0:
                        continue
                    heard = max(0, (bytes_written - buffer // 2) // (channels * 2))
                    position = tones.source_seconds(heard)
                    if position is None:
                        continue
                    offsets.append(media.cyclic_difference(code[1] / media.FPS, position))
                if len(offsets) < 10:
                    faults.append("only {} grabs could be set against the sound".format(len(offsets)))
                else:
                    offsets.sort()
                    median = offsets[len(offsets) // 2]
                    spread = offsets[int(len(offsets) * 0.9)] - offsets[int(len(offsets) * 0.1)]
                    summary += "; picture minus sound {:+.0f} ms (10-90% spread {:.0f} ms, {} grabs)".format(
                        median * 1000, spread * 1000, len(offsets))
                    if abs(median) > 1.0 / media.FPS:
                        faults.append("picture and sound are {:+.0f} ms apart".format(median * 1000))
        if faults:
            raise Failed("; ".join(faults) + " | " + summary)
        return summary

    def monitor_button(self, id):
        """A button of the transport bar under the monitor (the bar's buttons are skinned buttons that
        delete themselves with their window)."""
        b = next((w for w in self.p.windows() if w.id == id and "VQ_UniButton" in w.kind), None)
        if not b:
            raise Failed("the monitor has no button {}".format(id))
        return b

    def click_monitor_button(self, id):
        self.d.click(*self.monitor_button(id).centre())

    def transport_lit(self, state, shot):
        """Play and Stop under the monitor are lit for the movie in front: their window is enabled within a
        few seconds of `state` (the command update runs when the program is idle)."""
        def lit():
            ws = self.p.windows()
            bs = [next((w for w in ws if w.id == id and "VQ_UniButton" in w.kind), None) for id in (PLAY, STOP)]
            return all(b and not (b.style & WS_DISABLED) for b in bs)
        try:
            wait_for("Play and Stop to be lit " + state, lit, 10, 0.3)
        except Failed:
            raise Failed("Play and Stop under the monitor are greyed {} [{}]".format(state, self.shot(shot)))

    def step_play(self):
        # From the movie's start, once the monitor shows it (where the movie starts with a clip).
        self.click_monitor_button(TO_START)
        m = self.monitor()
        try:
            wait_for("the monitor to show the movie's start", lambda: (lambda c: c and c[1] < 10)(
                media.decode_strip(*self.crop(m.rect, "to-start"))), 3, 0.2)
        except Failed:
            pass
        return self.check_play("05-play")

    def step_wind(self):
        # Holding the transport bar's fast-forward button under the monitor winds the picture on from the
        # movie's start; letting go leaves the start marker where it stopped.
        self.click_monitor_button(TO_START)
        m = self.monitor()
        try:
            wait_for("the monitor to show the movie's start", lambda: (lambda c: c and c[1] < 10)(
                media.decode_strip(*self.crop(m.rect, "wind-start"))), 3, 0.2)
        except Failed:
            pass
        start = media.decode_strip(*self.settle(m.rect, "wind-start"))
        x, y = self.monitor_button(FORWARD).centre()
        self.d.xdotool("mousemove", "--sync", x, y)
        self.d.xdotool("mousedown", 1)
        held = time.monotonic()
        # Held as a person holds it; the picture is looked at while it winds.
        seen = set()
        while time.monotonic() - held < 1.5:
            c = media.decode_strip(*self.crop(m.rect, "winding"))
            if c:
                seen.add(c)
            time.sleep(0.1)
        self.d.xdotool("mouseup", 1)
        wound = media.decode_strip(*self.settle(m.rect, "wind-end"))
        self.shot("06-wind")
        if not wound:
            raise Failed("after winding the monitor shows no frame code")
        # A movie whose first clip the edits moved on starts with black: no code at its start.
        before = start or (1, 0)
        if wound[0] == before[0] and wound[1] <= before[1] + 10:
            raise Failed("held 1.5 s, the picture went from {}/{} only to {}/{}".format(
                before[0], before[1], wound[0], wound[1]))
        return "held 1.5 s: clip/frame {} to {}/{}, {} pictures seen while winding".format(
            "{}/{}".format(*start) if start else "(black at the start)", wound[0], wound[1], len(seen))

    def step_jog(self):
        # The jog wheel on the transport bar's extended row, which the edit screen offers (the record screen
        # has no extended bar): dragged by half its width with the mouse, it moves the picture on by one unit,
        # 15 frames; dragged back, the picture is where it was. With the row open the movie area's edge is as
        # a redraw draws it. The record screen comes back at the end.
        def control(id, ws=None):
            return next((w for w in (ws if ws is not None else self.p.windows()) if w.id == id), None)
        edit = control(EDIT_SCREEN)
        if not edit:
            raise Failed("the main window has no Edit screen button")
        self.d.click(*edit.centre())
        opened = False
        left_open = False
        m = None
        try:
            if not control(JOG):
                button = self.p.wait_windows("the extended bar's button on the edit screen",
                                             lambda ws: control(EXTENDED_BAR, ws))
                self.d.click(*button.centre())
                opened = True
            jog = self.p.wait_windows("the extended bar's jog wheel", lambda ws: control(JOG, ws))
            m = self.monitor()
            before = media.decode_strip(*self.settle(m.rect, "jog-before"))
            if not before:
                raise Failed("before the jog the monitor shows no frame code")
            left, top, right, bottom = jog.rect
            y = (top + bottom) // 2
            half = (right - left) // 2
            self.d.drag(left + 2, y, left + 2 + half, y)
            on = media.decode_strip(*self.settle(m.rect, "jog-on"))
            self.shot("06-jog")
            # The edit screen shows no import window: the monitor stands at the frame's left border, so that
            # no bare frame ground lies left of its picture.
            frame = self.p.main(self.p.windows())
            bare = None
            if frame and m.rect[0] - frame.rect[0] > 2:
                strip = self.crop((frame.rect[0] + 1, m.rect[1], m.rect[0], m.rect[3]), "jog-left-of-monitor")
                # The monitor's own margin there may hold a few pixels of a like shade; a room is most of it.
                looked_at = ((strip[0] + 1) // 2) * ((strip[1] + 1) // 2)
                bare = colour_count(strip, FRAME_GROUND, 6)
                if bare * 4 < looked_at:
                    bare = None
            # The movie's 16:9 picture is lower than the monitor's 4:3 room: the windows below the monitor
            # follow its lower edge, so no band of frame ground lies under it.
            below = None
            if frame and frame.rect[3] - m.rect[3] > 40:
                strip = self.crop((m.rect[0], m.rect[3], m.rect[2], m.rect[3] + 20), "jog-below-monitor")
                looked_at = ((strip[0] + 1) // 2) * ((strip[1] + 1) // 2)
                below = colour_count(strip, FRAME_GROUND, 6)
                if below * 4 < looked_at:
                    below = None
            # The extended bar makes the monitor taller: the movie windows move down with its lower edge, so
            # the monitor covers none of the movie window's caption and buttons.
            covered = None
            placed = self.monitor()
            client = next((w for w in self.p.windows() if w.kind == "CMDIClientLayoutWnd"), None)
            if placed and client and client.rect[0] < placed.rect[2] and placed.rect[0] < client.rect[2] and \
                    client.rect[1] < placed.rect[3]:
                covered = "monitor {}, movie windows {}".format(placed.rect, client.rect)
            self.d.drag(left + 2 + half, y, left + 2, y)
            back = media.decode_strip(*self.settle(m.rect, "jog-back"))
            # The movie windows moved down with the monitor: the movie area's edge shows at its new place what
            # a redraw from scratch shows there, no rows of what stood there before.
            stale_edge = self.movie_area_edge_after_redraw("jog-extended")
        finally:
            if opened:
                # The row is closed again, so that the next starts find the bar as a first start leaves it.
                b = control(EXTENDED_BAR_CLOSE) or control(EXTENDED_BAR)
                if b:
                    self.d.click(*b.centre())
                    try:
                        self.p.wait_windows("the extended bar closed", lambda ws: not control(JOG, ws))
                    except Failed:
                        left_open = True
            r = control(RECORD_SCREEN)
            if r:
                self.d.click(*r.centre())
                # The record screen centres the monitor again: the next steps look at it where it then stands.
                edit_place = m.rect if m else None
                try:
                    self.p.wait_windows("the monitor back in the record screen's place", lambda ws: (
                        lambda mm: mm is not None and mm.rect != edit_place)(self.p.find(ws, "CGraphicsPreviewMonitor")))
                except Failed:
                    pass
        if left_open:
            raise Failed("the extended bar's close button left the bar open")
        summary = "clip/frame {}/{}, jogged on to {}, back to {}".format(
            before[0], before[1], "{}/{}".format(*on) if on else "no code", "{}/{}".format(*back) if back else "no code")
        if not on or on[0] != before[0] or abs(on[1] - before[1] - 15) > 1:
            raise Failed("half the jog wheel's width did not move the picture on by 15 frames: " + summary)
        if back != before:
            raise Failed("the jog back did not bring the picture back: " + summary)
        if bare:
            raise Failed("the edit screen leaves bare frame ground left of the monitor ({} pixels): ".format(bare)
                         + summary)
        if covered:
            raise Failed("with the extended bar the monitor covers the top of the movie windows ({}): ".format(covered)
                         + summary)
        if below:
            raise Failed("the edit screen leaves bare frame ground under the monitor ({} pixels): ".format(below)
                         + summary)
        if stale_edge:
            raise Failed("with the extended bar open the movie area's edge differs from a redraw: {}: ".format(
                stale_edge) + summary)
        return summary + "; the movie area's edge as a redraw draws it"

    def edge_strips(self, rect, name):
        """The pictures of the 2-pixel edge round rect: its top and bottom rows, its left and right columns."""
        x0, y0, x1, y1 = rect
        sides = (("top", (x0, y0, x1, y0 + 2)), ("bottom", (x0, y1 - 2, x1, y1)), ("left", (x0, y0, x0 + 2, y1)),
                 ("right", (x1 - 2, y0, x1, y1)))
        return [(side, r, self.crop(r, "{}-{}".format(name, side))) for side, r in sides]

    def movie_area_edge_after_redraw(self, name):
        """Compares the movie area's 2-pixel edge as the screen shows it now with the same rows after the whole
        main window was drawn again: the monitor's full-screen button and back cover the frame and give it
        back, so that everything round the monitor is painted afresh. Answers what differs, or None."""
        ws = self.p.windows()
        area = next((w for w in ws if w.kind == "CMDIClientLayoutWnd"), None)
        full = self.p.find(ws, "VQ_UniButton", MONITOR_FULL_SCREEN)
        frame = self.p.find(ws, "CGraphicsPreviewMonitor")
        if not area or not full or not frame:
            return "no movie area, monitor picture or full-screen button among the windows"
        shown = self.edge_strips(area.rect, name + "-edge-shown")
        place = frame.rect
        self.d.click(*full.centre())
        try:
            self.p.wait_windows("the monitor full screen", lambda ws: (lambda p: p is not None and p.rect != place)(
                self.p.find(ws, "CGraphicsPreviewMonitor")), 20)
        except Failed:
            return "the monitor's full-screen button led nowhere [{}]".format(self.shot(name + "-full-stuck"))
        self.settle(self.monitor().rect, name + "-full")
        # The same button leaves the full screen where it shows there; else Escape does.
        leave = self.p.find(self.p.windows(), "VQ_UniButton", MONITOR_FULL_SCREEN)
        if leave:
            self.d.click(*leave.centre())
        else:
            self.p.focus()
            self.d.key("Escape")
        try:
            self.p.wait_windows("the monitor back in its place", lambda ws: (
                lambda p: p is not None and p.rect == place)(self.p.find(ws, "CGraphicsPreviewMonitor")), 20)
        except Failed:
            return "the monitor did not come back from its full screen [{}]".format(self.shot(name + "-full-left"))
        again = next((w for w in self.p.windows() if w.kind == "CMDIClientLayoutWnd"), None)
        if not again or again.rect != area.rect:
            return "the movie area stands at {} after the full screen, at {} before".format(
                again.rect if again else None, area.rect)
        self.settle(place, name + "-back")
        faults = []
        for (side, r, before), (_, _, fresh) in zip(shown, self.edge_strips(area.rect, name + "-edge-redrawn")):
            w, h, a = before
            b = fresh[2]
            differ = [i // 3 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3]]
            if differ:
                first = differ[0]
                faults.append("{} pixels of its {} edge {} (first at {},{}: {} shown, {} redrawn)".format(
                    len(differ), side, r, r[0] + first % w, r[1] + first // w, tuple(a[3 * first:3 * first + 3]),
                    tuple(b[3 * first:3 * first + 3])))
        if faults:
            return "; ".join(faults) + " [{}]".format(self.shot(name + "-edge"))
        return None

    def step_ruler(self):
        t = self.timeline_window(self.p.windows())
        if not t:
            raise Failed("no timeline, so no ruler")
        m = self.monitor()
        seen = []
        codes = []
        width = t.rect[2] - t.rect[0]
        for n, share in enumerate((0.15, 0.3)):
            x = t.rect[0] + int(width * share)
            self.d.click(x, self.ruler_y())
            after = self.settle(m.rect, "ruler-monitor-{}".format(n))
            code = media.decode_strip(*after)
            codes.append(code)
            seen.append("click at x={}: monitor shows {} [{}]".format(
                x, "clip {} frame {}".format(*code) if code else "no clip frame", self.shot("06-ruler-{}".format(n + 1))))
        summary = "; ".join(seen)
        if None in codes or codes[0] == codes[1] or (codes[0][0] == codes[1][0] and codes[1][1] <= codes[0][1]):
            raise Failed("the monitor does not follow the ruler: " + summary)
        return summary + "; play again: " + self.check_play("06-play-again", 3.0, start_frame=codes[1][1])

    def explorer_files(self, ws, shot):
        """The explorer's file list: the explorer window's largest child other than its tool bar."""
        main = self.p.find(ws, "CJXExplorerMainWindow")
        parts = [w for w in ws if main and w.parent == main.handle and w.kind != "CJX_ToolBar"]
        files = max(parts, key=lambda w: (w.rect[2] - w.rect[0]) * (w.rect[3] - w.rect[1]), default=None)
        if files and (files.rect[2] - files.rect[0] < 80 or files.rect[3] - files.rect[1] < 60):
            files = None
        if not files:
            raise Failed("no explorer file list on the main screen [{}]".format(self.shot(shot)))
        return files

    def step_explorer(self):
        """A right click in the explorer's file list beside the monitor opens the list's menu; Escape closes it."""
        ws = self.p.windows()
        files = self.explorer_files(ws, "07-no-explorer")
        before = {w.handle for w in self.p.pop_ups(ws)}
        x0, y0, x1, y1 = files.rect
        # Low in the list, where no row lies, above the list's horizontal bar (it stands at rest too): the
        # menu without an item.
        self.d.click(x0 + (x1 - x0) // 2, y1 - 28, button=3)
        try:
            menu = self.p.wait_windows("the file list's menu", lambda w: next(
                (m for m in self.p.pop_ups(w) if m.handle not in before), None), 10)
        except Failed:
            raise Failed("a right click in the explorer's list opened no menu [{}]".format(self.shot("07-no-menu")))
        path = self.shot("07-explorer-menu")
        mx0, my0, mx1, my1 = menu.rect
        self.d.key("Escape")
        try:
            self.p.wait_windows("the menu closed", lambda w: not any(m.handle == menu.handle
                                                                     for m in self.p.pop_ups(w)), 10)
        except Failed:
            raise Failed("Escape left the explorer's menu open [{}]".format(self.shot("07-menu-stays")))
        return "menu {}x{} at {},{} [{}]".format(mx1 - mx0, my1 - my0, mx0, my0, path)

    def step_explorer_keys(self):
        """The explorer's keys pressed over the movie window switch its file list: D shows details, L a list."""
        files = self.explorer_files(self.p.windows(), "07-keys-no-explorer")
        # A click on the clip gives the movie window the keyboard.
        self.p.focus()
        self.find_boxes("explorer-keys-clip")
        x0, y0, x1, y1 = self.hd_box()
        self.d.click((x0 + x1) // 2, (y0 + y1) // 2)
        seen = []
        before = self.settle(files.rect, "explorer-keys-before")
        for key, name in (("d", "details"), ("l", "list")):
            self.d.key(key)
            try:
                now = wait_for("the explorer's list to change", lambda: (lambda c: c if media.difference(
                    before, c) > 0.02 else None)(self.crop(files.rect, "explorer-keys-" + name)), 10, 0.3)
            except Failed:
                raise Failed("{} left the explorer's list as it was [{}] | {}".format(
                    key.upper(), self.shot("07-keys-{}-unchanged".format(name)), " | ".join(seen)))
            now = self.settle(files.rect, "explorer-keys-" + name)
            seen.append("{}: {:.1%} of the list changed [{}]".format(
                key.upper(), media.difference(before, now), self.shot("07-keys-{}".format(name))))
            if name == "details":
                seen.append(self.explorer_bar_whole(files, "07-keys-details"))
            before = now
        return " | ".join(seen)

    def explorer_bar_whole(self, files, shot):
        """The details list's horizontal bar, when it stands, is one piece: its end caps stand beyond its
        arrows, and its track's middle row has no narrow dark stripe between two runs of one colour."""
        ws = self.p.windows()
        fx0, fy0, fx1, fy1 = files.rect
        inside = [w for w in ws if fx0 <= w.rect[0] and w.rect[2] <= fx1 and fy0 <= w.rect[1] and w.rect[3] <= fy1]
        tracks = [w for w in inside if w.kind == "CJX_Fader" and w.rect[2] - w.rect[0] > 4 * (w.rect[3] - w.rect[1])]
        if not tracks:
            return "no horizontal bar"
        track = max(tracks, key=lambda w: w.rect[3])
        tx0, ty0, tx1, ty1 = track.rect
        caps = [w for w in inside if w.kind == "CJX_Static" and w.rect[2] - w.rect[0] <= 3 and
                w.rect[1] < ty1 and w.rect[3] > ty0]
        on = [c.rect for c in caps if c.rect[0] < tx1 and c.rect[2] > tx0]
        if on:
            raise Failed("end caps {} stand on the bar's track {} [{}]".format(on, track.rect, self.shot(shot)))
        w, h, pixels = self.crop((tx0, (ty0 + ty1) // 2, tx1, (ty0 + ty1) // 2 + 1), "explorer-bar-row")
        row = [pixels[3 * x:3 * x + 3] for x in range(w)]
        runs, x = [], 0
        while x < w:
            end = x
            while end + 1 < w and row[end + 1] == row[x]:
                end += 1
            runs.append((x, end + 1))
            x = end + 1
        # A cap left standing is darker than the wide runs of track or thumb on both its sides (the
        # thumb's grip is a comb of one-pixel lines, none of them between wide runs).
        def wide(r):
            return r[1] - r[0] > 3
        stripes = [(tx0 + a, b - a) for i, (a, b) in enumerate(runs[1:-1], 1)
                   if b - a <= 3 and wide(runs[i - 1]) and wide(runs[i + 1])
                   and row[runs[i - 1][0]] == row[runs[i + 1][0]] and sum(row[a]) + 60 < sum(row[runs[i - 1][0]])]
        if stripes:
            raise Failed("the bar's track {} shows stripes at {} [{}]".format(track.rect, stripes, self.shot(shot)))
        return "the horizontal bar {} in one piece".format(track.rect)

    def database_button(self, shot):
        """The explorer's Database button, among its folder buttons; where the screen is too low for all of
        them, the button bar's down arrow is clicked until it shows it. Answers the button and the clicks."""
        clicks = 0
        while True:
            ws = self.p.windows()
            sheet = self.p.find(ws, "CJX_ButtonSheet")
            ground = self.p.find(ws, "CJX_ToolBarGroundWindow")
            button = sheet and next((w for w in ws if w.kind == "CJX_UniButton" and w.id == DATABASE_BUTTON
                                     and w.parent == sheet.handle), None)
            if not button or not ground:
                raise Failed("no Database button among the explorer's folder buttons [{}]".format(self.shot(shot)))
            if ground.rect[1] <= button.rect[1] and button.rect[3] <= ground.rect[3]:
                return button, clicks
            bar = self.p.find(ws, "CJX_ToolBar")
            down = next((w for w in ws if bar and w.parent == bar.handle and w.id == BUTTON_BAR_DOWN), None)
            if not down or clicks >= 20:
                raise Failed("the Database button {} stays out of the button bar's view {} [{}]".format(
                    button.rect, ground.rect, self.shot(shot)))
            self.d.click(*down.centre())
            clicks += 1
            try:
                self.p.wait_windows("the folder buttons to move", lambda ws: any(
                    w.handle == button.handle and w.rect != button.rect for w in ws), 5)
            except Failed:
                pass

    def scroll_button_bar_up(self, clicks):
        ws = self.p.windows()
        bar = self.p.find(ws, "CJX_ToolBar")
        up = next((w for w in ws if bar and w.parent == bar.handle and w.id == BUTTON_BAR_UP), None)
        for _ in range(clicks if up else 0):
            self.d.click(*up.centre())
        sheet = self.p.find(ws, "CJX_ButtonSheet")
        ground = self.p.find(ws, "CJX_ToolBarGroundWindow")
        try:
            self.p.wait_windows("the folder buttons back at their top", lambda ws: any(
                w.handle == sheet.handle and w.rect[1] == ground.rect[1] for w in ws), 10)
        except Failed:
            self.faults.append("the explorer's button bar did not scroll back up [{}]".format(
                self.shot("07d-buttons-stay")))

    def list_changed(self, files, before, name, what):
        """Waits until the explorer's list differs from before, then until it stands still; answers it."""
        try:
            wait_for(what, lambda: media.difference(before, self.crop(files.rect, name)) > 0.005, 20, 0.3)
        except Failed:
            return None
        return self.settle(files.rect, name)

    def step_database(self):
        """The explorer's Database button shows the media database, which the media management programs filled
        with the scenario's clips, photo and music before the start: the program notes once that it holds only
        a few entries, then the list shows the database's top levels. "Search database..." of the button's menu
        opens the search; a word of the HD clip's name typed as the quick search and confirmed lists that clip
        alone, with a picture of its own (large symbols, S). The found clip dragged into the movie comes in;
        Ctrl+Z takes it out again. Back shows the folder the explorer showed before, as it was."""
        seen = []
        ws = self.p.windows()
        files = self.explorer_files(ws, "07d-no-explorer")
        button, scrolled = self.database_button("07d-no-button")
        before = self.settle(files.rect, "database-before")
        # The first rows of the list's first column.
        top = (files.rect[0], files.rect[1], files.rect[0] + (files.rect[2] - files.rect[0]) // 3, files.rect[1] + 36)
        top_before = self.crop(top, "database-top-before")
        self.d.click(*button.centre())
        notices = []
        try:
            self.p.wait_windows("the note of few entries", lambda ws: self.p.pop_ups(ws), 30)
            self.dismiss_pop_ups(notices)
        except Failed:
            pass
        seen += notices
        if len(notices) != 1 or "closed by Return" not in notices[0]:
            raise Failed("the database's first showing did not note its few entries once, answered by OK: {} [{}]"
                         .format(notices, self.shot("07d-database-no-note")))
        tree = self.list_changed(files, before, "database-tree", "the list to show the database")
        path = self.shot("07d-database-1-tree")
        if tree is None:
            raise Failed("the Database button left the explorer's list as it was [{}] | {}".format(
                path, " | ".join(seen)))
        seen.append("the database's levels [{}]".format(path))

        menu = self.open_menu(*button.centre(), "the Database button's menu", "07d-no-menu")
        entries = self.menu_entries(menu, "database-menu")
        path = self.shot("07d-database-2-menu")
        if not entries:
            raise Failed("the Database button's menu shows no entries [{}]".format(path))
        # "Search database..." is its first entry.
        self.d.click((menu.rect[0] + menu.rect[2]) // 2, sum(entries[0]) // 2)
        try:
            dialog = self.p.wait_windows("the search dialog", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if w.kind.endswith("CDBSearchDlg")), None), 20)
        except Failed:
            raise Failed("Search database... opened no search dialog: {} [{}]".format(
                self.p.pop_ups(), self.shot("07d-database-no-search")))
        # The quick search's text has the keyboard as the dialog opens.
        if not self.p.focus(dialog.rect):
            self.faults.append("the search dialog never took the keyboard [{}]".format(self.shot("07d-search-keys")))
        self.d.type("hd1080")
        path = self.shot("07d-database-3-search")
        self.d.key("Return")
        try:
            self.p.wait_windows("the search dialog closed", lambda ws: not self.p.pop_ups(ws), 20)
        except Failed:
            raise Failed("Return left the search dialog open, or a message came: {} [{}]".format(
                self.p.pop_ups(), self.shot("07d-database-search-stays")))
        seen.append("searched for hd1080 [{}]".format(path))
        found = self.list_changed(files, tree, "database-found", "the list to show what was found")
        if found is None:
            raise Failed("the search left the list as it was [{}] | {}".format(
                self.shot("07d-database-not-found"), " | ".join(seen)))
        # Large symbols show each file's picture: the HD clip's, and no other one.
        self.p.focus()
        self.d.key("s")
        found = self.list_changed(files, found, "database-found-pictures", "the list to show large symbols")
        path = self.shot("07d-database-4-found")
        if found is None:
            raise Failed("S left the list of what was found as it was [{}]".format(path))
        colours = {name: colour_count(found, colour, 12) for name, colour in (
            ("hd", media.CLIP_COLOURS["hd"]), ("sd", media.CLIP_COLOURS["sd"]), ("photo", media.PHOTO_COLOUR))}
        seen.append("found: pixels of the HD clip {hd}, the SD clip {sd}, the photo {photo} [{p}]".format(
            p=path, **colours))
        if colours["hd"] < 200 or colours["sd"] > 20 or colours["photo"] > 20:
            raise Failed("the search for hd1080 did not list the HD clip alone with its picture: " + " | ".join(seen))

        # The clip's picture stands in the list's first cell: it is dragged onto the movie's middle.
        w, h, px = found
        fx0, fy0 = files.rect[0], files.rect[1]
        spots = [(x, y) for y in range(0, h, 2) for x in range(0, w, 2)
                 if all(abs(px[3 * (w * y + x) + k] - media.CLIP_COLOURS["hd"][k]) <= 12 for k in range(3))]
        sx = fx0 + sum(x for x, _ in spots) // len(spots)
        sy = fy0 + sum(y for _, y in spots) // len(spots)
        movie = self.movie_rect()
        movie_before = self.settle(movie, "database-movie-before")
        ruler = self.ruler_strip()
        ruler_at_start = self.crop(ruler, "database-ruler-at-start")
        # The information bar's size, length and scene count tell what the movie holds.
        figures_before = self.bar_figures("database-figures-before")
        tx, ty = (movie[0] + movie[2]) // 2, (movie[1] + movie[3]) // 2
        self.d.drag(sx, sy, tx, ty, steps=16)
        questions = []
        try:
            wait_for("the movie to take the clip", lambda: self.p.pop_ups() or media.difference(
                movie_before, self.crop(movie, "database-movie-now")) > 0.01, 30, 0.3)
        except Failed:
            pass
        self.dismiss_pop_ups(questions)
        movie_after = self.settle(movie, "database-movie-after")
        figures_after = self.bar_figures("database-figures-after")
        path = self.shot("07d-database-5-dragged")
        seen.append("dragged into the movie: {:.1%} of it changed{} [{}]".format(
            media.difference(movie_before, movie_after), "; " + "; ".join(questions) if questions else "", path))
        if media.difference(movie_before, movie_after) < 0.01 or figures_after[2] == figures_before[2]:
            raise Failed("the found clip dragged into the movie did not come in: " + " | ".join(seen))
        self.p.focus()
        self.d.key("ctrl+z")
        try:
            wait_for("the movie as it was", lambda: self.bar_figures("database-figures-undo") == figures_before,
                     20, 0.3)
        except Failed:
            raise Failed("Ctrl+Z did not take the dragged clip out again [{}] | {}".format(
                self.shot("07d-database-undo-failed"), " | ".join(seen)))
        seen.append("Ctrl+Z took it out [{}]".format(self.shot("07d-database-6-undo")))
        # The movie went along to where the clip came in: a person scrolls it back to its start.
        back_at_start = self.scroll_back(ruler, ruler_at_start, "database-ruler")
        path = self.shot("07d-database-7-scrolled")
        if not back_at_start:
            raise Failed("the movie's scroll bar did not bring the movie back as it was [{}] | {}".format(
                path, " | ".join(seen)))
        seen.append("the movie scrolled back to its start [{}]".format(path))

        # Back, to the database's levels and on to the folder shown before: its first rows stand as they stood (a
        # folder the program makes meanwhile, its recovery folder, may join further on).
        back = self.p.find(self.p.windows(), "CJX_UniButton", EXPLORER_BACK)
        for n in range(3):
            if media.difference(top_before, self.settle(top, "database-back-top", 5, 0.3)) < 0.002:
                break
            self.d.click(*back.centre())
            self.list_changed(files, self.crop(files.rect, "database-back-from"), "database-back-{}".format(n),
                              "the list to go back")
        path = self.shot("07d-database-8-back")
        if media.difference(top_before, self.settle(top, "database-back-top")) >= 0.002:
            raise Failed("Back did not bring the folder shown before back [{}] | {}".format(path, " | ".join(seen)))
        seen.append("Back shows the folder as before [{}]".format(path))
        if scrolled:
            self.scroll_button_bar_up(scrolled)
            seen.append("the button bar scrolled {} down and back".format(scrolled))
        return " | ".join(seen)

    def ruler_strip(self):
        """The ruler's labels above the tracks, which tell where the movie stands (below them the clips'
        selection)."""
        movie = self.movie_rect()
        return movie[0], movie[1] + 4, movie[2], movie[1] + 22

    def scroll_back(self, ruler, ruler_at_start, name):
        """Scrolls the movie back to its start as a person does, with clicks on its scroll bar's track left of the
        thumb, then on its left arrow, until the ruler shows what it showed there; answers whether it does."""
        v = self.view().rect
        bar_y = v[3] - 10
        for x in [v[0] + 40] * 4 + [v[0] + 12] * 40:
            if media.difference(ruler_at_start, self.settle(ruler, name, 3, 0.2)) < 0.01:
                break
            self.d.click(x, bar_y)
        return media.difference(ruler_at_start, self.settle(ruler, name)) < 0.01

    def step_news(self):
        """A press on the main window's News button drops the news panel down below it; with no news service
        it says that there are no new messages; a click on the main window's caption closes it."""
        ws = self.p.windows()
        main = self.p.main(ws)
        button = self.p.find(ws, id=NEWS_BUTTON)
        if not main or not button:
            raise Failed("no News button on the main screen [{}]".format(self.shot("07n-no-news")))
        self.d.click(*button.centre())
        try:
            panel = self.p.wait_windows("the news panel", lambda w: self.p.find(self.p.pop_ups(w),
                                                                                "CJX_DropDownDialog"), 10)
        except Failed:
            raise Failed("a press on News opened no panel [{}]".format(self.shot("07n-no-panel")))
        time.sleep(0.5)  # the panel fades in
        path = self.shot("07n-news-panel")
        bx0, by0, bx1, by1 = button.rect
        px0, py0, px1, py1 = panel.rect
        if abs(py0 - by1) > 2 or abs(px1 - bx1) > 2:
            raise Failed("the news panel {} is not below the button {} [{}]".format(panel.rect, button.rect, path))
        ws = self.p.windows()
        inside = [w for w in ws if w.rect[0] >= px0 and w.rect[1] >= py0 and w.rect[2] <= px1 and w.rect[3] <= py1]
        if not any(w.id == NEWS_NO_MESSAGES for w in inside):
            raise Failed("the news panel does not say that there are no new messages: {} [{}]".format(inside, path))
        mx0, my0, mx1, my1 = main.rect
        self.d.click(mx0 + 60, my0 + 12)
        try:
            self.p.wait_windows("the news panel closed", lambda w: not self.p.find(self.p.pop_ups(w),
                                                                                   "CJX_DropDownDialog"), 10)
        except Failed:
            raise Failed("a click on the main window left the news panel open [{}]".format(self.shot("07n-stays")))
        return "panel {}x{} below the button [{}]".format(px1 - px0, py1 - py0, path)

    def step_title(self):
        """The title editor from the keyboard (Ctrl+T on the current clip): a typed text confirmed with OK puts a
        title into the movie at the clip's start (the timeline shows it); Ctrl+Z takes it out again. A second
        title made the same way stays: the save and the reopened movie keep it."""
        t = self.timeline_window(self.p.windows())
        if not t:
            raise Failed("no timeline")
        seen = []
        before, with_title = self.insert_title(t, seen, 1)
        added = media.difference(before, with_title)
        # A title object lies on the skin's title colour under its name band.
        ground = colour_count(with_title, TITLE_GROUND) - colour_count(before, TITLE_GROUND)
        seen.append("timeline changed {:.1%}, {} px more of the title colour [{}]".format(
            added, ground, self.shot("07-title-3-inserted")))
        # Undo: the title goes, the timeline looks as before.
        self.p.focus()
        self.d.key("ctrl+z")
        undone = self.settle(t.rect, "title-undone")
        back = media.difference(before, undone)
        seen.append("undo: {:.2%} from before [{}]".format(back, self.shot("07-title-4-undo")))
        faults = []
        if added < 0.0005:
            faults.append("the timeline shows no new title")
        if ground < 2 * CELL_PIXELS:
            faults.append("the new title does not lie on the title colour")
        if back > added / 2:
            faults.append("undo did not take the title out")
        if faults:
            raise Failed("; ".join(faults) + " | " + " | ".join(seen))
        _, again = self.insert_title(t, seen, 5)
        if media.difference(undone, again) < 0.0005:
            raise Failed("the second title does not show in the timeline | " + " | ".join(seen))
        seen.append("made again to be saved [{}]".format(self.shot("07-title-5-kept")))
        return " | ".join(seen)

    @staticmethod
    def ink_of(pic, colour, tolerance=48):
        """The pixels of a picture near colour: how many, their bounding box (x0, y0, x1, y1) and their mean
        row; (0, None, None) when there are none."""
        w, h, px = pic
        r0, g0, b0 = colour
        n, ys, box = 0, 0, [w, h, -1, -1]
        for y in range(h):
            row = px[3 * w * y:3 * w * (y + 1)]
            for x in range(w):
                if abs(row[3 * x] - r0) <= tolerance and abs(row[3 * x + 1] - g0) <= tolerance \
                        and abs(row[3 * x + 2] - b0) <= tolerance:
                    n += 1
                    ys += y
                    box = [min(box[0], x), min(box[1], y), max(box[2], x + 1), max(box[3], y + 1)]
        return (n, tuple(box), ys / n) if n else (0, None, None)

    def title_dialog(self, button, item, what, shot):
        """A click on the title editor's button: answers the dialog that opens, found by one of its items."""
        self.d.click(*button.centre())
        try:
            return self.p.wait_windows(what, lambda ws: next(
                (p for p in self.p.pop_ups(ws) if p.kind != "CVideoTitle"
                 and any(w.parent == p.handle and w.id == item for w in ws)), None), 10)
        except Failed:
            raise Failed("{} did not open [{}]".format(what, self.shot(shot)))

    def close_title_dialog(self, dialog, what, shot):
        """OK in a dialog over the title editor; waits until it is gone."""
        ok = next((w for w in self.p.windows() if w.parent == dialog.handle and w.id == OK_BUTTON), None)
        if not ok:
            raise Failed("{} has no OK [{}]".format(what, self.shot(shot)))
        self.d.click(*ok.centre())
        try:
            wait_for("{} to close".format(what), lambda: all(p.handle != dialog.handle for p in self.p.pop_ups()),
                     10)
        except Failed:
            raise Failed("{} stays open after OK [{}]".format(what, self.shot(shot)))

    def new_title_box(self, before, after):
        """The screen rectangle of the title colour the timeline's picture after holds where the one before had
        none: a new title object's body."""
        t = self.timeline_window(self.p.windows())
        w, h, px = after
        old = before[2]
        r0, g0, b0 = TITLE_GROUND

        def near(p, i):
            return abs(p[i] - r0) <= 20 and abs(p[i + 1] - g0) <= 20 and abs(p[i + 2] - b0) <= 20
        box = [w, h, -1, -1]
        for y in range(0, h, 2):
            for x in range(0, w, 2):
                i = 3 * (w * y + x)
                if near(px, i) and not near(old, i):
                    box = [min(box[0], x), min(box[1], y), max(box[2], x + 2), max(box[3], y + 2)]
        if box[2] < 0:
            return None
        return (t.rect[0] + box[0], t.rect[1] + box[1], t.rect[0] + box[2], t.rect[1] + box[3])

    def title_boxes(self, pic):
        """The screen rectangles of the title objects' bodies in a picture of the timeline: the runs of
        columns of the title colour."""
        t = self.timeline_window(self.p.windows())
        w, h, px = pic
        return [(t.rect[0] + x0, t.rect[1] + y0, t.rect[0] + x1, t.rect[1] + y1 + 1)
                for x0, x1, y0, y1 in media.colour_columns(w, h, px, TITLE_GROUND, tolerance=20, min_count=6,
                                                           max_gap=2) if x1 - x0 >= 8]

    def step_title_style(self):
        """A second, styled title, made as a person does who writes the end of a film: Ctrl+T on the SD clip,
        "End" typed, red from the colour button's dialog, the movement upwards (scrolling credits) and two
        seconds more on the length's spin; OK puts it into the movie. The timeline shows it from the clip's
        start, two seconds longer than the first title; the monitor shows its text in red, higher the later in
        the title. Ctrl+T again opens the editor on it; 72 points from "Font..." instead of 48 makes the text
        on the monitor half as high again. Ctrl+Z takes the size back, and again the title itself."""
        t = self.timeline_window(self.p.windows())
        if not t:
            raise Failed("no timeline")
        seen, faults = [], []
        red = (255, 0, 0)
        high = lambda i: i[1][3] - i[1][1] if i[0] else 0  # noqa: E731
        # The first title lies under the HD clip (Ctrl+T there edits it): the new one goes to the SD clip, which
        # the whole movie in the view shows.
        self.show_whole_movie(t, seen, "07t-style-0-whole", "07t-style-no-zoom-menu", "style")
        olds = self.title_boxes(self.settle(t.rect, "style-first"))
        before, editor, field, ok, _ = self.open_title_editor(t, seen, "07t-style-1-editor", "sd")
        start = self.boxes["sd"][0][0]
        ws = self.p.windows()
        item = lambda id: next((w for w in ws if w.parent == editor.handle and w.id == id), None)  # noqa: E731
        colour, up, spin = item(TITLE_COLOUR), item(TITLE_MOVE_UP), item(TITLE_LENGTH_SPIN)
        if not (colour and up and spin):
            raise Failed("the title editor lacks its colour, movement or length controls | " + " | ".join(seen))
        self.d.click(*field.centre())
        self.d.key("ctrl+a")
        self.d.type("End")
        try:
            wait_for("the typed text in the editor", lambda: any(
                w.id == TITLE_TEXT and w.parent == editor.handle and w.title.strip() == "End"
                for w in self.p.windows()), 10)
        except Failed:
            raise Failed("the typed text is not seen in the editor [{}]".format(self.shot("07t-style-2-typed")))
        # The colour: the basic colours' red (the third row's first cell).
        dialog = self.title_dialog(colour, COLOUR_BASIC, "the colour dialog", "07t-style-no-colour-dialog")
        cells = next(w for w in self.p.windows() if w.parent == dialog.handle and w.id == COLOUR_BASIC)
        cx0, cy0, cx1, cy1 = cells.rect
        self.d.click(cx0 + (cx1 - cx0) // 16, cy0 + (cy1 - cy0) * 5 // 12)
        seen.append("colour dialog, red chosen [{}]".format(self.shot("07t-style-3-colour")))
        self.close_title_dialog(dialog, "the colour dialog", "07t-style-colour-stays")
        try:
            wait_for("red text in the editor", lambda: self.ink_of(self.crop(field.rect, "style-field"), red)[0] > 100,
                     10, 0.3)
        except Failed:
            raise Failed("the editor's text is not red after red was chosen [{}] | {}".format(
                self.shot("07t-style-4-red"), " | ".join(seen)))
        # The movement upwards and two seconds more on the length's spin.
        self.d.click(*up.centre())
        sx0, sy0, sx1, sy1 = spin.rect
        length = lambda: next((w.title for w in self.p.windows()  # noqa: E731
                               if w.id == TITLE_LENGTH and w.parent == editor.handle), "")
        length_before = length()
        for _ in range(2):
            self.d.click((sx0 + sx1) // 2, sy0 + (sy1 - sy0) // 4)
        try:
            wait_for("the length to change", lambda: length() != length_before, 10)
        except Failed:
            pass
        self.title_preview_settled()
        seen.append("red, moving up, length {!r} -> {!r} [{}]".format(length_before, length(),
                                                                      self.shot("07t-style-4-styled")))
        self.close_title_editor(ok, seen, "07t-style-5-ok")
        after = self.settle(t.rect, "style-after")
        box = self.new_title_box(before, after)
        seen.append("new title at {}, the first at {} [{}]".format(box, olds, self.shot("07t-style-6-inserted")))
        if not box:
            raise Failed("the timeline shows no new title | " + " | ".join(seen))
        if olds:
            ratio = (box[2] - box[0]) / (olds[0][2] - olds[0][0])
            if abs(box[0] - start) > 4 or abs(ratio - 7 / 5) > 0.05:
                faults.append("the new title runs {}..{}, not from the SD clip's start {} two seconds longer than "
                              "the first title ({:.2f} times its length, not 1.40)".format(box[0], box[2], start, ratio))
        m = self.monitor()

        def at(share, shot):
            """The red text on the monitor with the play position at a share of the new title."""
            self.d.click(box[0] + int((box[2] - box[0]) * share), self.ruler_y())
            ink = self.ink_of(self.settle(m.rect, shot), red)
            seen.append("at {:.0%} of the title: {} red px {} high, their mean row {} [{}]".format(
                share, ink[0], high(ink), ink[2] and round(ink[2]), self.shot(shot)))
            return ink
        # Two times of the title: the scrolling text stands higher on the monitor the later.
        early, late = at(0.35, "07t-style-7-early"), at(0.65, "07t-style-8-late")
        if not early[0] or not late[0]:
            faults.append("the monitor does not show the title's text in red at both times")
        elif late[2] > early[2] - 10:
            faults.append("the title's text does not move up on the monitor")
        small = at(0.5, "07t-style-9-middle")
        # The size: the editor again on the title under the clip, "Font...", 72 points typed over the size.
        _, editor, field, ok, _ = self.open_title_editor(t, seen, "07t-style-10-again", "sd")
        text = next((w.title.strip() for w in self.p.windows() if w.id == TITLE_TEXT and w.parent == editor.handle),
                    None)
        font = next((w for w in self.p.windows() if w.parent == editor.handle and w.id == TITLE_FONT), None)
        if text != "End" or not font:
            raise Failed("Ctrl+T again opens the editor on {!r}, not on the new title{} | {}".format(
                text, "" if font else ", without Font...", " | ".join(seen)))
        dialog = self.title_dialog(font, FONT_SIZE_EDIT, "the font dialog", "07t-style-no-font-dialog")
        size = next(w for w in self.p.windows() if w.parent == dialog.handle and w.id == FONT_SIZE_EDIT)
        points = int(size.title) if size.title.strip().isdigit() else None
        self.d.click(*size.centre())
        self.d.key("End")
        for _ in range(4):
            self.d.key("BackSpace")
        self.d.type("72")
        seen.append("font dialog: {} points, 72 typed [{}]".format(points, self.shot("07t-style-11-font")))
        self.close_title_dialog(dialog, "the font dialog", "07t-style-font-stays")
        self.title_preview_settled()
        seen.append("72 points [{}]".format(self.shot("07t-style-12-big")))
        self.close_title_editor(ok, seen, "07t-style-13-ok")
        big = at(0.5, "07t-style-13-big")
        wanted = 72 / points if points else 1.5
        if not small[0] or not big[0]:
            faults.append("the monitor does not show the red text in the title's middle")
        elif abs(high(big) / high(small) - wanted) > 0.15 * wanted:
            faults.append("the text on the monitor grew {:.2f} times, not {:.2f}".format(high(big) / high(small),
                                                                                       wanted))
        # Undo: first the size, then the title; the first title and the clips stay as they were.
        self.p.focus()
        self.d.key("ctrl+z")
        back = self.ink_of(self.settle(m.rect, "style-undo-size"), red)
        seen.append("undo: the red text {} px high [{}]".format(high(back), self.shot("07t-style-14-undo-size")))
        if abs(high(back) - high(small)) > 3:
            faults.append("undo left the text {} px high on the monitor, not {}".format(high(back), high(small)))
        self.d.key("ctrl+z")
        undone = self.settle(t.rect, "style-undone")
        gone = self.ink_of(self.settle(m.rect, "style-undo-title"), red)
        seen.append("undo: titles at {}, {} red px on the monitor [{}]".format(
            self.title_boxes(undone), gone[0], self.shot("07t-style-15-undo-title")))
        if [b[0::2] for b in self.title_boxes(undone)] != [b[0::2] for b in olds]:
            faults.append("after undo the timeline shows the titles at {}, not at {} as before".format(
                self.title_boxes(undone), olds))
        if gone[0]:
            faults.append("after undo the monitor still shows the red text")
        if faults:
            raise Failed("; ".join(faults) + " | " + " | ".join(seen))
        return " | ".join(seen)

    def close_title_editor(self, ok, seen, shot):
        """OK in the title editor: waits until it is gone and the questions after it are answered."""
        self.d.click(*ok.centre())
        try:
            wait_for("the title editor to close", lambda: not any(
                w.kind == "CVideoTitle" for w in self.p.pop_ups()), 20)
        except Failed:
            raise Failed("the title editor stays open after OK [{}] | {}".format(self.shot(shot), " | ".join(seen)))
        self.dismiss_pop_ups(seen)

    def menu_entries(self, menu, name):
        """The entries of an open owner-drawn menu: the screen rows (y0, y1) of its bands of text, top down."""
        x0, y0, x1, y1 = menu.rect
        w, h, px = self.crop(menu.rect, name)
        column = [tuple(px[3 * (w * y + 1):3 * (w * y + 1) + 3]) for y in range(h)]
        bg = max(set(column), key=column.count)
        bands = []
        for y in range(h):
            row = px[3 * w * y:3 * w * (y + 1)]
            xs = [x for x in range(3, w - 3) if sum(abs(row[3 * x + k] - bg[k]) for k in range(3)) > 150]
            ink = bool(xs) and len(xs) < 0.9 * (w - 6)
            if ink and bands and y - bands[-1][1] <= 2:
                bands[-1][1] = y + 1
            elif ink:
                bands.append([y, y + 1])
        return [(y0 + a, y0 + b) for a, b in bands]

    def open_menu(self, x, y, what, shot):
        """A right click at x, y: answers the menu that opens."""
        before = {w.handle for w in self.p.pop_ups()}
        self.d.click(x, y, button=3)
        try:
            return self.p.wait_windows(what, lambda ws: next(
                (m for m in self.p.pop_ups(ws) if m.handle not in before), None), 10)
        except Failed:
            raise Failed("a right click at {},{} opened no {} [{}]".format(x, y, what, self.shot(shot)))

    def close_menus(self):
        """Waits until no menu stands open (a chosen entry closes its menus); Escape closes one that stays."""
        for _ in range(4):
            try:
                wait_for("the menus to close", lambda: not self.p.pop_ups(), 2, 0.2)
                return
            except Failed:
                self.d.key("Escape")

    @staticmethod
    def ground(pic):
        """The commonest colour of every second row and column of a picture (a clip's ground on the
        monitor)."""
        w, h, px = pic
        counts = {}
        for y in range(0, h, 2):
            row = px[3 * w * y:3 * w * (y + 1)]
            for c in zip(row[0::6], row[1::6], row[2::6]):
                key = tuple(v // 8 * 8 + 4 for v in c)
                counts[key] = counts.get(key, 0) + 1
        return max(counts, key=counts.get)

    @staticmethod
    def mix_of(colour, a, b):
        """Where colour lies on the way from a to b (0 at a, 1 at b), and how far off that way it lies."""
        d = [b[k] - a[k] for k in range(3)]
        length = sum(v * v for v in d)
        f = sum((colour[k] - a[k]) * d[k] for k in range(3)) / length
        off = max(abs(colour[k] - (a[k] + f * d[k])) for k in range(3))
        return f, off

    def step_effects(self):
        """On the edit screen, with the whole movie in the timeline: "CrossFade" from the second clip's menu
        ("Transition") puts a crossfade between the first two clips, which the timeline draws where they meet
        and the monitor in its middle shows as a mix of the two; the easy effects editor (a double click on
        the second clip) makes the clip black and white on the monitor, and Ctrl+Z takes that back. The
        crossfade stays in the movie."""
        return self.on_edit_screen(self.effects_on_edit_screen)

    def on_edit_screen(self, work):
        """Runs work(seen) on the edit screen, where the object menu offers the effects (the record screen's
        has only the clipboard's three commands); the record screen comes back after it."""
        seen = []
        ws = self.p.windows()
        edit = self.p.find(ws, None, EDIT_SCREEN)
        if not edit:
            raise Failed("the main window has no Edit screen button")
        m = self.p.find(ws, "CGraphicsPreviewMonitor")
        record_place = m.rect if m else None
        self.d.click(*edit.centre())
        try:
            self.p.wait_windows("the monitor in the edit screen's place", lambda ws: (
                lambda mm: mm is not None and mm.rect != record_place)(self.p.find(ws, "CGraphicsPreviewMonitor")))
        except Failed:
            pass
        try:
            return work(seen)
        finally:
            self.close_menus()
            r = self.p.find(self.p.windows(), None, RECORD_SCREEN)
            if r:
                self.d.click(*r.centre())
                try:
                    self.p.wait_windows("the monitor back in the record screen's place", lambda ws: (
                        lambda mm: mm is not None and mm.rect == record_place)(
                            self.p.find(ws, "CGraphicsPreviewMonitor")))
                except Failed:
                    pass

    def show_whole_movie(self, t, seen, shot, missing, name):
        """The whole movie in the timeline's view: the scroll bar's zoom menu, its last entry; answers where the
        clips lie then."""
        x0, y0, x1, y1 = t.rect
        menu = self.open_menu((x0 + x1) // 2, y1 - 10, "zoom menu", missing)
        entries = self.menu_entries(menu, "{}-zoom-menu".format(name))
        seen.append("zoom menu {} entries [{}]".format(len(entries), self.shot(shot)))
        if not entries:
            self.close_menus()
            raise Failed("the zoom menu shows no entries | " + " | ".join(seen))
        self.d.click(menu.rect[0] + 30, sum(entries[-1]) // 2)
        self.close_menus()
        return self.find_boxes("{}-whole".format(name))

    def effects_on_edit_screen(self, seen):
        t = self.timeline_window(self.p.windows())
        if not t:
            raise Failed("no timeline")
        self.settle(t.rect, "effects-edit-screen")
        seen.append("edit screen [{}]".format(self.shot("08-effects-0-edit-screen")))
        self.p.focus()
        x0, y0, x1, y1 = t.rect
        boxes = self.show_whole_movie(t, seen, "08-effects-1-zoom-menu", "08-effects-no-zoom-menu", "effects")
        seen.append("whole movie: {} [{}]".format(self.describe_boxes(), self.shot("08-effects-2-whole")))
        if "hd" not in boxes or "sd" not in boxes:
            raise Failed("the timeline does not show both clips | " + " | ".join(seen))
        hd_end = max(b[2] for b in boxes["hd"])
        sd = min(boxes["sd"])
        sy = (sd[1] + sd[3]) // 2
        join = (x0, sd[1], x1, sd[3])
        before = self.crop(join, "effects-join-before")
        # The second clip chosen, its menu, "Transition", "CrossFade".
        self.d.click((sd[0] + sd[2]) // 2, sy)
        self.settle(t.rect, "effects-sd-chosen")
        menu = self.open_menu((sd[0] + sd[2]) // 2, sy, "object menu", "08-effects-no-object-menu")
        seen.append("object menu at {} [{}]".format(menu.rect, self.shot("08-effects-3-object-menu")))
        sub = self.open_submenu(menu)
        if not sub:
            self.close_menus()
            raise Failed("no entry of the object menu opened a submenu | " + " | ".join(seen))
        entries = self.menu_entries(sub, "effects-transition-menu")
        seen.append("submenu {} entries at {} [{}]".format(len(entries), sub.rect,
                                                            self.shot("08-effects-4-transitions")))
        if len(entries) < 2:
            self.close_menus()
            raise Failed("the transition menu shows no CrossFade | " + " | ".join(seen))
        self.d.xdotool("mousemove", "--sync", sub.rect[0] + 30, self.pointer()[1])
        self.d.click(sub.rect[0] + 30, sum(entries[1]) // 2)
        self.close_menus()
        # The menu's transition plays its preview around the join first (the views keep their picture
        # meanwhile); then the second clip reaches back over the end of the first.
        seen.append("preview [{}]".format(self.shot("08-effects-5-preview")))
        try:
            wait_for("the second clip to overlap the first", lambda: (
                lambda b: "sd" in b and min(b["sd"])[0] < sd[0] - 8)(self.find_boxes("effects-crossfade")), 40, 0.5)
        except Failed:
            raise Failed("the timeline shows no crossfade between the clips [{}] | {}".format(
                self.shot("08-effects-5-no-crossfade"), " | ".join(seen)))
        after = self.settle(join, "effects-join-after")
        boxes = self.boxes
        fade_start = min(boxes["sd"])[0]
        seen.append("crossfade: the clips' lane changed {:.1%}; {} [{}]".format(
            media.difference(before, after), self.describe_boxes(), self.shot("08-effects-6-crossfade")))
        # The position in the middle of the fade (a click on the ruler there): the monitor mixes the clips'
        # grounds.
        middle = (fade_start + hd_end) // 2
        self.d.click(middle, self.ruler_y())
        m = self.monitor()
        shown = self.settle(m.rect, "effects-fade-monitor")
        colour = self.ground(shown)
        f, off = self.mix_of(colour, media.CLIP_COLOURS["hd"], media.CLIP_COLOURS["sd"])
        seen.append("monitor in the fade at x {}: ground {} ({:.0%} of the way to the second clip's, {} off) "
                    "[{}]".format(middle, colour, f, int(off), self.shot("08-effects-7-fade-monitor")))
        if not (0.2 <= f <= 0.8 and off <= 24):
            raise Failed("the monitor in the middle of the crossfade shows no mix of the clips | " + " | ".join(seen))
        # The second clip after the fade (the first may lie wholly under it when a gap stood between them).
        sx0, sy0, sx1, sy1 = max(boxes["sd"])
        self.easy_effect((max(hd_end, sx0) + sx1) // 2, (sy0 + sy1) // 2, seen)
        return " | ".join(seen)

    def step_photo(self):
        """On the edit screen, the photo at the movie's end worked on as a person making a film of holiday photos
        does: the movie scrolled on to it, its right edge dragged left makes it stand shorter (the timeline draws
        it shorter and the information bar's movie length falls); its menu's "Object length..." gives it two seconds;
        the easy effects editor (a double click on it) turns it right on its "Rotation" page, which the monitor and
        the timeline's picture show; Ctrl+Z takes the turn back, then the lengths; the movie scrolls back to its
        start, where the later steps find it."""
        return self.on_edit_screen(self.photo_on_edit_screen)

    def photo_object(self, name):
        """The photo object in the timeline as a screen rectangle, or None: its picture stands at its start, its
        ground (the slate of SOUND_GROUND) runs on to its end."""
        runs = self.find_boxes(name).get("photo")
        t = self.timeline_window(self.p.windows())
        if not runs or not t:
            return None
        x0, y0, x1, y1 = min(runs)
        w, h, px = self.crop((x1, (y0 + y1) // 2, t.rect[2], (y0 + y1) // 2 + 1), name + "-ground")
        end, x = 0, 0
        # Grid lines and the position's line cross the ground.
        while x < w and x - end <= 6:
            if all(abs(px[3 * x + k] - SOUND_GROUND[k]) <= 3 for k in range(3)):
                end = x + 1
            x += 1
        return x0, y0, x1 + end, y1

    def photo_on_monitor(self, name):
        """The monitor's photo once it stands still: the extent (width, height) of its colour."""
        pic = self.settle(self.monitor().rect, name)
        runs = media.colour_columns(*pic, media.PHOTO_COLOUR, min_count=4, max_gap=8)
        x0, x1, y0, y1 = max(runs, key=lambda r: r[1] - r[0]) if runs else (0, 0, 0, 0)
        return x1 - x0, y1 - y0

    def photo_on_edit_screen(self, seen):
        faults = []
        t = self.timeline_window(self.p.windows())
        if not t:
            raise Failed("no timeline")
        self.settle(t.rect, "photo-edit-screen")
        ruler = self.ruler_strip()
        ruler_at_start = self.crop(ruler, "photo-ruler-at-start")
        seen.append("edit screen [{}]".format(self.shot("04p-photo-0-edit-screen")))
        # The movie scrolled on to its end, where the photo stands: clicks on its scroll bar's track right of the
        # thumb until the ruler stays.
        v = self.view().rect
        for _ in range(8):
            before = self.settle(ruler, "photo-ruler", 3, 0.2)
            self.d.click(v[2] - 40, v[3] - 10)
            if media.difference(before, self.settle(ruler, "photo-ruler", 3, 0.2)) < 0.01:
                break
        box = self.photo_object("photo-0")
        picture = min(self.boxes.get("photo", [box]))
        if not box or box[0] <= t.rect[0] + 4:
            raise Failed("scrolled to its end, the movie shows no whole photo ({}) [{}] | {}".format(
                box, self.shot("04p-photo-no-photo"), " | ".join(seen)))
        x0, y0, x1, y1 = box
        cy = (y0 + y1) // 2
        # The position over the photo's picture: the monitor shows it.
        self.d.click((x0 + min(x1, x0 + 200)) // 2, self.ruler_y())
        self.d.click((x0 + min(x1, x0 + 200)) // 2, cy)
        plain = self.photo_on_monitor("photo-monitor-plain")
        figures = self.bar_figures("photo-bar-before")
        seen.append("photo at {}, the monitor shows it {}x{} [{}]".format(box, plain[0], plain[1],
                                                                       self.shot("04p-photo-1-chosen")))
        # Shorter: its right edge dragged left by a third of its width.
        shorter = (x1 - x0) // 3
        drawn = lambda: self.settle(t.rect, "photo-drag")  # noqa: E731
        self.d.drag(x1 - 2, cy, x1 - 2 - shorter, cy, drawn=drawn)
        short = self.photo_object("photo-shorter")
        try:
            wait_for("the bar's movie length", lambda: self.bar_figures("photo-bar-shorter")[1] != figures[1], 10, 0.3)
            bar_shorter = True
        except Failed:
            bar_shorter = False
        seen.append("right edge dragged {} px left: photo at {}, the bar's length {} [{}]".format(
            shorter, short, "changed" if bar_shorter else "stayed", self.shot("04p-photo-2-shorter")))
        if not short or abs((short[2] - short[0]) - (x1 - x0 - shorter)) > 8:
            faults.append("the photo at {} after its right edge was dragged {} px left from {}".format(
                short, shorter, box))
        if figures[1] is not None and not bar_shorter:
            faults.append("the information bar's movie length stayed after the photo got shorter")
        dragged = self.bar_figures("photo-bar-dragged")[1]
        # Shorter still, to two seconds: its menu's "Object length..." (the fifth entry from the end) opens the
        # length dialog ("Current photo display time"); the length typed over its field's minutes, seconds and
        # frames, OK.
        sx1 = (short or box)[2]
        menu = self.open_menu((x0 + sx1) // 2, cy, "object menu", "04p-photo-no-menu")
        entries = self.menu_entries(menu, "photo-menu")
        seen.append("object menu {} entries [{}]".format(len(entries), self.shot("04p-photo-3-menu")))
        if len(entries) < 5:
            self.close_menus()
            raise Failed("the photo's menu shows no \"Object length...\" | " + " | ".join(seen + faults))
        self.d.click(menu.rect[0] + 30, sum(entries[-5]) // 2)
        # The dialog is a pop-up too: only the menu's going is waited for.
        try:
            wait_for("the menu to close", lambda: all(w.handle != menu.handle for w in self.p.pop_ups()), 5, 0.2)
        except Failed:
            pass

        def length_dialog(ws):
            return next(((d, f) for d in self.p.pop_ups(ws) for f in ws if f.id == LENGTH_EDIT
                         and d.rect[0] <= f.rect[0] and f.rect[2] <= d.rect[2] and d.rect[1] <= f.rect[1]
                         and f.rect[3] <= d.rect[3]), None)
        try:
            dialog, field = self.p.wait_windows("the length dialog", length_dialog, 20)
        except Failed:
            raise Failed("\"Object length...\" opened no length dialog [{}] | {}".format(
                self.shot("04p-photo-no-length-dialog"), " | ".join(seen + faults)))
        self.d.click(*field.centre())
        self.d.key("Home")
        self.d.type("000200")
        seen.append("length dialog {!r} at {}, 2 s typed [{}]".format(dialog.title, dialog.rect,
                                                                     self.shot("04p-photo-4-length-dialog")))
        ok = next((w for w in self.p.windows() if w.id == OK_BUTTON and dialog.rect[0] <= w.rect[0]
                   and w.rect[2] <= dialog.rect[2] and dialog.rect[1] <= w.rect[1] and w.rect[3] <= dialog.rect[3]),
                  None)
        if not ok:
            self.d.key("Escape")
            raise Failed("the length dialog has no OK | " + " | ".join(seen + faults))
        self.d.click(*ok.centre())
        try:
            self.p.wait_windows("the length dialog to close", lambda ws: not length_dialog(ws), 10)
        except Failed:
            self.d.key("Escape")
            faults.append("OK leaves the length dialog open")
        by_dialog = self.photo_object("photo-two-seconds")
        try:
            wait_for("the bar's movie length", lambda: self.bar_figures("photo-bar-two-seconds")[1] != dragged, 10, 0.3)
        except Failed:
            faults.append("the information bar's movie length stayed after OK with 2 s")
        # Five seconds stood over the photo's first width.
        two = round((x1 - x0) * 2 / 5)
        seen.append("OK: photo at {}, {} px for 2 s [{}]".format(by_dialog, two, self.shot("04p-photo-5-two-seconds")))
        if not by_dialog or abs((by_dialog[2] - by_dialog[0]) - two) > 8:
            faults.append("after OK with 2 s the photo stands at {}, not {} px wide".format(by_dialog, two))
        # Turned: a double click on it opens the easy effects editor; its "Rotation" page, "Rotate image:"
        # "right", Close. The monitor shows the photo standing upright: narrower, as high.
        editor, control = self.easy_effects_editor((x0 + min(sx1, x0 + 200)) // 2, cy, seen, "04p-photo-6-editor")
        page = control(EASYFX_ROTATION)
        if page:
            self.d.click(*page.centre())
        try:
            right = self.p.wait_windows("the editor's \"right\"", lambda ws: (
                lambda b: b if b and not b.style & WS_DISABLED else None)(control(EASYFX_ROTATE_RIGHT, ws)), 10)
        except Failed:
            raise Failed("the easy effects editor offers no \"right\" turn [{}] | {}".format(
                self.shot("04p-photo-no-turn"), " | ".join(seen + faults)))
        self.d.click(*right.centre())
        self.settle(editor.rect, "photo-editor-turned")
        seen.append("\"right\" [{}]".format(self.shot("04p-photo-7-right")))
        self.close_easy_effects(control, seen, "04p-photo-stays")
        try:
            turned = wait_for("the photo turned on the monitor", lambda: (
                lambda s: s if s[0] < 0.8 * plain[0] and abs(s[1] - plain[1]) <= 8 else None)(
                    self.photo_on_monitor("photo-monitor-turned")), 20, 0.3)
        except Failed:
            turned = None
            faults.append("after \"right\" the monitor shows the photo {}x{}, as before".format(
                *self.photo_on_monitor("photo-monitor-unturned")))
        # The timeline's picture of it stands upright too.
        upright = min(self.find_boxes("photo-turned").get("photo", [picture]))
        seen.append("the monitor shows it {}, the timeline's picture is {} px wide, was {} [{}]".format(
            turned and "{}x{}".format(*turned), upright[2] - upright[0], picture[2] - picture[0],
            self.shot("04p-photo-8-turned")))
        if upright[2] - upright[0] > 0.8 * (picture[2] - picture[0]):
            faults.append("after \"right\" the timeline's picture of the photo stands as before")
        # Ctrl+Z takes the turn back, then the lengths. The editor's turn leaves two undo steps of the turned
        # photo (the turn's own and the editor's for its edits when it closes): the first Ctrl+Z changes nothing.
        self.p.focus()
        undone = None
        for presses in (1, 2):
            self.d.key("ctrl+z")
            try:
                undone = wait_for("the photo as it stood on the monitor", lambda: (
                    lambda s: s if abs(s[0] - plain[0]) <= 8 and abs(s[1] - plain[1]) <= 8 else None)(
                        self.photo_on_monitor("photo-monitor-undo")), 10, 0.3)
                break
            except Failed:
                pass
        seen.append("undo: after {} Ctrl+Z the monitor shows it {} [{}]".format(
            presses, undone and "{}x{}".format(*undone), self.shot("04p-photo-9-undo-turn")))
        if not undone:
            faults.append("Ctrl+Z twice leaves the photo turned on the monitor")
        # The dialog's length, then the drag's.
        self.d.key("ctrl+z")
        try:
            wait_for("the bar's movie length after the drag", lambda: self.bar_figures("photo-bar-undo-dialog")[1] ==
                     dragged, 20, 0.3)
        except Failed:
            faults.append("Ctrl+Z after the length dialog leaves the information bar's movie length as after it")
        again = self.photo_object("photo-undo-dialog")
        seen.append("undo: photo at {} [{}]".format(again, self.shot("04p-photo-10-undo-dialog")))
        if not again or not short or not same_boxes([again], [short]):
            faults.append("Ctrl+Z after the length dialog leaves the photo at {}, not {}".format(again, short))
        self.d.key("ctrl+z")
        try:
            wait_for("the bar's movie length as before", lambda: self.bar_figures("photo-bar-undo")[1] == figures[1],
                     20, 0.3)
        except Failed:
            faults.append("Ctrl+Z leaves the information bar's movie length changed")
        back = self.photo_object("photo-undo")
        seen.append("undo: photo at {} [{}]".format(back, self.shot("04p-photo-11-undo-drag")))
        if not back or not same_boxes([back], [box]):
            faults.append("Ctrl+Z leaves the photo at {}, not {}".format(back, box))
        # Back to the movie's start, where the later steps find it.
        if not self.scroll_back(ruler, ruler_at_start, "photo-ruler"):
            faults.append("the movie's scroll bar did not bring the movie back to its start")
        seen.append("scrolled back [{}]".format(self.shot("04p-photo-12-start")))
        if faults:
            raise Failed("; ".join(faults) + " | " + " | ".join(seen))
        return " | ".join(seen)

    @staticmethod
    def blobs(pic, colour, tolerance=20, least=12):
        """The patches of colour in a picture (every second row and column looked at, neighbours joined):
        their (x0, y0, x1, y1), top down and left to right, those of fewer than `least` pixels left out."""
        w, h, px = pic
        on = set()
        for y in range(0, h, 2):
            for x in range(0, w, 2):
                i = 3 * (w * y + x)
                if all(abs(px[i + k] - colour[k]) <= tolerance for k in range(3)):
                    on.add((x, y))
        found = []
        while on:
            todo = [on.pop()]
            patch = list(todo)
            while todo:
                x, y = todo.pop()
                for n in ((x + 2, y), (x - 2, y), (x, y + 2), (x, y - 2)):
                    if n in on:
                        on.discard(n)
                        todo.append(n)
                        patch.append(n)
            if len(patch) >= least:
                xs, ys = [p[0] for p in patch], [p[1] for p in patch]
                found.append((min(xs), min(ys), max(xs) + 1, max(ys) + 1))
        return sorted(found, key=lambda r: (r[1] // 8, r[0]))

    def explorer_folder(self, button_id, name, seen):
        """A click on one of the explorer's folder buttons: answers the file list once it shows that folder."""
        ws = self.p.windows()
        files = self.explorer_files(ws, "08x-no-explorer")
        sheet = self.p.find(ws, "CJX_ButtonSheet")
        button = sheet and next((w for w in ws if w.kind == "CJX_UniButton" and w.id == button_id
                                 and w.parent == sheet.handle), None)
        if not button:
            raise Failed("no folder button {} in the explorer [{}]".format(button_id, self.shot("08x-no-button")))
        before = self.settle(files.rect, name + "-before")
        self.d.click(*button.centre())
        shown = self.list_changed(files, before, name, "the explorer's list to show the folder")
        seen.append("{} [{}]".format(name, self.shot("08x-" + name)))
        return files, shown if shown is not None else before

    def fx_monitor(self, x, name):
        """The position at screen x (a click on the ruler there): the monitor's picture, how much of it lies in
        each clip's ground (the share of the pixels looked at) and its commonest colour."""
        self.d.click(x, self.ruler_y())
        pic = self.settle(self.monitor().rect, name)
        w, h, _ = pic
        looked = ((w + 1) // 2) * ((h + 1) // 2)
        shares = {k: colour_count(pic, c, 20) / looked for k, c in media.CLIP_COLOURS.items()}
        return pic, shares, self.ground(pic)

    def transition_span(self, sd, name):
        """Where the first clip gives way to the second in the timeline: from the second clip's start (its
        picture stands over the end of the first) the position is moved right in steps of a fifth of a second
        (the second clip is CLIP_SECONDS long) until the monitor shows the second clip's own ground; the steps
        are halved rather than walked one by one (the second clip's share only grows through a transition).
        Answers (start x, end x, the looks as (x, shares))."""
        step = max(2, (sd[2] - sd[0]) // (media.CLIP_SECONDS * 5))
        places = list(range(sd[0] + 1, (sd[0] + sd[2]) // 2, step))
        looks = []
        low, high = 0, len(places)  # the first place showing the second clip lies in [low, high]
        while low < high:
            at = (low + high) // 2
            _, shares, _ = self.fx_monitor(places[at], "{}-{}".format(name, len(looks) % 2))
            looks.append((places[at], shares))
            if shares["sd"] >= 0.6:
                high = at
            else:
                low = at + 1
        x = places[low] if low < len(places) else (places[-1] + step if places else sd[0] + 1)
        return sd[0], x, sorted(looks)

    def step_fx_drag(self):
        """The explorer's "Trans. FX" button shows the transitions folder; its second folder opened (a double
        click), the alpha wipes, lists its wipes, and the first one dragged onto the place where the first two
        clips meet in the timeline becomes their transition: the timeline draws the second clip reaching back
        over the first by the wipe's length, and the monitor in its middle shows a part of each clip's ground
        (no mix of them). Ctrl+Z takes it back: the crossfade the effects step left mixes the clips again."""
        seen = []
        t = self.timeline_window(self.p.windows())
        if not t and not self.switch_mode(TIMELINE_BUTTON, "CArrangerDrawModeWindow"):
            raise Failed("no timeline [{}]".format(self.shot("08x-no-timeline")))
        t = self.timeline_window(self.p.windows())
        boxes = self.find_boxes("fx-drag-boxes")
        if "hd" not in boxes or "sd" not in boxes:
            raise Failed("the timeline does not show the first two clips: {} [{}]".format(
                self.describe_boxes(), self.shot("08x-no-clips")))
        sd = min(boxes["sd"])
        lane = (t.rect[0], sd[1], t.rect[2], sd[3])
        lane_before = self.settle(lane, "fx-drag-lane-before")
        span_before = self.transition_span(sd, "fx-drag-span-before")
        seen.append("the clips meet from x {} to {} [{}]".format(span_before[0], span_before[1],
                                                                  self.shot("08x-fx-0-before")))
        ws = self.p.windows()
        files = self.explorer_files(ws, "08x-no-explorer")
        shown_before = self.settle(files.rect, "fx-drag-explorer-before")
        files, listed = self.explorer_folder(TRANSITIONS_FOLDER_BUTTON, "transitions-folder", seen)
        # A folder's symbol: its body, not the small tab above it.
        folders = [b for b in self.blobs(listed, FOLDER_COLOUR) if b[3] - b[1] >= 10]
        if len(folders) < 2:
            raise Failed("the transitions folder shows {} folders, not the 3D transitions and the wipes | {}"
                         .format(len(folders), " | ".join(seen)))
        x0, y0, x1, y1 = folders[1]
        self.d.click(files.rect[0] + (x0 + x1) // 2, files.rect[1] + (y0 + y1) // 2, repeat=2)
        wipes = self.list_changed(files, listed, "fx-drag-wipes", "the explorer's list to show the wipes")
        path = self.shot("08x-fx-1-wipes")
        if wipes is None:
            raise Failed("a double click on the wipes' folder left the list as it was [{}] | {}".format(
                path, " | ".join(seen)))
        seen.append("the wipes [{}]".format(path))
        # Each wipe's symbol is its first picture: black, where the first clip shows whole.
        symbols = [b for b in self.blobs(wipes, (0, 0, 0), 8) if b[2] - b[0] >= 16 and b[3] - b[1] >= 16]
        if not symbols:
            raise Failed("the wipes' folder shows no wipe | " + " | ".join(seen))
        x0, y0, x1, y1 = symbols[0]
        sx, sy = files.rect[0] + (x0 + x1) // 2, files.rect[1] + (y0 + y1) // 2
        # Dropped in the crossfade's middle, on the clips' lane.
        drop = ((span_before[0] + span_before[1]) // 2, (sd[1] + sd[3]) // 2)
        self.d.drag(sx, sy, drop[0], drop[1], steps=16)
        questions = []
        try:
            wait_for("the timeline to take the wipe", lambda: self.p.pop_ups() or media.difference(
                lane_before, self.crop(lane, "fx-drag-lane-now")) > 0.002, 30, 0.3)
        except Failed:
            pass
        self.dismiss_pop_ups(questions)
        lane_after = self.settle(lane, "fx-drag-lane-after")
        path = self.shot("08x-fx-2-dropped")
        seen.append("the first wipe dropped at {}: the clips' lane changed {:.1%}{} [{}]".format(
            drop, media.difference(lane_before, lane_after), "; " + "; ".join(questions) if questions else "", path))
        faults = []
        if questions:
            faults.append("the wipe's drop asked a question")
        boxes = self.find_boxes("fx-drag-boxes-after")
        sd_after = min(boxes.get("sd", [sd]))
        span = self.transition_span(sd_after, "fx-drag-span-after")
        middle = (span[0] + span[1]) // 2
        _, shares, ground = self.fx_monitor(middle, "fx-drag-wipe-monitor")
        path = self.shot("08x-fx-3-wipe-monitor")
        seen.append("the clips meet from x {} to {}; the monitor at x {}: {:.0%} of the first clip's ground, {:.0%} "
                    "of the second's [{}]".format(span[0], span[1], middle, shares["hd"], shares["sd"], path))
        # The clips meet for the wipe's length in place of the crossfade's: the second clip's start moves, and
        # they meet where they met before.
        if not (abs(sd_after[0] - sd[0]) > 8 and span[0] < span_before[1] and span_before[0] < span[1]):
            faults.append("the timeline does not draw the wipe where it was dropped")
        if not (shares["hd"] >= 0.15 and shares["sd"] >= 0.15):
            faults.append("the monitor in the wipe's middle does not show a part of each clip")
        # Ctrl+Z: the crossfade again, the second clip where it stood (the play cursor's line stands elsewhere).
        self.p.focus()
        self.d.key("ctrl+z")
        try:
            back = wait_for("the second clip where it stood before the wipe", lambda: (
                lambda b: "sd" in b and abs(min(b["sd"])[0] - sd[0]) <= 4 and min(b["sd"]))(
                    self.find_boxes("fx-drag-boxes-undo")), 20, 0.3)
            lane_back = True
        except Failed:
            back, lane_back = min(self.boxes.get("sd", [sd])), False
        span = self.transition_span(back, "fx-drag-span-undo")
        middle = (span[0] + span[1]) // 2
        _, shares, ground = self.fx_monitor(middle, "fx-drag-undo-monitor")
        f, off = self.mix_of(ground, media.CLIP_COLOURS["hd"], media.CLIP_COLOURS["sd"])
        path = self.shot("08x-fx-4-undo")
        seen.append("Ctrl+Z: the second clip {}; the clips meet from x {} to {}, the monitor at x {} shows {} ({:.0%} of the"
                    " way to the second clip's ground, {} off) [{}]".format(
                        "where it stood" if lane_back else "elsewhere", span[0], span[1], middle, ground, f, int(off), path))
        if not lane_back:
            faults.append("Ctrl+Z does not bring the second clip back where it stood before the wipe")
        if not (0.2 <= f <= 0.8 and off <= 24):
            faults.append("after Ctrl+Z the monitor in the clips' transition shows no crossfade's mix")
        # The video effects folder: the program brings no effect presets of its own, only the styles' folder,
        # so there is no effect to drag onto a clip (noted, not a failure).
        _, effects = self.explorer_folder(EFFECTS_FOLDER_BUTTON, "effects-folder", seen)
        seen.append("the effects folder shows {} folders and {} other symbols".format(
            len([b for b in self.blobs(effects, FOLDER_COLOUR) if b[3] - b[1] >= 10]),
            len([b for b in self.blobs(effects, (0, 0, 0), 8) if b[2] - b[0] >= 16 and b[3] - b[1] >= 16])))
        self.explorer_back(files, shown_before, seen)
        if faults:
            raise Failed("; ".join(faults) + " | " + " | ".join(seen))
        return " | ".join(seen)

    def explorer_back(self, files, shown_before, seen):
        """Back, until the explorer shows the folder it showed before."""
        back = self.p.find(self.p.windows(), "CJX_UniButton", EXPLORER_BACK)
        for n in range(4):
            now = self.settle(files.rect, "fx-drag-back", 5, 0.3)
            if media.difference(shown_before, now) < 0.002:
                return
            # The list as it stood before the click: taken after it, it may already show the folder gone back to.
            self.d.click(*back.centre())
            self.list_changed(files, now, "fx-drag-back-{}".format(n), "the list to go back")
        if media.difference(shown_before, self.settle(files.rect, "fx-drag-back")) >= 0.002:
            raise Failed("Back did not bring the explorer's folder back [{}] | {}".format(
                self.shot("08x-fx-back"), " | ".join(seen)))

    @staticmethod
    def grey(colour):
        return max(colour) - min(colour) <= 12

    def easy_effect(self, x, y, seen):
        """A double click on the clip at x, y (the second one, after the fade) opens the easy effects editor;
        its "Black and white" and Close leave the clip grey on the monitor; Ctrl+Z brings its colours back."""
        def own_ground(c):
            return not self.grey(c) and self.mix_of(c, media.CLIP_COLOURS["hd"], media.CLIP_COLOURS["sd"])[0] > 0.85
        # The position there: the monitor shows the clip's green ground.
        self.d.click(x, self.ruler_y())
        m = self.monitor()
        plain = self.ground(self.settle(m.rect, "effects-clip-monitor"))
        seen.append("monitor in the second clip at x {}: ground {} [{}]".format(x, plain,
                                                                              self.shot("08-effects-8-clip")))
        if not own_ground(plain):
            raise Failed("the monitor in the second clip does not show its ground | " + " | ".join(seen))
        editor, control = self.easy_effects_editor(x, y, seen, "08-effects-9-editor")
        page = control(EASYFX_OPTIMIZE)
        if page:
            self.d.click(*page.centre())
        try:
            mono = self.p.wait_windows("the editor's \"Black and white\"", lambda ws: (
                lambda b: b if b and not b.style & WS_DISABLED else None)(control(EASYFX_BLACK_AND_WHITE, ws)), 10)
        except Failed:
            raise Failed("the easy effects editor offers no \"Black and white\" [{}] | {}".format(
                self.shot("08-effects-9-no-button"), " | ".join(seen)))
        self.d.click(*mono.centre())
        self.settle(editor.rect, "effects-editor-mono")
        seen.append("\"Black and white\" [{}]".format(self.shot("08-effects-10-mono")))
        self.close_easy_effects(control, seen, "08-effects-10-stays")
        m = self.monitor()
        try:
            shown = wait_for("the clip grey on the monitor", lambda: (lambda c: c if self.grey(c) else None)(
                self.ground(self.settle(m.rect, "effects-mono-monitor"))), 20, 0.3)
        except Failed:
            shown = None
        seen.append("monitor after Close: ground {} [{}]".format(
            self.ground(self.crop(m.rect, "effects-mono-seen")), self.shot("08-effects-11-mono-monitor")))
        if not shown:
            raise Failed("after \"Black and white\" the monitor still shows the clip's colours | " + " | ".join(seen))
        # Undo takes the effect back: the clip's blue again.
        self.p.focus()
        self.d.key("ctrl+z")
        try:
            wait_for("the clip's colours on the monitor", lambda: own_ground(
                self.ground(self.settle(m.rect, "effects-undo-monitor"))), 20, 0.3)
            undone = True
        except Failed:
            undone = False
        seen.append("undo: ground {} [{}]".format(self.ground(self.crop(m.rect, "effects-undo-seen")),
                                                  self.shot("08-effects-12-undo")))
        if not undone:
            raise Failed("Ctrl+Z does not bring the clip's colours back on the monitor | " + " | ".join(seen))

    def easy_effects_editor(self, x, y, seen, shot):
        """A double click on the object at x, y opens the easy effects editor: answers it and a finder of its
        controls by id."""
        self.d.click(x, y, repeat=2)
        editor = self.p.wait_windows("the easy effects editor", lambda ws: next(
            (w for w in self.p.pop_ups(ws) if w.kind == "CEasyFxDialog"), None), 30)
        ex0, ey0, ex1, ey1 = editor.rect

        def control(id, ws=None):
            return next((w for w in (ws if ws is not None else self.p.windows()) if w.id == id and ex0 <= w.rect[0]
                         and w.rect[2] <= ex1 and ey0 <= w.rect[1] and w.rect[3] <= ey1), None)
        seen.append("editor {!r} at {} [{}]".format(editor.title, editor.rect, self.shot(shot)))
        return editor, control

    def close_easy_effects(self, control, seen, shot):
        """The easy effects editor's Close; it must leave the screen."""
        close = control(CANCEL_BUTTON)
        if not close:
            raise Failed("the easy effects editor has no Close | " + " | ".join(seen))
        self.d.click(*close.centre())
        try:
            self.p.wait_windows("the editor to close", lambda ws: not any(w.kind == "CEasyFxDialog" for w in ws), 20)
        except Failed:
            raise Failed("Close leaves the easy effects editor open [{}] | {}".format(
                self.shot(shot), " | ".join(seen)))

    def music_object(self, name):
        """The music object in the timeline (the lowest sound band): the screen rectangle of its visible part
        from its frame line down, and its volume handle's rectangle (None when none is drawn)."""
        t = self.timeline_window(self.p.windows())
        if not t:
            raise Failed("the timeline is gone")
        pic = self.settle(t.rect, name)
        bands = sound_bands(pic)
        if len(bands) < 2:
            raise Failed("the timeline shows no music below the clips' sound [{}]".format(self.shot(name)))
        top, bottom = bands[-1]
        w, h, px = pic

        def at(x, y):
            i = 3 * (w * y + x)
            return px[i], px[i + 1], px[i + 2]

        def ground(c):
            return all(abs(c[k] - SOUND_GROUND[k]) <= 2 or abs(c[k] - SOUND_COLOUR[k]) <= 20 for k in range(3))
        # The object's columns: its ground in the band's rows a little below its top (grid lines drawn over it
        # do not cut it).
        row = min(bottom - 1, top + 12)
        xs = [x for x in range(w) if ground(at(x, row))]
        if not xs:
            raise Failed("the music band holds no object ground [{}]".format(self.shot(name)))
        runs = []
        for x in xs:
            if runs and x - runs[-1][1] <= 4:
                runs[-1][1] = x + 1
            else:
                runs.append([x, x + 1])
        x0, x1 = max(runs, key=lambda r: r[1] - r[0])
        # The frame line over the ground.
        y0 = top - 1 if top > 0 else top
        # The volume handle: a small dark box with a black outline near the middle of the top rows.
        handle = None
        for y in range(max(0, y0), min(h, y0 + 6)):
            dark = [x for x in range(x0, x1) if sum(at(x, y)) < 3 * 50]
            boxes = []
            for x in dark:
                if boxes and x - boxes[-1][1] <= 1:
                    boxes[-1][1] = x + 1
                else:
                    boxes.append([x, x + 1])
            boxes = [b for b in boxes if 8 <= b[1] - b[0] <= 16]
            if boxes:
                middle = (x0 + x1) / 2
                b = min(boxes, key=lambda b: abs((b[0] + b[1]) / 2 - middle))
                handle = (t.rect[0] + b[0], t.rect[1] + y, t.rect[0] + b[1], t.rect[1] + y + 8)
                break
        return (t.rect[0] + x0, t.rect[1] + y0, t.rect[0] + x1, t.rect[1] + bottom), handle

    def music_level(self, name, x):
        """Plays three seconds from the ruler's x (inside the music): answers the music's level (its hum) in
        the sound the program played, and the whole sound's level (RMS)."""
        self.d.click(x, self.ruler_y())
        self.p.focus()
        _, sound = self.play(name, 3.0)
        self.shot(name + "-after")
        rate = 48000
        if not os.path.exists(sound) or os.path.getsize(sound) < rate * 4:
            raise Failed("the program played no sound over the music ({} bytes)".format(
                os.path.getsize(sound) if os.path.exists(sound) else 0))
        samples = media.read_s16(sound, 2)
        hum = media.tone_level(samples, rate, media.MUSIC_HZ, 0.3)
        rms = (sum(v * v for v in samples) / len(samples)) ** 0.5
        return hum or 0.0, rms

    def step_audio(self):
        """The music of the movie: its volume handle dragged down in the timeline makes the object lower (a track
        with volume display) and the hum the program plays with the movie quieter; a double click on the music
        opens "Audio cleaning", whose equalizer with the two lowest bands pulled down takes the hum lower still
        once OK closes it; Ctrl+Z twice takes both back, the sound and the timeline as before."""
        seen = []
        self.dismiss_pop_ups(seen)
        t = self.timeline_window(self.p.windows())
        if not t:
            raise Failed("no timeline")
        self.p.focus()
        (x0, y0, x1, y1), handle = self.music_object("audio-music")
        before = self.crop((x0, y0, x1, y1), "audio-music-before")
        seen.append("music at {} with its volume handle at {} [{}]".format((x0, y0, x1, y1), handle,
                                                                         self.shot("08a-audio-1-music")))
        if not handle:
            raise Failed("the music object shows no volume handle | " + " | ".join(seen))
        # The same stretch each time: from a little after the music's start.
        listen = x0 + max(10, min(60, (x1 - x0) // 8))
        hum0, rms0 = self.music_level("08a-audio-2-play", listen)
        seen.append("played from x {}: the music's hum {:.4f}, the whole {:.4f}".format(listen, hum0, rms0))
        if hum0 < 0.005:
            raise Failed("the program plays no music with the movie | " + " | ".join(seen))
        # The volume handle dragged three quarters of its height down: a quarter of the volume (-12 dB).
        hx, hy = (handle[0] + handle[2]) // 2, handle[1] + 3
        target = handle[1] + 6
        dragging = []
        self.d.drag(hx, hy, hx, target, steps=6, drawn=lambda: dragging.append(
            (self.settle(t.rect, "audio-volume-drag", 5), self.shot("08a-audio-3-dragging"))[1]))
        seen.append("volume handle dragged from y {} to {} [{}]".format(hy, target, dragging[0]))
        (v0, vy0, v1, vy1), low_handle = self.music_object("audio-music-lower")
        seen.append("music now at {} with its handle at {} [{}]".format(
            (v0, vy0, v1, vy1), low_handle, self.shot("08a-audio-4-lower")))
        hum1, rms1 = self.music_level("08a-audio-5-play-lower", listen)
        seen.append("the hum {:.4f} ({:+.1f} dB), the whole {:.4f}".format(hum1, db(hum1, hum0), rms1))
        faults = []
        if vy0 <= y0 + 2:
            faults.append("the timeline draws the quieter music as before (its top at {}, was {})".format(vy0, y0))
        if not hum1 < hum0 * 0.6:
            faults.append("the hum is not quieter after the volume drag ({:+.1f} dB)".format(db(hum1, hum0)))
        if faults:
            raise Failed("; ".join(faults) + " | " + " | ".join(seen))
        self.audio_cleaning(((v0 + v1) // 2, (max(vy0, y0) + vy1) // 2), seen)
        # The dialog gives the range back: the timeline shows the music where it stood.
        (e0, ey0, e1, ey1), _ = self.music_object("audio-music-equalized")
        seen.append("music after the dialog at {} [{}]".format((e0, ey0, e1, ey1), self.shot("08a-audio-9-equalized")))
        if (e0, e1) != (v0, v1):
            raise Failed("after \"Audio cleaning\" the timeline shows the music elsewhere | " + " | ".join(seen))
        hum2, rms2 = self.music_level("08a-audio-10-play-equalized", listen)
        seen.append("after OK the hum {:.4f} ({:+.1f} dB), the whole {:.4f}".format(hum2, db(hum2, hum1), rms2))
        if not hum2 < hum1 * 0.5:
            raise Failed("the equalizer with its low bands down leaves the hum as loud ({:+.1f} dB) | {}".format(
                db(hum2, hum1), " | ".join(seen)))
        # Ctrl+Z twice: the equalizer, then the volume go; the music plays and shows as before.
        self.p.focus()
        self.d.key("ctrl+z")
        self.settle(t.rect, "audio-undo-1")
        seen.append("undo [{}]".format(self.shot("08a-audio-11-undo-equalizer")))
        hum4, _ = self.music_level("08a-audio-11-play-undone", listen)
        seen.append("the hum {:.4f} ({:+.1f} dB from before the equalizer)".format(hum4, db(hum4, hum1)))
        if abs(db(hum4, hum1)) > 1.5:
            faults.append("the first undo leaves the hum {:+.1f} dB from before the equalizer".format(db(hum4, hum1)))
        self.p.focus()
        self.d.key("ctrl+z")
        (u0, uy0, u1, uy1), _ = self.music_object("audio-music-undone")
        undone = self.crop((u0, uy0, u1, uy1), "audio-music-undone") if (u0, uy0, u1, uy1) == (x0, y0, x1, y1) else None
        seen.append("undo: music at {} [{}]".format((u0, uy0, u1, uy1), self.shot("08a-audio-12-undo-volume")))
        hum3, rms3 = self.music_level("08a-audio-13-play-undone", listen)
        seen.append("the hum {:.4f} ({:+.1f} dB from the start), the whole {:.4f}".format(hum3, db(hum3, hum0), rms3))
        if undone is None or media.difference(before, undone) > 0.01:
            faults.append("after two undos the timeline does not show the music as before")
        if abs(db(hum3, hum0)) > 1.5:
            faults.append("after two undos the hum is {:+.1f} dB from before".format(db(hum3, hum0)))
        if faults:
            raise Failed("; ".join(faults) + " | " + " | ".join(seen))
        return " | ".join(seen)

    def audio_cleaning(self, spot, seen):
        """A double click on the music at spot opens "Audio cleaning"; on its Equalizer page the 60 and 170 Hz
        faders are dragged to the bottom, and OK closes it."""
        self.d.click(*spot, repeat=2)
        try:
            dialog = self.p.wait_windows("the audio cleaning dialog", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if w.kind == "CDlgAudioCleaning"), None), 30)
        except Failed:
            raise Failed("a double click on the music opened no audio cleaning dialog; shown: {} [{}] | {}".format(
                ", ".join("{} {!r}".format(w.kind, w.title) for w in self.p.pop_ups()) or "nothing",
                self.shot("08a-audio-6-no-dialog"), " | ".join(seen)))
        dx0, dy0, dx1, dy1 = dialog.rect

        def control(id, ws=None):
            return next((w for w in (ws if ws is not None else self.p.windows()) if w.id == id and dx0 <= w.rect[0]
                         and w.rect[2] <= dx1 and dy0 <= w.rect[1] and w.rect[3] <= dy1), None)
        self.settle(dialog.rect, "audio-cleaning")
        seen.append("dialog {!r} at {} [{}]".format(dialog.title, dialog.rect, self.shot("08a-audio-6-cleaning")))
        try:
            tab = self.p.wait_windows("the Equalizer tab", lambda ws: control(CLEANING_EQUALIZER_TAB, ws), 10)
        except Failed:
            raise Failed("the audio cleaning dialog shows no Equalizer tab | " + " | ".join(seen))
        self.d.click(*tab.centre())
        try:
            faders = self.p.wait_windows("the equalizer's faders", lambda ws: (lambda f: f if all(
                w and w.rect[3] - w.rect[1] > 40 for w in f) else None)([control(EQ_FADER_60, ws),
                                                                          control(EQ_FADER_170, ws)]), 10)
        except Failed:
            raise Failed("the Equalizer page shows no band faders [{}] | {}".format(
                self.shot("08a-audio-7-no-faders"), " | ".join(seen)))
        self.settle(dialog.rect, "audio-equalizer")
        seen.append("Equalizer page [{}]".format(self.shot("08a-audio-7-equalizer")))
        for f in faders:
            fx0, fy0, fx1, fy1 = f.rect
            cx, cy = (fx0 + fx1) // 2, (fy0 + fy1) // 2
            self.d.drag(cx, cy, cx, fy1 + 20, steps=10)
        self.settle(dialog.rect, "audio-equalizer-low")
        seen.append("the two lowest bands pulled down [{}]".format(self.shot("08a-audio-8-bands-down")))
        ok = control(OK_BUTTON)
        if not ok:
            raise Failed("the audio cleaning dialog has no OK | " + " | ".join(seen))
        self.d.click(*ok.centre())
        try:
            self.p.wait_windows("the dialog to close", lambda ws: not any(w.kind == "CDlgAudioCleaning" for w in ws),
                                20)
        except Failed:
            raise Failed("OK leaves the audio cleaning dialog open [{}] | {}".format(
                self.shot("08a-audio-8-stays"), " | ".join(seen)))

    def title_preview_settled(self):
        """The title editor draws its text on the monitor half a second after the last key: waits until the
        monitor's picture holds still over longer than that, so a picture shows the editor and its preview
        alike."""
        self.settle(self.monitor().rect, "title-preview", 10, 0.7)

    def open_title_editor(self, t, seen, shot, clip="hd"):
        """Ctrl+T on the HD clip (or the one named): answers the timeline's picture before, the editor, its
        text field and its OK and Cancel buttons (None where it has none)."""
        # The clip becomes the current object; the title goes to its start (or, with a title under the clip
        # already, the editor opens on that one).
        self.p.focus()
        self.find_boxes("title-clip")
        if clip not in self.boxes:
            raise Failed("the {} clip is not seen in the timeline: {}".format(clip, self.describe_boxes()))
        x0, y0, x1, y1 = self.boxes[clip][0]
        self.d.click((x0 + x1) // 2, (y0 + y1) // 2)
        before = self.settle(t.rect, "title-before")
        self.d.key("ctrl+t")
        editor = self.p.wait_windows("the title editor", lambda ws: next(
            (w for w in self.p.pop_ups(ws) if w.kind == "CVideoTitle"), None), 30)
        seen.append("editor {!r} at {} [{}]".format(editor.title, editor.rect, self.shot(shot)))
        ws = self.p.windows()
        field = next((w for w in ws if w.parent == editor.handle and w.id == TITLE_TEXT), None)
        ok = next((w for w in ws if w.parent == editor.handle and w.id == OK_BUTTON), None)
        cancel = next((w for w in ws if w.parent == editor.handle and w.id == CANCEL_BUTTON), None)
        if not field or not ok:
            raise Failed("the title editor shows no text field or no OK: " + " | ".join(seen))
        return before, editor, field, ok, cancel

    def insert_title(self, t, seen, shot):
        """Ctrl+T on the HD clip, "Holiday" typed, OK: answers the timeline's picture before and after."""
        before, editor, field, ok, _ = self.open_title_editor(t, seen, "07-title-{}-editor".format(shot))
        # A click into the text, all of it selected, and a word typed over it.
        self.d.click(*field.centre())
        self.d.key("ctrl+a")
        self.d.type("Holiday")
        try:
            wait_for("the typed text in the editor", lambda: any(
                w.id == TITLE_TEXT and w.parent == editor.handle and w.title.strip() == "Holiday"
                for w in self.p.windows()), 10)
        except Failed:
            raise Failed("the typed text is not seen in the editor [{}]".format(self.shot(
                "07-title-{}-typed".format(shot + 1))))
        self.title_preview_settled()
        seen.append("typed [{}]".format(self.shot("07-title-{}-typed".format(shot + 1))))
        self.d.click(*ok.centre())
        try:
            wait_for("the title editor to close", lambda: not any(
                w.kind == "CVideoTitle" for w in self.p.pop_ups()), 20)
        except Failed:
            raise Failed("the title editor stays open after OK [{}]".format(self.shot("07-title-3-ok")))
        self.dismiss_pop_ups(seen)
        # The monitor shows the movie again, the clip under its new title, not the editor's title alone.
        m = self.monitor()
        try:
            wait_for("the clip on the monitor after the title editor", lambda: colour_count(
                self.crop(m.rect, "title-monitor"), media.CLIP_COLOURS["hd"]) > 4 * CELL_PIXELS, 10)
        except Failed:
            raise Failed("after the title editor the monitor does not show the clip [{}]".format(self.shot(
                "07-title-{}-monitor".format(shot + 2))))
        return before, self.settle(t.rect, "title-after")

    @staticmethod
    def ink(pic, border=3):
        """How many pixels inside the border differ clearly from the picture's most common colour (a field's
        ground): the text drawn in it, and a caret."""
        w, h, px = pic
        counts = {}
        for y in range(border, h - border, 2):
            for x in range(border, w - border, 2):
                i = 3 * (w * y + x)
                key = bytes(px[i:i + 3])
                counts[key] = counts.get(key, 0) + 1
        if not counts:
            return 0
        ground = max(counts, key=counts.get)
        return sum(n for key, n in counts.items() if sum(abs(key[c] - ground[c]) for c in range(3)) > 120)

    def clipboard(self):
        """The text the desktop's clipboard holds, as another program would paste it."""
        return run([TOOL, "clipboard"], self.d.env, check=False)

    def step_copy_paste(self):
        """Copy, cut and paste in a text field from the keyboard, in the title editor of the HD clip: a typed
        word selected with Shift+Home and copied with Ctrl+C is on the desktop's clipboard; Ctrl+V at the
        text's end puts it in again, and the field holds both and shows more than the one word (its lines break
        at the movie picture's width and fill the box before it scrolls to the caret); Ctrl+A and
        Ctrl+X empty the field and put its text on the clipboard, Ctrl+V brings it back. Cancel closes the editor and takes the new title
        out again: the timeline shows the movie as it was, the clip still marked."""
        t = self.timeline_window(self.p.windows())
        if not t:
            raise Failed("no timeline")
        seen = []
        before, editor, field, ok, cancel = self.open_title_editor(t, seen, "07c-copy-1-editor")

        def holds(text, after, shot):
            try:
                wait_for("the field to hold {!r}".format(text), lambda: any(
                    w.id == TITLE_TEXT and w.parent == editor.handle and w.title.strip() == text
                    for w in self.p.windows()), 10)
            except Failed:
                now = next((w.title for w in self.p.windows() if w.id == TITLE_TEXT and w.parent == editor.handle),
                           None)
                raise Failed("after {} the field holds {!r}, not {!r} [{}] | {}".format(
                    after, now, text, self.shot(shot), " | ".join(seen)))
            self.title_preview_settled()
            return self.settle(field.rect, shot)

        def on_clipboard(text, after, shot):
            try:
                wait_for("{!r} on the desktop's clipboard".format(text), lambda: self.clipboard() == text, 10, 0.3)
            except Failed:
                raise Failed("after {} the desktop's clipboard holds {!r}, not {!r} [{}] | {}".format(
                    after, self.clipboard(), text, self.shot(shot), " | ".join(seen)))

        self.d.click(*field.centre())
        self.d.key("ctrl+a")
        self.d.type("Beach")
        typed = self.ink(holds("Beach", "typing", "07c-copy-2-typed"))
        seen.append("typed 'Beach': {} ink pixels [{}]".format(typed, self.shot("07c-copy-2-typed")))
        self.d.key("shift+Home")
        self.d.key("ctrl+c")
        on_clipboard("Beach", "Shift+Home and Ctrl+C", "07c-copy-3-copied")
        seen.append("Ctrl+C: 'Beach' on the clipboard")
        self.d.key("End")
        self.d.type(" and ")
        self.d.key("ctrl+v")
        pasted = self.ink(holds("Beach and Beach", "End, ' and ' and Ctrl+V", "07c-copy-4-pasted"))
        seen.append("Ctrl+V at the end: 'Beach and Beach', {} ink pixels [{}]".format(
            pasted, self.shot("07c-copy-4-pasted")))
        # The pasted word and " and " show beside or under at least part of the first word.
        if pasted * 10 < typed * 13:
            raise Failed("the field holds 'Beach and Beach' but shows {} ink pixels, 'Beach' alone {} | {}".format(
                pasted, typed, " | ".join(seen)))
        self.d.key("ctrl+a")
        self.d.key("ctrl+x")
        cut = self.ink(holds("", "Ctrl+A and Ctrl+X", "07c-copy-5-cut"))
        on_clipboard("Beach and Beach", "Ctrl+X", "07c-copy-5-cut")
        seen.append("Ctrl+X: the field empty, {} ink pixels, the text on the clipboard [{}]".format(
            cut, self.shot("07c-copy-5-cut")))
        if cut * 4 > typed:
            raise Failed("the emptied field still shows {} ink pixels ('Beach' had {}) | {}".format(
                cut, typed, " | ".join(seen)))
        self.d.key("ctrl+v")
        back = self.ink(holds("Beach and Beach", "Ctrl+V into the emptied field", "07c-copy-6-back"))
        seen.append("Ctrl+V: the text back, {} ink pixels [{}]".format(back, self.shot("07c-copy-6-back")))
        if back * 10 < typed * 13:
            raise Failed("the pasted text shows {} ink pixels, 'Beach' alone {} | {}".format(
                back, typed, " | ".join(seen)))
        # Cancel: no title goes into the movie.
        if cancel:
            self.d.click(*cancel.centre())
        else:
            self.d.key("Escape")
        try:
            wait_for("the title editor to close", lambda: not any(
                w.kind == "CVideoTitle" for w in self.p.pop_ups()), 20)
        except Failed:
            raise Failed("the title editor stays open after Cancel [{}] | {}".format(
                self.shot("07c-copy-7-cancel"), " | ".join(seen)))
        self.dismiss_pop_ups(seen)
        after = self.settle(t.rect, "copy-after")
        changed = media.difference(before, after)
        path = self.shot("07c-copy-7-cancel")
        seen.append("cancelled: the timeline {:.2%} from before [{}]".format(changed, path))
        if changed >= 0.0005:
            # The new title stayed in the movie, or the clip lost its mark: Ctrl+Z first, so that the next steps
            # find the movie as before, then the failure.
            self.p.focus()
            self.d.key("ctrl+z")
            undone = media.difference(before, self.settle(t.rect, "copy-undone"))
            seen.append("Ctrl+Z: the timeline {:.2%} from before [{}]".format(undone, self.shot("07c-copy-8-undo")))
            raise Failed("after Cancel in the title editor of a new title the timeline is {:.2%} from before "
                         "[{}] | {}".format(changed, path, " | ".join(seen)))
        return " | ".join(seen)

    def open_program_settings(self, seen, shot):
        """File > Program settings... from the menu bar's File button: the pointer opens the menu, the keys
        go up to the entry above "Exit". Answers the settings dialog."""
        self.p.focus()
        tb = self.p.find(self.p.windows(), "CJX_UniButton", 5819)
        if not tb:
            raise Failed("no File button")
        shown = {w.handle for w in self.p.pop_ups()}
        self.d.click(*tb.centre())
        try:
            menu = self.p.wait_windows("the File menu", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if w.handle not in shown), None), 10)
        except Failed:
            raise Failed("the File button opened no menu [{}]".format(self.shot("08-settings-no-menu")))
        # The entries are the bands of rows with ink; "Program settings..." is the one above "Exit".
        w, h, px = self.crop(menu.rect, "file-menu-{}".format(shot))
        column = [tuple(px[3 * (w * y + 1):3 * (w * y + 1) + 3]) for y in range(h)]
        bg = max(set(column), key=column.count)
        bands, top = [], None
        for y in range(h):
            row = px[3 * w * y:3 * w * (y + 1)]
            ink = [x for x in range(3, w // 2) if sum(abs(row[3 * x + k] - bg[k]) for k in range(3)) > 150]
            text = bool(ink) and len(ink) < 0.8 * (w // 2 - 3)
            if text and top is None:
                top = y
            elif not text and top is not None:
                bands.append((top, y))
                top = None
        # An entry's underlined letter lies a row or two below its text.
        merged = []
        for band in bands:
            if merged and band[0] - merged[-1][1] <= 2:
                merged[-1] = (merged[-1][0], band[1])
            else:
                merged.append(band)
        bands = [b for b in merged if b[1] - b[0] >= 4]
        if len(bands) < 2:
            self.d.key("Escape")
            raise Failed("the File menu shows {} entries [{}]".format(len(bands), self.shot("08-settings-menu")))
        y = menu.rect[1] + (bands[-2][0] + bands[-2][1]) // 2
        x = menu.rect[0] + 30
        self.d.xdotool("mousemove", "--sync", x, y)
        self.shot("08-settings-{}-menu".format(shot))
        self.d.click(x, y)
        try:
            dialog = self.p.wait_windows("the program settings", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if w.kind == "CNewSystemPropertyDialog"), None), 20)
        except Failed:
            self.d.key("Escape")
            self.dismiss_pop_ups(seen)
            raise Failed("File > Program settings... opened no settings dialog [{}]".format(
                self.shot("08-settings-{}-none".format(shot))))
        seen.append("settings {!r} at {} [{}]".format(dialog.title, dialog.rect, self.shot(
            "08-settings-{}-opened".format(shot))))
        return dialog

    def settings_control(self, dialog, id):
        """A control of the settings dialog or of one of its pages."""
        ws = self.p.windows()
        parents = {w.handle: w.parent for w in ws}

        def inside(w):
            seen, at = set(), w.parent
            while at in parents and at not in seen and at != dialog.handle:
                seen.add(at)
                at = parents[at]
            return at == dialog.handle
        return next((w for w in ws if w.id == id and inside(w)), None)

    def step_settings(self):
        """The program settings from the File menu: on the Play page the VCR output's video mode is changed
        with the keyboard in its list, OK takes it, and the settings opened again show that mode (the list's
        picture as it was left)."""
        seen = []
        self.dismiss_pop_ups(seen)
        dialog = self.open_program_settings(seen, 1)
        modes = self.play_page_control(dialog, 3765, seen)
        # The list's text, without its frame and arrow.
        x0, y0, x1, y1 = modes.rect
        text = (x0 + 3, y0 + 3, x1 - 24, y1 - 3)
        before = self.crop(text, "vcr-mode-before")
        chosen = None
        for key in ("Down", "Up"):
            # A click opens the list; the arrow key moves to the next mode and Return takes it.
            shown = {w.handle for w in self.p.pop_ups()}
            self.d.click(*modes.centre())
            try:
                drop = self.p.wait_windows("the list of video modes", lambda ws: next(
                    (w for w in self.p.pop_ups(ws) if w.handle not in shown), None), 10)
            except Failed:
                raise Failed("a click on the video mode opened no list [{}] | {}".format(
                    self.shot("08-settings-no-list"), " | ".join(seen)))
            self.d.key(key)
            self.d.key("Return")
            try:
                wait_for("the list to close", lambda: all(w.handle != drop.handle for w in self.p.pop_ups()), 10)
            except Failed:
                raise Failed("Return left the list of video modes open [{}] | {}".format(
                    self.shot("08-settings-list-stays"), " | ".join(seen)))
            if not any(w.handle == dialog.handle for w in self.p.pop_ups()):
                raise Failed("choosing a video mode closed the settings [{}] | {}".format(
                    self.shot("08-settings-closed"), " | ".join(seen)))
            # The focus goes on to the next control, so that the list is drawn as it is when not focused.
            self.d.key("Tab")
            try:
                chosen = wait_for("another video mode", lambda: (lambda pic: pic if media.difference(
                    before, pic) > 0.01 else None)(self.crop(text, "vcr-mode-chosen")), 5)
                break
            except Failed:
                pass
        path = self.shot("08-settings-2-chosen")
        if not chosen:
            raise Failed("the arrow keys did not change the video mode [{}] | {}".format(path, " | ".join(seen)))
        seen.append("another video mode chosen [{}]".format(path))
        self.close_settings(dialog, OK_BUTTON, "OK", seen)
        again = self.open_program_settings(seen, 3)
        modes = self.play_page_control(again, 3765, seen)
        x0, y0, x1, y1 = modes.rect
        shown = self.crop((x0 + 3, y0 + 3, x1 - 24, y1 - 3), "vcr-mode-again")
        path = self.shot("08-settings-4-again")
        self.close_settings(again, 2, "Cancel", seen)
        off_chosen, off_before = media.difference(chosen, shown), media.difference(before, shown)
        if off_chosen > 0.01 or off_before < 0.01:
            raise Failed("opened again the settings do not show the mode taken ({:.1%} from it, {:.1%} from the "
                         "first) [{}] | {}".format(off_chosen, off_before, path, " | ".join(seen)))
        seen.append("opened again they show it [{}]".format(path))
        return " | ".join(seen)

    def step_style(self):
        """The video style wizard from the keyboard (Ctrl+Shift+M) over the movie: it lists the program's own
        styles, "Apply style (preview)" styles the movie (its preview shows the styled movie, after a question
        about objects in the way answered with OK), and Cancel closes it with nothing more asked."""
        seen = []
        self.dismiss_pop_ups(seen)
        self.p.focus()
        self.d.key("ctrl+shift+m")
        is_wizard = lambda w: w.kind == "CVideoStyleWizard"  # noqa: E731
        try:
            # A movie of fewer than five tracks is asked about first: "Continue" goes on with its tracks.
            first = self.p.wait_windows("the video style wizard", lambda ws: next(iter(self.p.pop_ups(ws)), None), 60)
            if not is_wizard(first):
                ws = self.p.windows()
                go_on = next((w for w in ws if w.parent == first.handle and w.title.strip() == "Continue"), None)
                seen.append("asked first: {!r} [{}]".format(first.title, self.shot("09s-style-0-asked")))
                if not go_on:
                    raise Failed("the question before the wizard has no Continue | " + " | ".join(seen))
                self.p.focus(first.rect)
                self.d.click(*go_on.centre())
            wizard = self.p.wait_windows("the video style wizard", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if is_wizard(w)), None), 60)
        except Failed as e:
            raise Failed("{}; shown instead: {} [{}]".format(e, ", ".join(
                "{} {!r}".format(w.kind, w.title) for w in self.p.pop_ups()) or "nothing",
                self.shot("09s-style-missing")))
        def style_face(ws):
            # The style list shows as the skin's button under "Select style:"; its own box stays hidden, so
            # the list keeps one face (the skin's font and arrow) from the opening to after a run.
            if self.p.find(ws, id=STYLE_LIST):
                return None
            label = next((w for w in ws if w.parent == wizard.handle and w.title.strip() == "Select style:"), None)
            return label and next((w for w in ws if w.parent == wizard.handle and w.kind == "CJX_UniButton" and
                                   0 <= w.rect[1] - label.rect[3] <= 30 and abs(w.rect[0] - label.rect[0]) <= 8),
                                  None)

        ws = self.p.windows()
        styles = style_face(ws)
        apply = self.p.find(ws, id=STYLE_APPLY)
        if not styles or not apply:
            raise Failed("the wizard shows no style list in the skin's face or no \"Apply style (preview)\" "
                         "[{}]".format(self.shot("09s-style-controls")))
        seen.append("wizard at {} [{}]".format(wizard.rect, self.shot("09s-style-1-opened")))
        shown = self.settle(wizard.rect, "style-wizard-before")
        cancel_of = lambda ws: next((w for w in ws if w.parent == wizard.handle and w.id == CANCEL_BUTTON),  # noqa
                                    None)
        if not cancel_of(ws):
            raise Failed("the wizard shows no Cancel | " + " | ".join(seen))
        self.p.focus(wizard.rect)
        self.d.click(*apply.centre())
        # While the style runs the wizard's buttons are disabled; the run ends with Cancel enabled again.
        try:
            wait_for("the style's run to begin", lambda: cancel_of(self.p.windows()).style & WS_DISABLED, 10)
        except Failed:
            pass  # a run quicker than the look
        asked = []

        def run_ended():
            # A question of the run (objects in the way on the tracks the style fills) is answered with OK.
            ws = self.p.windows()
            for q in self.p.pop_ups(ws):
                if is_wizard(q) or q.handle in asked:
                    continue
                ok = next((w for w in ws if w.parent == q.handle and w.title.strip() == "OK"), None)
                if ok:
                    asked.append(q.handle)
                    seen.append("asked {!r}, answered OK [{}]".format(q.title, self.shot("09s-style-asked")))
                    self.p.focus(q.rect)
                    self.d.click(*ok.centre())
                return False
            return not cancel_of(ws).style & WS_DISABLED
        try:
            wait_for("the style's run to end", run_ended, 240)
        except Failed:
            raise Failed("the style's run did not end [{}] | {}".format(
                self.shot("09s-style-running"), " | ".join(seen)))
        styled = self.settle(wizard.rect, "style-wizard-styled")
        changed = media.difference(shown, styled)
        seen.append("styled: the wizard's picture changed {:.1%} [{}]".format(changed, self.shot("09s-style-2-applied")))
        if changed < 0.02:
            raise Failed("\"Apply style (preview)\" changed nothing in the wizard | " + " | ".join(seen))
        if not style_face(self.p.windows()):
            raise Failed("after the run the style list no longer shows the skin's face | " + " | ".join(seen))
        self.d.click(*cancel_of(self.p.windows()).centre())
        try:
            wait_for("the wizard to close", lambda: not any(is_wizard(w) for w in self.p.pop_ups()), 30)
        except Failed:
            raise Failed("the wizard stays open after Cancel [{}] | {}".format(
                self.shot("09s-style-stays"), " | ".join(seen)))
        left = [w for w in self.p.pop_ups() if not is_wizard(w)]
        if left:
            raise Failed("after Cancel the program shows {} [{}] | {}".format(
                ", ".join("{} {!r}".format(w.kind, w.title) for w in left), self.shot("09s-style-3-asked"),
                " | ".join(seen)))
        # The wizard shows the movie whole when it closes, so the view's zoom may differ from before.
        seen.append("closed by Cancel [{}]".format(self.shot("09s-style-3-cancelled")))
        return " | ".join(seen)

    def help_wizard_rows(self):
        """The help wizard's outline as the program folder's skin gives it: its categories (title, [topic
        titles]) in order, the top margin and the heights of a category's and a topic's row."""
        path = os.path.join(PROGRAM_FOLDER, "Bitmaps", "Default", "helpwizard.ini")
        layout, items, section = {}, [], None
        with open(path, encoding="latin-1") as f:
            for line in f:
                line = line.strip()
                if line.startswith("["):
                    section = line
                elif "=" in line and not line.startswith(";"):
                    key, value = line.split("=", 1)
                    if section == "[Layout]":
                        layout[key] = value
                    elif section == "[Items]" and key == "Level":
                        items.append([int(value), None])
                    elif section == "[Items]" and key == "Title" and items:
                        items[-1][1] = value
        categories = []
        for level, title in items:
            if level == 0:
                categories.append((title, []))
            elif categories:
                categories[-1][1].append(title)
        margins = [int(v) for v in layout.get("Margins", "0 10 0 10").split()]
        return categories, margins[1], margins[3], int(layout.get("CHeight", "28")), int(layout.get("THeight", "20"))

    def open_help_wizard_topic(self, category, topic, seen, shot):
        """Opens the main window's "Wizard" outline, opens the category with a click and clicks the topic, as
        a person does."""
        self.p.focus()
        button = self.p.find(self.p.windows(), "CJX_UniButton", HELP_WIZARD_BUTTON)
        if not button:
            raise Failed("the main window shows no Wizard button")
        self.d.click(*button.centre())
        is_outline = lambda w: w.kind == "CHelpWizardCtrl"  # noqa: E731
        try:
            outline = self.p.wait_windows("the Wizard outline", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if is_outline(w)), None), 10)
        except Failed:
            raise Failed("the Wizard button opened nothing [{}]".format(self.shot(shot + "-no-outline")))
        categories, top, bottom, category_height, topic_height = self.help_wizard_rows()
        names = [c[0] for c in categories]
        if category not in names or topic not in categories[names.index(category)][1]:
            raise Failed("the Wizard outline holds no {!r} > {!r}: {}".format(category, topic, categories))
        x0, y0, x1, y1 = outline.rect
        at = names.index(category)
        closed = top + bottom + category_height * len(categories)
        topics = topic_height * len(categories[at][1])
        if y1 - y0 == closed + topics:
            seen.append("Wizard: {} stands open from before".format(category))
        elif y1 - y0 != closed:
            raise Failed("the Wizard outline is {} high, neither closed ({}) nor with {} open [{}]".format(
                y1 - y0, closed, category, self.shot(shot + "-unknown")))
        else:
            self.d.click((x0 + x1) // 2, y0 + top + category_height * at + category_height // 2)
            # The category opens below itself: the outline grows by its topics.
            try:
                outline = self.p.wait_windows("the {} category to open".format(category), lambda ws: next(
                    (w for w in self.p.pop_ups(ws) if is_outline(w) and w.rect[3] > y1), None), 10)
            except Failed:
                raise Failed("a click on {!r} opened no topics [{}]".format(category,
                                                                            self.shot(shot + "-closed")))
        seen.append("Wizard > {} [{}]".format(category, self.shot(shot)))
        row = top + category_height * (at + 1) + topic_height * categories[at][1].index(topic)
        self.d.click(x0 + 60, outline.rect[1] + row + topic_height // 2)

    @staticmethod
    def label_bars(pic, rect, mask=None):
        """The timeline's rows of object label bars (light grey, or orange for a selected object), top
        down: (y0, y1, x0, x1) in screen pixels, x1 past the last label pixel; the mask's screen rectangle
        (a window over the timeline) is left out."""
        w, h, px = pic
        colours = ((176, 179, 186), (150, 76, 8))
        rows = []
        for y in range(h):
            row = px[3 * w * y:3 * w * (y + 1)]
            xs = [x for x in range(w) if not (mask and mask[0] <= rect[0] + x < mask[2] and
                                               mask[1] <= rect[1] + y < mask[3])
                  and any(abs(row[3 * x] - c[0]) <= 10 and abs(row[3 * x + 1] - c[1]) <= 10 and
                          abs(row[3 * x + 2] - c[2]) <= 10 for c in colours)]
            if len(xs) >= 30:
                rows.append((y, xs[0], xs[-1] + 1))
        bars = []
        for y, x0, x1 in rows:
            if bars and y - bars[-1][1] <= 1:
                b = bars[-1]
                bars[-1] = [b[0], y + 1, min(b[2], x0), max(b[3], x1)]
            else:
                bars.append([y, y + 1, x0, x1])
        return [(rect[1] + y0, rect[1] + y1, rect[0] + x0, rect[0] + x1) for y0, y1, x0, x1 in bars]

    def timeline_layout(self, name, mask=None):
        """The timeline's first track and its sound objects: (the first track's label extent, [(band, label
        extent)] of the sound bands), in screen columns; the mask's rectangle left out."""
        t = self.timeline_window(self.p.windows())
        if not t:
            raise Failed("the timeline is gone")
        pic = self.settle(t.rect, name)
        w, h, px = pic
        if mask:
            # The window over the timeline is painted out, so that its colours are taken for nothing.
            px = bytearray(px)
            for y in range(max(0, mask[1] - t.rect[1]), min(h, mask[3] - t.rect[1])):
                a, b = max(0, mask[0] - t.rect[0]), min(w, mask[2] - t.rect[0])
                if a < b:
                    px[3 * (w * y + a):3 * (w * y + b)] = bytes(3 * (b - a))
            pic = (w, h, bytes(px))
        bands = [(t.rect[1] + a, t.rect[1] + b) for a, b in sound_bands(pic)]
        # Below the ruler: the first bar of labels is the first track's, under its pictures.
        bars = [b for b in self.label_bars(pic, t.rect, mask) if b[0] > self.ruler_y() + 14]
        pictures = (bars[0][2], bars[0][3]) if bars else None
        sounds = []
        for band in bands:
            label = next((b for b in bars if band[1] - 4 <= b[0] <= band[1] + 24), None)
            if label:
                sounds.append((band, (label[2], label[3])))
        return pictures, sounds

    @staticmethod
    def bass_level(path):
        """The recorded sound's level below the clips' tones: each clip's tone lasts whole hundredths of
        a second at the multiples of 100 Hz it sounds in, so a running mean over 10 ms takes them out; the
        soundtrack's bass stays. Answers the level of each half second."""
        if not os.path.exists(path) or os.path.getsize(path) < 48000 * 4:
            return []
        samples = media.read_s16(path, 2)
        rate, n = 48000, 480
        total, sums = 0.0, [0.0]
        for v in samples:
            total += v
            sums.append(total)
        levels = []
        for a in range(0, len(samples) - n - rate // 2, rate // 2):
            square = 0.0
            for i in range(a, a + rate // 2):
                m = (sums[i + n] - sums[i]) / n
                square += m * m
            levels.append((square / (rate // 2)) ** 0.5)
        return levels

    def play_sound(self, name, seconds):
        """Plays the movie from its start for seconds with the monitor's buttons; answers the bass level
        of each half second heard."""
        self.click_monitor_button(TO_START)
        m = self.monitor()
        try:
            wait_for("the monitor to show the movie's start", lambda: (lambda c: c and c[1] < 10)(
                media.decode_strip(*self.crop(m.rect, name + "-to-start"))), 5, 0.2)
        except Failed:
            pass
        _, sound = self.play(name, seconds)
        return self.bass_level(sound)

    def step_soundtrack(self):
        """Background music for the movie with the soundtrack generator (see soundtrack_walk); a failure
        closes the generator without keeping what it made."""
        seen = []
        try:
            return self.soundtrack_walk(seen)
        except Failed:
            # The later steps find the movie as it was: the generator goes by its Cancel (a question of
            # its run by No).
            for attempt in range(3):
                ws = self.p.windows()
                left = [w for w in self.p.pop_ups(ws) if w.kind in ("CEmotionControlDlg", "CReqJXGUI")]
                if not left:
                    break
                w = left[0]
                answer = next((b for b in ws if b.parent == w.handle and (
                    b.id == CANCEL_BUTTON if w.kind == "CEmotionControlDlg" else b.title.strip() == "No")), None)
                if not answer:
                    break
                self.p.focus(w.rect)
                self.d.click(*answer.centre())
                try:
                    wait_for("the window to close", lambda: all(x.handle != w.handle for x in self.p.pop_ups()),
                             30)
                except Failed:
                    break
            raise

    def soundtrack_walk(self, seen):
        """Background music for the movie with the soundtrack generator, as a person reaches it from the main
        window: "Wizard" > "Music" > "Make a soundtrack" opens it ("Melorath") on the movie's timeline; a
        style chosen from its list and "Create soundtrack" (a question about objects on the music's track
        answered Yes) make a music object from the movie's start at least to its pictures' end;
        played from the start it sounds (the style's bass, which no clip carries); Cancel gives the movie
        back as it was: its own music where it stood, and the bass no longer heard."""
        self.dismiss_pop_ups(seen)
        width, height = (int(v) for v in self.d.size.split("x"))
        screen = (0, 0, width, height)
        figures = self.bar_figures("soundtrack-bar-before")
        was_timeline = bool(self.timeline_window(self.p.windows()))
        self.open_help_wizard_topic("Music", "Make a soundtrack", seen, "09m-soundtrack-0-wizard")
        is_dialog = lambda w: w.kind == "CEmotionControlDlg"  # noqa: E731
        try:
            dialog = self.p.wait_windows("the soundtrack generator", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if is_dialog(w) or w.kind == "CReqJXGUI"), None), 60)
        except Failed:
            raise Failed("\"Make a soundtrack\" opened nothing; shown: {} [{}] | {}".format(", ".join(
                "{} {!r}".format(w.kind, w.title) for w in self.p.pop_ups()) or "nothing",
                self.shot("09m-soundtrack-missing"), " | ".join(seen)))
        if not is_dialog(dialog):
            # A program folder without styles asks for them first.
            raise Failed("the soundtrack generator asks {!r} before it shows [{}] | {}".format(
                next((w.title for w in self.p.windows() if w.parent == dialog.handle and w.kind == "CJX_Static"),
                     dialog.title), self.shot("09m-soundtrack-asked"), " | ".join(seen)))

        def control(id, ws=None):
            ws = ws if ws is not None else self.p.windows()
            return next((w for w in ws if w.parent == dialog.handle and w.id == id), None)

        def dialog_now():
            return next((w for w in self.p.pop_ups() if is_dialog(w)), None)

        # Drawn whole: on the screen, every control inside it, every button with its text on its face.
        self.settle(dialog.rect, "soundtrack-dialog")
        seen.append("{!r} at {} [{}]".format(dialog.title, dialog.rect, self.shot("09m-soundtrack-1-opened")))
        if not self.inside_rect(dialog.rect, screen):
            raise Failed("the soundtrack generator stands off the screen at {} | {}".format(dialog.rect,
                                                                                          " | ".join(seen)))
        ws = self.p.windows()
        wanted = {SOUNDTRACK_STYLE_FACE: "the style list", SOUNDTRACK_EMOTIONS: "the emotion list",
                  SOUNDTRACK_PREVIEW: "Preview audio", SOUNDTRACK_ADD: "Add emotion",
                  SOUNDTRACK_CREATE: "Create soundtrack", OK_BUTTON: "Apply", CANCEL_BUTTON: "Cancel"}
        missing = [what for id, what in wanted.items() if not control(id, ws)]
        outside = [what for id, what in wanted.items() if control(id, ws) and
                   not self.inside_rect(control(id, ws).rect, dialog.rect)]
        if missing or outside:
            raise Failed("the soundtrack generator lacks {} and shows {} outside itself [{}] | {}".format(
                ", ".join(missing) or "nothing", ", ".join(outside) or "nothing",
                self.shot("09m-soundtrack-controls"), " | ".join(seen)))
        bare = []
        for id in (SOUNDTRACK_PREVIEW, SOUNDTRACK_ADD, SOUNDTRACK_CREATE, OK_BUTTON, CANCEL_BUTTON):
            c = control(id, ws)
            face = self.crop(c.rect, "soundtrack-face-{}".format(id))
            if colour_count(face, (224, 228, 236), 40) < 4:
                bare.append(wanted[id])
        if bare:
            self.faults.append("the soundtrack generator's buttons {} show no text [{}]".format(
                ", ".join(bare), self.shot("09m-soundtrack-bare")))
        # The generator shows the movie's timeline.
        if not self.timeline_window(self.p.windows()):
            self.faults.append("the soundtrack generator left the movie {} [{}]".format(
                "on the storyboard" if not was_timeline else "without its timeline",
                self.shot("09m-soundtrack-no-timeline")))
            if not self.switch_mode(TIMELINE_BUTTON, "CArrangerDrawModeWindow"):
                raise Failed("no timeline to see the music on | " + " | ".join(seen))
        before = self.timeline_layout("soundtrack-before", dialog.rect)
        if not before[0]:
            raise Failed("the timeline shows no pictures' labels to measure the movie by [{}] | {}".format(
                self.shot("09m-soundtrack-no-labels"), " | ".join(seen)))

        # A style from the list: its emotions fill the mood list.
        styles = sorted(os.path.dirname(os.path.join(folder, f)) for folder, _, files in os.walk(
            os.path.join(PROGRAM_FOLDER, "Melorath Styles")) for f in files if f.lower() == "style.inf")
        face = control(SOUNDTRACK_STYLE_FACE, ws)
        emotions = control(SOUNDTRACK_EMOTIONS, ws)
        moods = self.crop(emotions.rect, "soundtrack-moods-before")
        self.p.focus(dialog.rect)
        known = set(w.handle for w in self.p.pop_ups())
        self.d.click(*face.centre())
        try:
            listing = self.p.wait_windows("the style list", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if w.handle not in known), None), 10)
        except Failed:
            raise Failed("a click on the style list opened nothing [{}] | {}".format(
                self.shot("09m-soundtrack-no-list"), " | ".join(seen)))
        seen.append("style list at {} [{}]".format(listing.rect, self.shot("09m-soundtrack-2-list")))
        if not self.inside_rect(listing.rect, screen):
            self.faults.append("the soundtrack generator's style list stands off the screen at {} [{}]".format(
                listing.rect, self.shot("09m-soundtrack-list-off")))
        # The styles, then "Purchase more styles online...": the second style where there are two.
        entries = len(styles) + 1
        pick = 1 if len(styles) > 1 else 0
        x0, y0, x1, y1 = listing.rect
        step = (y1 - y0 - 2) / float(entries)
        self.d.click(x0 + 30, int(y0 + 1 + step * (pick + 0.5)))
        try:
            wait_for("the style list to close", lambda: all(w.handle != listing.handle for w in self.p.pop_ups()),
                     10)
        except Failed:
            raise Failed("the style list stays open after a click on its entry [{}] | {}".format(
                self.shot("09m-soundtrack-list-stays"), " | ".join(seen)))
        chosen = self.settle(emotions.rect, "soundtrack-moods-chosen")
        seen.append("style {} of {} chosen [{}]".format(pick + 1, len(styles), self.shot("09m-soundtrack-3-chosen")))
        if pick and media.difference(moods, chosen) < 0.001:
            raise Failed("choosing another style changed nothing in the mood list | " + " | ".join(seen))

        # "Create soundtrack": it fills the movie with the style's moods and makes the music.
        self.p.focus(dialog.rect)
        self.d.click(*control(SOUNDTRACK_CREATE).centre())
        asked = []

        def made():
            ws = self.p.windows()
            for q in self.p.pop_ups(ws):
                if is_dialog(q) or q.handle in asked:
                    continue
                yes = next((w for w in ws if w.parent == q.handle and w.title.strip() in ("Yes", "OK")), None)
                if yes:
                    asked.append(q.handle)
                    text = next((w.title for w in ws if w.parent == q.handle and w.kind == "CJX_Static"), q.title)
                    seen.append("asked {!r}, answered {} [{}]".format(text, yes.title.strip(),
                                                                     self.shot("09m-soundtrack-asked")))
                    # While the question stands, the generator's Cancel does nothing.
                    if len(asked) == 1:
                        cancel = control(CANCEL_BUTTON, ws)
                        if cancel:
                            self.d.click(*cancel.centre())
                            closed = False
                            try:
                                closed = bool(wait_for("the generator to close", lambda: not dialog_now(), 1.0))
                            except Failed:
                                pass
                            if closed:
                                raise Failed("the soundtrack generator closed on Cancel while its question stood "
                                             "[{}] | {}".format(self.shot("09m-soundtrack-cancel-asked"),
                                                                " | ".join(seen)))
                    self.p.focus(q.rect)
                    self.d.click(*yes.centre())
                return False
            # Once made, "Vary only selected emotion" shows.
            vary = control(SOUNDTRACK_VARY, ws)
            return vary is not None and vary.style & WS_VISIBLE
        try:
            wait_for("the soundtrack to be made", made, 240)
        except Failed:
            raise Failed("\"Create soundtrack\" made nothing [{}] | {}".format(
                self.shot("09m-soundtrack-not-made"), " | ".join(seen)))
        dialog = dialog_now() or dialog
        made_layout = self.timeline_layout("soundtrack-made", dialog.rect)
        seen.append("made [{}]".format(self.shot("09m-soundtrack-4-made")))
        pictures, sounds = made_layout
        if not pictures:
            raise Failed("after the run the timeline shows no pictures' labels | " + " | ".join(seen))
        music = max(sounds, key=lambda s: s[1][1] - s[1][0], default=None)
        if not music:
            raise Failed("after the run the timeline shows no sound object | " + " | ".join(seen))
        # The music runs from the movie's start (where its first picture may stand a little later) at least
        # to its pictures' end; its last pattern is played whole, so it may reach a little beyond.
        (m0, m1), (p0, p1) = music[1], pictures
        length = float(p1 - min(m0, p0))
        tolerance = max(6, 0.01 * length)
        seen.append("music at rows {}-{}, columns {}-{} against the first track's {}-{}: {:.1%} of the movie's "
                    "length".format(music[0][0], music[0][1], m0, m1, p0, p1, (m1 - m0) / length))
        if m0 > p0 + tolerance or m1 < p1 - tolerance or m1 - p1 > 0.6 * length:
            raise Failed("the music does not cover the movie | " + " | ".join(seen))

        # Played from the start the music sounds. The generator's window may stand over the monitor's
        # buttons: it is moved aside by its caption, as a person does.
        buttons = [self.monitor_button(id).rect for id in (TO_START, PLAY, STOP)]
        if any(self.overlap(b, dialog.rect) for b in buttons):
            x0, y0, x1, y1 = dialog.rect
            to_x, to_y = width - (x1 - x0) - 8, 40
            self.d.drag(x0 + (x1 - x0) // 2, y0 + 8, to_x + (x1 - x0) // 2, to_y + 8, steps=15)
            try:
                dialog = wait_for("the soundtrack generator to move", lambda: (lambda d: d if d and d.rect[
                    :2] != (x0, y0) else None)(dialog_now()), 10)
            except Failed:
                raise Failed("the soundtrack generator does not move by its caption [{}] | {}".format(
                    self.shot("09m-soundtrack-stuck"), " | ".join(seen)))
            seen.append("moved to {} [{}]".format(dialog.rect, self.shot("09m-soundtrack-5-moved")))
            if any(self.overlap(b, dialog.rect) for b in buttons):
                raise Failed("the soundtrack generator still covers the monitor's buttons | " + " | ".join(seen))
        dialog_picture = self.crop(dialog.rect, "soundtrack-dialog-before-play")
        bass = self.play_sound("09m-soundtrack-play", 6.0)
        heard = sorted(bass)[len(bass) // 2] if bass else 0.0
        seen.append("played: bass level {:.4f} (median of {} half seconds) [{}]".format(
            heard, len(bass), self.shot("09m-soundtrack-6-played")))
        if heard < 0.006:
            raise Failed("the music is not heard when the movie plays | " + " | ".join(seen))
        # A click into the main window must not hide the generator's window behind it.
        dialog = dialog_now() or dialog
        if media.difference(dialog_picture, self.crop(dialog.rect, "soundtrack-dialog-after-play")) > 0.2:
            raise Failed("the soundtrack generator's window went behind the main window when Play was clicked "
                         "[{}] | {}".format(self.shot("09m-soundtrack-behind"), " | ".join(seen)))

        # Cancel gives the movie back as it was.
        self.p.focus(dialog.rect)
        cancel = control(CANCEL_BUTTON)
        if not cancel:
            raise Failed("the soundtrack generator shows no Cancel | " + " | ".join(seen))
        self.d.click(*cancel.centre())
        try:
            wait_for("the soundtrack generator to close", lambda: not dialog_now(), 30)
        except Failed:
            raise Failed("the soundtrack generator stays open after Cancel [{}] | {}".format(
                self.shot("09m-soundtrack-stays"), " | ".join(seen)))
        left = self.p.pop_ups()
        if left:
            raise Failed("after Cancel the program shows {} [{}] | {}".format(
                ", ".join("{} {!r}".format(w.kind, w.title) for w in left), self.shot("09m-soundtrack-left"),
                " | ".join(seen)))
        t = self.timeline_window(self.p.windows())
        closed = self.settle(t.rect, "soundtrack-closed")
        cancelled = self.shot("09m-soundtrack-7-cancelled")
        seen.append("closed by Cancel [{}]".format(cancelled))
        # What the timeline shows once drawn anew (the draw mode buttons redraw it whole).
        self.switch_mode(STORYBOARD_BUTTON, "CStoryBoardDrawModeWindow")
        self.switch_mode(TIMELINE_BUTTON, "CArrangerDrawModeWindow")
        after = self.timeline_layout("soundtrack-after")
        redrawn = self.settle(self.timeline_window(self.p.windows()).rect, "soundtrack-redrawn")
        if media.difference(closed, redrawn) > 0.003:
            self.faults.append("after the soundtrack generator's Cancel the timeline keeps its marks (mood "
                               "ranges, no grid) until it is drawn anew ({:.1%} differs) [{}, {}]".format(
                                   media.difference(closed, redrawn), cancelled,
                                   self.shot("09m-soundtrack-8-redrawn")))

        def relative(layout):
            (p0, p1), sounds = layout
            return [((a - p0) / float(p1 - p0), (b - p0) / float(p1 - p0)) for _, (a, b) in sounds]
        if not after[0]:
            raise Failed("after Cancel the timeline shows no pictures' labels | " + " | ".join(seen))
        was, now = relative(before), relative(after)
        seen.append("sound objects before {} and after Cancel {} (from the pictures' start, in their length)"
                    .format(", ".join("{:.2f}-{:.2f}".format(*s) for s in was),
                            ", ".join("{:.2f}-{:.2f}".format(*s) for s in now)))
        if len(was) != len(now) or any(abs(a - c) > 0.02 or abs(b - d) > 0.02 for (a, b), (c, d) in zip(was, now)):
            raise Failed("after Cancel the movie's sound objects stand otherwise than before | " + " | ".join(seen))
        quiet = self.play_sound("09m-soundtrack-play-again", 4.0)
        rest = sorted(quiet)[len(quiet) // 2] if quiet else 0.0
        seen.append("played again: bass level {:.4f}".format(rest))
        if rest > heard / 3:
            raise Failed("after Cancel the music is still heard | " + " | ".join(seen))
        if figures != self.bar_figures("soundtrack-bar-after"):
            self.faults.append("after the soundtrack generator's Cancel the information bar shows other figures "
                               "than before it opened [{}]".format(self.shot("09m-soundtrack-bar")))
        return " | ".join(seen)

    @staticmethod
    def inside_rect(inner, outer):
        return (inner[0] >= outer[0] and inner[1] >= outer[1] and inner[2] <= outer[2] and
                inner[3] <= outer[3])

    @staticmethod
    def overlap(a, b):
        return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]

    def step_cleanup(self):
        """The clean-up wizard from the keyboard (Ctrl+Alt+G, "File > Cleaning Assistant..."): "Search and
        delete superfluous files" and Continue search the export folder, and the wizard shows the files it
        offers or that it found none; Cancel closes it and nothing is asked or deleted."""
        seen = []
        self.dismiss_pop_ups(seen)
        self.p.focus()
        self.d.key("ctrl+alt+g")
        is_wizard = lambda w: w.kind == "CHardDiskCleaningDlg"  # noqa: E731
        try:
            wizard = self.p.wait_windows("the clean-up wizard", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if is_wizard(w)), None), 60)
        except Failed as e:
            raise Failed("{}; shown instead: {} [{}]".format(e, ", ".join(
                "{} {!r}".format(w.kind, w.title) for w in self.p.pop_ups()) or "nothing",
                self.shot("09-cleanup-missing")))
        seen.append("wizard {!r} at {} [{}]".format(wizard.title, wizard.rect, self.shot("09-cleanup-1-opened")))
        search = self.p.find(self.p.windows(), id=5305)
        if not search:
            raise Failed("the wizard shows no \"Search and delete superfluous files\" | " + " | ".join(seen))
        self.p.focus(wizard.rect)
        self.d.click(*search.centre())
        onward = self.p.find(self.p.windows(), id=5302)
        if not onward:
            raise Failed("the wizard shows no Continue | " + " | ".join(seen))
        self.d.click(*onward.centre())
        # Page 3 shows the files offered, page 4 that nothing was found.
        pages = ("CHardDiskCleaningPage3", "CHardDiskCleaningPage4")
        try:
            result = self.p.wait_windows("the search's result", lambda ws: next(
                (w for w in ws if w.kind in pages), None), 120)
        except Failed:
            raise Failed("the search shows no result [{}] | {}".format(
                self.shot("09-cleanup-no-result"), " | ".join(seen)))
        seen.append("{} [{}]".format("files offered" if result.kind == pages[0] else "nothing found",
                                     self.shot("09-cleanup-2-result")))
        cancel = next((w for w in self.p.windows() if w.parent == wizard.handle and w.id == CANCEL_BUTTON), None)
        if not cancel:
            raise Failed("the wizard shows no Cancel | " + " | ".join(seen))
        self.d.click(*cancel.centre())
        try:
            wait_for("the wizard to close", lambda: not any(is_wizard(w) for w in self.p.pop_ups()), 20)
        except Failed:
            raise Failed("the wizard stays open after Cancel [{}] | {}".format(
                self.shot("09-cleanup-stays"), " | ".join(seen)))
        left = self.p.pop_ups()
        if left:
            raise Failed("after Cancel the program shows {} [{}] | {}".format(
                ", ".join("{} {!r}".format(w.kind, w.title) for w in left), self.shot("09-cleanup-3-asked"),
                " | ".join(seen)))
        seen.append("closed by Cancel")
        return " | ".join(seen)

    def children(self, name):
        """The program's child processes of that name (the burner)."""
        found = []
        for pid in os.listdir("/proc"):
            try:
                with open("/proc/{}/stat".format(pid)) as f:
                    stat = f.read()
            except OSError:
                continue
            comm = stat[stat.find("(") + 1:stat.rfind(")")]
            fields = stat[stat.rfind(")") + 2:].split()
            if comm == name and fields[1] == str(self.p.proc.pid) and fields[0] != "Z":
                found.append(int(pid))
        return found

    def work_screen(self, button_id, name, seen):
        """Clicks a work screen button of the main window; the tool bar is skinned anew for the screen."""
        ws = self.p.windows()
        button = self.p.find(ws, id=button_id)
        if not button:
            raise Failed("the main window has no {} screen button [{}] | {}".format(
                name, self.shot("09-disc-no-{}".format(name.lower())), " | ".join(seen)))
        self.d.click(*button.centre())
        try:
            self.p.wait_windows("the {} screen's tool bar".format(name), lambda ws: (
                lambda b: b and b.handle != button.handle)(self.p.find(ws, id=button_id)), 30)
        except Failed:
            raise Failed("the {} button changed no screen [{}] | {}".format(
                name, self.shot("09-disc-{}-stays".format(name.lower())), " | ".join(seen)))

    def step_disc(self):
        """The movie on a disc: the Burn screen shows the disc project with the movie in the information bar;
        File > Burn > "Burn disc project to image" authors it and has the burner write "DiscImage.iso" into
        the program's temporary folder: a DVD-Video whose VIDEO_TS holds its IFO and the title's VOBs, MPEG-2
        at the PAL disc's 720x576 with sound, as long as the movie. The Edit screen comes back at the end."""
        seen = []
        self.dismiss_pop_ups(seen)
        self.p.focus()
        self.work_screen(BURN_SCREEN, "Burn", seen)
        # The burn screen's layout shows the disc maker window where the edit screen's windows stood and hides
        # the monitor.
        try:
            ws = self.p.wait_windows("the disc maker on the Burn screen", lambda ws: (
                self.p.find(ws, "jx::disc::CDiscMakerEditLayoutWnd") and not self.p.find(ws, "CGraphicsPreviewMonitor")
                and ws), 30)
        except Failed:
            raise Failed("the Burn screen shows no disc maker in place of the monitor [{}] | {}".format(
                self.shot("09-disc-no-disc-maker"), " | ".join(seen)))
        disc = self.p.find(ws, "jx::disc::CDiscMakerEditLayoutWnd")
        seen.append("disc maker at {}".format(disc.rect))
        bar = [self.p.find(ws, "VQ_Static", id) for id in (DISC_SIZE, DISC_TIME, DISC_SCENES)]
        seen.append("Burn screen [{}]".format(self.shot("09-disc-1-burn-screen")))
        if not all(bar):
            raise Failed("the Burn screen shows no disc project's size, length and scenes | " + " | ".join(seen))
        # File > Burn > "Burn disc project to image", by the menus' letters.
        shown = {w.handle for w in self.p.pop_ups()}
        tb = self.p.find(ws, "CJX_UniButton", FILE_BUTTON)
        if not tb:
            raise Failed("no File button on the Burn screen | " + " | ".join(seen))
        self.d.click(*tb.centre())
        try:
            menu = self.p.wait_windows("the File menu", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if w.handle not in shown), None), 10)
        except Failed:
            raise Failed("the File button opened no menu [{}] | {}".format(self.shot("09-disc-no-menu"),
                                                                         " | ".join(seen)))
        self.p.focus(menu.rect)
        self.d.key("b")
        try:
            sub = self.p.wait_windows("the Burn submenu", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if w.handle not in shown and w.handle != menu.handle), None), 10)
        except Failed:
            self.d.key("Escape")
            raise Failed("B in the File menu opened no Burn submenu [{}] | {}".format(
                self.shot("09-disc-no-submenu"), " | ".join(seen)))
        seen.append("File > Burn at {} [{}]".format(sub.rect, self.shot("09-disc-2-burn-menu")))
        # The program's temporary folder lies in its home (the media folder's "AudioTemp").
        images = lambda: [os.path.join(d, "DiscImage.iso") for d, _, fs in os.walk(self.p.home)  # noqa: E731
                          if "DiscImage.iso" in fs]
        for old in images():
            os.remove(old)
        shown |= {menu.handle, sub.handle}
        began = time.monotonic()
        self.d.key("i")
        # The authoring runs in the program; the burner then writes the image and ends, and the program says
        # "Burning successfully completed" (with its offer of the online services). Whatever the program shows
        # meanwhile is pictured; a message while no burner runs is the burn's failure. The progress window of the
        # authoring is no message: it shows while the program authors the disc and goes before the burner starts.
        pictured = set()
        sizes = [None]
        ended = lambda w: w.kind == "CORNETpromotionDlg"  # noqa: E731
        progress = lambda w: w.kind == "CProgressDlg1"  # noqa: E731

        def done():
            pops = [w for w in self.p.pop_ups() if w.handle not in shown]
            for w in pops:
                if w.handle not in pictured:
                    pictured.add(w.handle)
                    seen.append("{} {!r} at {} [{}]".format(w.kind, w.title, w.rect, self.shot(
                        "09-disc-3-shown-{}".format(len(pictured)))))
            burning = self.children("zidur_e")
            if not burning and any(not ended(w) and not progress(w) for w in pops):
                raise Failed("the burn to an image ended in a message [{}] | {}".format(
                    self.shot("09-disc-message"), " | ".join(seen)))
            # The image stays as it is once the burner has ended.
            size = os.path.getsize(images()[0]) if images() else None
            steady, sizes[0] = size is not None and size == sizes[0], size
            return steady and not burning and next((w for w in pops if ended(w)), None)
        try:
            end = wait_for("the burn's end", done, 600, 0.5)
        except Failed as e:
            if "ended in a message" in str(e):
                raise
            raise Failed("no end of the burn after {:.0f} s; images {} [{}] | {}".format(
                time.monotonic() - began, images() or "none", self.shot("09-disc-no-end"), " | ".join(seen)))
        seen.append("the end after {:.0f} s".format(time.monotonic() - began))
        ok = next((w for w in self.p.windows() if w.parent == end.handle and w.id == OK_BUTTON), None)
        if not ok:
            raise Failed("the burn's end shows no OK | " + " | ".join(seen))
        self.d.click(*ok.centre())
        try:
            wait_for("the burn's end to close", lambda: not any(ended(w) for w in self.p.pop_ups()), 20)
        except Failed:
            raise Failed("the burn's end stays after OK [{}] | {}".format(self.shot("09-disc-end-stays"),
                                                                        " | ".join(seen)))
        image = images()[0]
        seen.append("{} of {} bytes [{}]".format(image, os.path.getsize(image), self.shot("09-disc-4-written")))
        listing = run(["xorriso", "-indev", image, "-ls", "/VIDEO_TS"], check=False)
        names = re.findall(r"'?([A-Z0-9_]+\.(?:IFO|VOB|BUP))'?", listing)
        vobs = sorted(n for n in names if re.match(r"VTS_01_[1-9]\.VOB$", n))
        if "VIDEO_TS.IFO" not in names or not vobs:
            raise Failed("the image's VIDEO_TS holds {} | {}".format(names or listing.strip()[:200], " | ".join(seen)))
        seen.append("VIDEO_TS: " + " ".join(sorted(set(names))))
        # The title's largest VOB, read out of the image.
        scratch = os.path.join(self.out, "disc-vob")
        shutil.rmtree(scratch, ignore_errors=True)
        os.makedirs(scratch)
        largest = None
        for name in vobs:
            run(["xorriso", "-osirrox", "on", "-indev", image, "-extract", "/VIDEO_TS/" + name,
                 os.path.join(scratch, name)], check=False)
            path = os.path.join(scratch, name)
            if os.path.exists(path) and (not largest or os.path.getsize(path) > os.path.getsize(largest)):
                largest = path
        if not largest:
            raise Failed("no VOB could be read out of the image | " + " | ".join(seen))
        probe = run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_type,codec_name,width,height:"
                     "format=duration", "-of", "compact=p=0", largest], check=False)
        shutil.rmtree(scratch, ignore_errors=True)
        video = re.search(r"codec_name=(\w+)\|codec_type=video\|width=(\d+)\|height=(\d+)", probe)
        sound = re.search(r"codec_type=audio", probe)
        length = re.search(r"duration=([\d.]+)", probe)
        seen.append("{}: {}".format(os.path.basename(largest), "; ".join(probe.split())))
        self.work_screen(EDIT_SCREEN, "Edit", seen)
        try:
            self.p.wait_windows("the monitor on the Edit screen",
                                lambda ws: self.p.find(ws, "CGraphicsPreviewMonitor"), 30)
        except Failed:
            raise Failed("the Edit screen shows no monitor after the burn [{}] | {}".format(
                self.shot("09-disc-edit"), " | ".join(seen)))
        seen.append("Edit screen again [{}]".format(self.shot("09-disc-5-edit")))
        if not video or video.group(1) != "mpeg2video" or (int(video.group(2)), int(video.group(3))) != DISC_PICTURE:
            raise Failed("the disc's title holds no MPEG-2 video at {}x{} | {}".format(
                DISC_PICTURE[0], DISC_PICTURE[1], " | ".join(seen)))
        if not sound:
            raise Failed("the disc's title holds no sound | " + " | ".join(seen))
        seconds = float(length.group(1)) if length else 0.0
        # Both clips at the least (the earlier steps may cut and add).
        if not 2 * media.CLIP_SECONDS - 1 <= seconds <= 120:
            raise Failed("the disc's title lasts {:.1f} s | {}".format(seconds, " | ".join(seen)))
        return " | ".join(seen)

    def play_page_control(self, dialog, id, seen):
        """Turns the settings to the Play page (the first tab) and answers its control."""
        tab = self.settings_control(dialog, 1169)
        if not tab:
            raise Failed("the settings show no tabs | " + " | ".join(seen))
        self.d.click(tab.rect[0] + 20, tab.rect[1] + 10)
        try:
            control = wait_for("the Play page", lambda: self.settings_control(dialog, id), 10)
            self.settle(dialog.rect, "settings-page")
            return control
        except Failed:
            raise Failed("the Play page shows no control {} [{}] | {}".format(
                id, self.shot("08-settings-no-{}".format(id)), " | ".join(seen)))

    def close_settings(self, dialog, button_id, name, seen):
        button = self.settings_control(dialog, button_id)
        if not button:
            raise Failed("the settings show no {} | {}".format(name, " | ".join(seen)))
        self.d.click(*button.centre())
        try:
            wait_for("the settings to close", lambda: not any(
                w.kind == "CNewSystemPropertyDialog" for w in self.p.pop_ups()), 20)
        except Failed:
            raise Failed("the settings stay open after {} [{}] | {}".format(
                name, self.shot("08-settings-stays"), " | ".join(seen)))
        self.dismiss_pop_ups(seen)

    def step_clean(self):
        """The audio cleaning dialog from the keyboard (Shift+A on the HD clip): it opens on the clip's sound
        with its pages; Escape closes it, and so does a click on Cancel when it is opened again. On the
        reopened movie, after its save: closing the dialog puts the markers back, which may scroll the view."""
        if not self.timeline_window(self.p.windows()):
            button = self.p.find(self.p.windows(), "CJX_UniButton", TIMELINE_BUTTON)
            if button:
                self.d.click(*button.centre())
            try:
                self.p.wait_windows("a timeline draw mode window", self.timeline_window, 10)
            except Failed:
                pass
        t = self.timeline_window(self.p.windows())
        if not t:
            raise Failed("no timeline [{}]".format(self.shot("08-clean-no-timeline")))
        self.p.focus()
        self.find_boxes("clean-clip")
        x0, y0, x1, y1 = self.hd_box()
        self.d.click((x0 + x1) // 2, (y0 + y1) // 2)
        self.settle(t.rect, "clean-before")
        seen = []
        is_open = lambda: any(w.kind == "CDlgAudioCleaning" for w in self.p.pop_ups())  # noqa: E731

        def open_dialog(shot):
            self.p.focus()
            self.d.key("shift+a")
            try:
                dialog = self.p.wait_windows("the audio cleaning dialog", lambda ws: next(
                    (w for w in self.p.pop_ups(ws) if w.kind == "CDlgAudioCleaning"), None), 60)
            except Failed as e:
                # What stands in its way (a question or a message shown while it opens) is named.
                raise Failed("{}; shown instead: {} [{}]".format(e, ", ".join(
                    "{} {!r}".format(w.kind, w.title) for w in self.p.pop_ups()) or "nothing",
                    self.shot(shot + "-missing")))
            seen.append("dialog {!r} at {} [{}]".format(dialog.title, dialog.rect, self.shot(shot)))
            return dialog
        dialog = open_dialog("08-clean-1-dialog")
        self.p.focus(dialog.rect)
        self.d.key("Escape")
        began = time.monotonic()
        try:
            wait_for("Escape to close the audio cleaning dialog", lambda: not is_open(), 15)
        except Failed:
            raise Failed("the audio cleaning dialog stays open after Escape [{}] | {}".format(
                self.shot("08-clean-2-open"), " | ".join(seen)))
        seen.append("closed by Escape after {:.1f} s".format(time.monotonic() - began))
        dialog = open_dialog("08-clean-3-dialog")
        cancel = next((w for w in self.p.windows() if w.parent == dialog.handle and w.id == CANCEL_BUTTON), None)
        if not cancel:
            raise Failed("the audio cleaning dialog shows no Cancel: " + " | ".join(seen))
        self.p.focus(dialog.rect)
        self.d.click(*cancel.centre())
        began = time.monotonic()
        try:
            wait_for("the audio cleaning dialog to close", lambda: not is_open(), 15)
        except Failed:
            raise Failed("the audio cleaning dialog stays open after a click on Cancel [{}] | {}".format(
                self.shot("08-clean-4-open"), " | ".join(seen)))
        seen.append("closed by Cancel after {:.1f} s [{}]".format(time.monotonic() - began,
                                                                   self.shot("08-clean-4-closed")))
        return " | ".join(seen)

    def step_save(self):
        os.makedirs(os.path.dirname(self.project), exist_ok=True)
        self.p.focus()
        self.d.key("ctrl+s")
        seen = []
        dialog = None
        try:
            dialog = self.p.wait_windows("the save dialog", lambda ws: self.p.pop_ups(ws), 20)[0]
        except Failed:
            pass
        if dialog:
            self.shot("07-save-dialog")
            seen.append("dialog {!r} at {}".format(dialog.title, dialog.rect))
            if dialog.rect[0] < 0 or dialog.rect[1] < 0:
                self.faults.append("the save dialog stands off the screen at {}".format(dialog.rect))
            self.d.type(self.project)
            self.d.key("Return")
            try:
                wait_for("the save dialog to close", lambda: not self.p.pop_ups(), 20)
            except Failed:
                self.dismiss_pop_ups(seen)
        try:
            wait_for(self.project, lambda: os.path.exists(self.project) and os.path.getsize(self.project) > 0, 30)
        except Failed:
            raise Failed("no movie file at {} after Ctrl+S: {} [{}]".format(self.project, "; ".join(seen),
                                                                           self.shot("07-save")))
        data = open(self.project, "rb").read()
        names = [os.path.basename(self.files[k]) for k in ("hd", "sd", "photo", "music")]
        missing = [n for n in names if n.encode() not in data and n.encode("utf-16-le") not in data]
        # The title the title step left, with its text.
        if b"Holiday" not in data:
            missing.append("the title's text")
        # What a person compares after reopening: the storyboard's cells (the timeline's zoom is the view's,
        # not the movie's).
        self.before_quit = self.storyboard_picture("saved-view")
        self.monitor_saved = self.monitor_title()
        path = self.shot("07-saved")
        if missing:
            raise Failed("the saved movie ({} bytes) lacks {} [{}]".format(len(data), ", ".join(missing), path))
        return "saved {} bytes naming all four files; {} [{}]".format(len(data), "; ".join(seen), path)

    def exported_frame(self, path, seconds, name):
        """The exported file's frame at seconds: which clip's ground (hd, sd, photo) fills it, or None, and
        its code (clip number, frame number), or None."""
        frame = os.path.join(self.out, "crops", name + ".ppm")
        if os.path.exists(frame):
            os.remove(frame)
        run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-ss", "{:.2f}".format(seconds), "-i", path,
             "-frames:v", "1", "-f", "image2", "-c:v", "ppm", frame])
        if not os.path.exists(frame):
            return None, None
        pic = media.read_ppm(frame)
        w, h, _ = pic
        samples = ((w + 1) // 2) * ((h + 1) // 2)
        colours = dict(media.CLIP_COLOURS, photo=media.PHOTO_COLOUR)
        counts = {k: colour_count(pic, c, 36) for k, c in colours.items()}
        best = max(counts, key=counts.get)
        return best if counts[best] > samples * 0.4 else None, media.decode_strip(*pic)

    def step_export(self):
        """The finished movie goes out as a video file the way the program offers one: "File > Send movie as
        email..." (Shift+U). The e-mail format dialog's default (56k modem: 176 x 144 pictures) is taken with
        Return, the file dialog "Export movie..." takes a name in the home's Videos folder, and the export runs
        until the mail client (the scenario's own, which notes what it was given) is handed the file. The file holds a video and a sound
        stream of the movie's length in the format's picture size, and its frames show the movie's clips in
        their order: the HD clip, then the SD clip, then the photo."""
        seen = []
        self.dismiss_pop_ups(seen)
        target = os.path.join(self.p.home, "Videos", "holiday-mail.wmv")
        mail = os.path.join(self.p.home, "mail.txt")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        for old in (target, mail):
            if os.path.exists(old):
                os.remove(old)
        self.p.focus()
        self.d.key("shift+u")
        try:
            dialog = self.p.wait_windows("the e-mail format dialog", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if w.kind == "CSongToEmail"), None), 30)
        except Failed as e:
            raise Failed("{}; shown instead: {} [{}]".format(e, ", ".join(
                "{} {!r}".format(w.kind, w.title) for w in self.p.pop_ups()) or "nothing",
                self.shot("07e-export-missing")))
        seen.append("format dialog {!r} at {} [{}]".format(dialog.title, dialog.rect,
                                                            self.shot("07e-export-1-format")))
        self.p.focus(dialog.rect)
        self.d.key("Return")
        is_format = lambda w: w.kind == "CSongToEmail"  # noqa: E731
        try:
            files = self.p.wait_windows("the file dialog", lambda ws: [
                w for w in self.p.pop_ups(ws) if not is_format(w)], 30)
        except Failed:
            raise Failed("no file dialog after the format dialog's Return [{}] | {}".format(
                self.shot("07e-export-no-file-dialog"), " | ".join(seen)))
        files = files[0]
        seen.append("file dialog {!r} at {} [{}]".format(files.title, files.rect, self.shot("07e-export-2-file")))
        self.p.focus(files.rect)
        self.d.type(target)
        self.d.key("Return")
        # Any window the export shows while it writes is pictured; the mail client is handed the file at its end.
        progress = []

        def ended():
            pops = self.p.pop_ups()
            for w in pops:
                if w.handle != files.handle and w.handle not in [x.handle for x in progress]:
                    progress.append(w)
                    seen.append("{} {!r} at {} [{}]".format(w.kind, w.title, w.rect, self.shot(
                        "07e-export-3-shown-{}".format(len(progress)))))
            return os.path.exists(mail) and not pops
        try:
            wait_for("the export to end and hand the file to the mail client", ended, 300, 0.3)
        except Failed as e:
            raise Failed("{} [{}] | {}".format(e, self.shot("07e-export-stuck"), " | ".join(seen)))
        handed = open(mail).read().split("\n")
        seen.append("the mail client was given {} [{}]".format(" ".join(handed).strip(),
                                                                  self.shot("07e-export-4-done")))
        if target not in handed:
            raise Failed("the mail client was not given {} | {}".format(target, " | ".join(seen)))
        if not os.path.exists(target) or os.path.getsize(target) == 0:
            raise Failed("no exported file at {} | {}".format(target, " | ".join(seen)))
        probe = run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_type,codec_name,width,height:"
                     "format=duration", "-of", "default=noprint_wrappers=1", target], check=False)
        fields = [tuple(line.split("=", 1)) for line in probe.split() if "=" in line]
        kinds = [v for k, v in fields if k == "codec_type"]
        size = next(((int(w), int(h)) for (k, w), (k2, h) in zip(fields, fields[1:])
                     if k == "width" and k2 == "height"), None)
        duration = next((float(v) for k, v in fields if k == "duration" and v != "N/A"), 0.0)
        seen.append("{} bytes: {}, {}, {:.1f} s".format(os.path.getsize(target), ", ".join(
            "{}={}".format(k, v) for k, v in fields if k == "codec_name"), size, duration))
        bad = []
        if "video" not in kinds or "audio" not in kinds:
            bad.append("streams {}".format(kinds))
        if size != (176, 144):
            bad.append("picture size {} where the format gives 176 x 144".format(size))
        # The movie as the drop made it: the clips' 8 s each and the photo's 5 s. The steps that edit it move
        # its clips, and a title covers the frames' code strip.
        edited = any(name in ("edit", "copy-paste", "title", "style") for name, _, _ in self.results)
        length = 21.0
        if duration < 10 or (not edited and abs(duration - length) > 1.0):
            bad.append("{:.1f} s long where the movie lasts {}".format(
                duration, "{:.0f} s".format(length) if not edited else "over 10 s"))
        # The clip at each second of the file.
        frames = [self.exported_frame(target, t + 0.5, "export-{}".format(t)) for t in range(int(duration))]
        grounds = [g for g, _ in frames]
        seen.append("grounds by second: " + " ".join(g or "-" for g in grounds))
        firsts = [next((i for i, g in enumerate(grounds) if g == k), None) for k in ("hd", "sd", "photo")]
        if None in firsts or firsts != sorted(firsts):
            bad.append("the clips not in the movie's order")
        elif not edited:
            # 3.5 s into each clip: its frame 87, give or take a frame of the file's 15 a second.
            for t, ground, clip in ((3, "hd", 1), (11, "sd", 2), (18, "photo", None)):
                g, code = frames[t] if t < len(frames) else (None, None)
                seen.append("{:.1f} s: {} {}".format(t + 0.5, g, "clip {} frame {}".format(*code) if code else ""))
                if g != ground or (clip and (not code or code[0] != clip or abs(code[1] - 87) > 3)):
                    bad.append("at {:.1f} s {} {} where the movie shows {}{}".format(
                        t + 0.5, g, code, ground, " frame 87" if clip else ""))
        # The program answers after the export: Shift+U opens the format dialog again, and Escape there sends
        # nothing.
        self.p.focus()
        self.d.key("shift+u")
        try:
            again = self.p.wait_windows("the e-mail format dialog again", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if is_format(w)), None), 30)
            self.p.focus(again.rect)
            self.d.key("Escape")
            wait_for("Escape to close the format dialog", lambda: not self.p.pop_ups(), 15)
            seen.append("after it Shift+U opens the format dialog again and Escape closes it [{}]".format(
                self.shot("07e-export-5-after")))
            if open(mail).read().split("\n") != handed:
                bad.append("the mail client was handed a file after Escape")
        except Failed as e:
            bad.append("after the export {} [{}]".format(e, self.shot("07e-export-5-stuck")))
        if bad:
            raise Failed("the exported file: {} | {}".format("; ".join(bad), " | ".join(seen)))
        return " | ".join(seen)

    def exported_sound(self, path, name):
        """The exported file's sound, its first channel, as floats at 22050 samples a second."""
        raw = os.path.join(self.out, "crops", name + ".raw")
        run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", path, "-map", "0:a:0", "-ac", "1",
             "-ar", str(EXPORT_FILE_RATE), "-f", "s16le", raw])
        return media.read_s16(raw, 1)

    @staticmethod
    def tone_at(samples, seconds):
        """What the clips' tones say at seconds of the sound: the source position modulo one tone cycle, or
        None; and the share of the second around it in which a clean tone sounds."""
        first = max(0, int((seconds - 0.5) * EXPORT_FILE_RATE))
        reader = media.ToneReader(samples[first:first + EXPORT_FILE_RATE], EXPORT_FILE_RATE)
        clean = sum(1 for tone, _ in reader.labels if tone is not None) / max(1, len(reader.labels))
        return reader.source_seconds(int(seconds * EXPORT_FILE_RATE) - first), clean

    def progress_share(self, name):
        """How far the status line's progress bar has filled (0..1), or None where it shows none: its lit
        part and its dark track across the middle row right of the information bar's fill level."""
        ws = self.p.windows()
        bar, level = self.p.find(ws, "CToolDialogBar", STATUS_BAR), self.p.find(ws, "VQ_PeakMeterCtrl", DISC_LEVEL)
        if not bar or not level:
            return None
        y = (bar.rect[1] + bar.rect[3]) // 2
        w, _, px = self.crop((level.rect[2] + 1, y, bar.rect[2], y + 1), name)
        row = [tuple(px[3 * x:3 * x + 3]) for x in range(w)]
        lit = sum(1 for c in row if max(abs(a - b) for a, b in zip(c, PROGRESS_LIT)) < 40)
        dark = sum(1 for c in row if max(abs(a - b) for a, b in zip(c, PROGRESS_TRACK)) < 12)
        return lit / (lit + dark) if lit + dark > w // 2 else None

    def send_movie_from_menu(self, target, seen, shot):
        """File > "Send movie as email..." through the File button and the menu's letter, "Dual channel ISDN
        or DSL" in the format dialog, OK, and target typed into the file dialog; answers the file dialog."""
        self.dismiss_pop_ups(seen)
        self.p.focus()
        tb = self.p.find(self.p.windows(), "CJX_UniButton", FILE_BUTTON)
        if not tb:
            raise Failed("no File button [{}]".format(self.shot(shot + "-no-file-button")))
        shown = {w.handle for w in self.p.pop_ups()}
        self.d.click(*tb.centre())
        try:
            self.p.wait_windows("the File menu", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if w.handle not in shown), None), 10)
        except Failed:
            raise Failed("the File button opened no menu [{}]".format(self.shot(shot + "-no-menu")))
        self.shot(shot + "-1-menu")
        self.d.key("m")
        try:
            dialog = self.p.wait_windows("the e-mail format dialog", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if w.kind == "CSongToEmail"), None), 30)
        except Failed:
            self.close_menus()
            raise Failed("M in the File menu opened no format dialog [{}] | {}".format(
                self.shot(shot + "-no-format"), " | ".join(seen)))
        ws = self.p.windows()
        dsl, ok = (next((w for w in ws if w.parent == dialog.handle and w.id == id), None)
                   for id in (MAIL_DSL, OK_BUTTON))
        if not dsl or not ok:
            raise Failed("the format dialog lacks \"Dual channel ISDN or DSL\" or OK [{}]".format(
                self.shot(shot + "-format-parts")))
        self.p.focus(dialog.rect)
        self.d.click(*dsl.centre())
        # The choice is drawn before OK takes it.
        self.settle(dialog.rect, shot + "-format-chosen")
        seen.append("format dialog {!r}, {!r} chosen [{}]".format(dialog.title, dsl.title,
                                                                  self.shot(shot + "-2-format")))
        self.d.click(*ok.centre())
        try:
            files = self.p.wait_windows("the file dialog", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if w.kind != "CSongToEmail"), None), 30)
        except Failed:
            raise Failed("no file dialog after the format dialog's OK [{}] | {}".format(
                self.shot(shot + "-no-file-dialog"), " | ".join(seen)))
        seen.append("file dialog {!r} [{}]".format(files.title, self.shot(shot + "-3-file")))
        self.p.focus(files.rect)
        self.d.type(target)
        self.d.key("Return")
        return files

    def step_export_file(self):
        """The movie goes out as a video file in the largest pictures the program's menus offer for one: File
        > "Send movie as email..." with "Dual channel ISDN or DSL" (Windows Media, 320 x 240 pictures at 15 a
        second) and a name in the file dialog "Export movie...". The file holds the movie's length, its clips'
        frames in their order (the first, the middle and the last) and their tones where the movie sounds
        them. A second export of the same kind is cancelled midway as the program offers it: Escape held while
        it writes asks "Do you really want to abort this export?", and Yes ends it; no file is left under its
        name, the mail client is handed nothing, and the program answers as before."""
        seen = []
        target = os.path.join(self.p.home, "Videos", "holiday-full.wmv")
        cancelled = os.path.join(self.p.home, "Videos", "holiday-cancelled.wmv")
        mail = os.path.join(self.p.home, "mail.txt")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        for old in (target, cancelled):
            if os.path.exists(old):
                os.remove(old)
        handed = open(mail).read().split("\n") if os.path.exists(mail) else []
        files = self.send_movie_from_menu(target, seen, "07f-export-file")
        running = []

        def ended():
            if not running and os.path.exists(target):
                running.append(self.shot("07f-export-file-4-running"))
                seen.append("the file grows while the status line counts [{}]".format(running[0]))
            pops = [w for w in self.p.pop_ups() if w.handle != files.handle]
            return os.path.exists(mail) and target in open(mail).read().split("\n") and not pops
        try:
            wait_for("the export to end and hand the file to the mail client", ended, 300, 0.2)
        except Failed as e:
            raise Failed("{} [{}] | {}".format(e, self.shot("07f-export-file-stuck"), " | ".join(seen)))
        seen.append("the mail client was given {} [{}]".format(target, self.shot("07f-export-file-5-done")))
        handed = open(mail).read().split("\n")
        probe = json.loads(run(["ffprobe", "-v", "error", "-count_frames", "-show_entries",
                                "stream=codec_type,codec_name,width,height,avg_frame_rate,nb_read_frames,start_time:"
                                "format=duration", "-of", "json", target], check=False) or "{}")
        streams = probe.get("streams", [])
        video = next((s for s in streams if s.get("codec_type") == "video"), {})
        audio = next((s for s in streams if s.get("codec_type") == "audio"), {})
        size = (video.get("width"), video.get("height"))
        frames = int(video.get("nb_read_frames", 0) or 0)
        num, _, den = video.get("avg_frame_rate", "0/1").partition("/")
        rate = float(num) / float(den or 1) if float(den or 1) else 0.0
        # The pictures' length: the file's frames at their rate.
        duration = frames / rate if rate else 0.0
        start = float(video.get("start_time", 0) or 0)
        seen.append("{} bytes: {} and {}, {} x {}, {} frames at {:.2f} a second: {:.2f} s".format(
            os.path.getsize(target), video.get("codec_name"), audio.get("codec_name"), size[0], size[1], frames,
            rate, duration))
        bad = []
        if not video or not audio:
            bad.append("streams {}".format([s.get("codec_type") for s in streams]))
        if size != EXPORT_FILE_PICTURE:
            bad.append("picture size {} x {} where the format gives {} x {}".format(*(size + EXPORT_FILE_PICTURE)))
        if abs(rate - EXPORT_FILE_FPS) > 0.01:
            bad.append("{:.2f} frames a second where the format gives {}".format(rate, EXPORT_FILE_FPS))
        # The movie as the drop made it: the clips' 8 s each and the photo's 5 s; the steps that edit it move
        # its clips, and a title covers the frames' code strip.
        edited = any(name in ("edit", "copy-paste", "title", "style") for name, _, _ in self.results)
        if duration < 10 or (not edited and abs(duration - 21.0) > 0.2):
            bad.append("{:.2f} s long where the movie lasts {}".format(duration, "over 10 s" if edited else "21 s"))
        grounds = [self.exported_frame(target, t + 0.5, "export-file-{}".format(t))[0] for t in range(int(duration))]
        seen.append("grounds by second: " + " ".join(g or "-" for g in grounds))
        firsts = [next((i for i, g in enumerate(grounds) if g == k), None) for k in ("hd", "sd", "photo")]
        if None in firsts or firsts != sorted(firsts):
            bad.append("the clips not in the movie's order")
        sound = self.exported_sound(target, "export-file")
        if not edited:
            # The first, the middle and the last frame of the file (ffmpeg takes the first frame from the time
            # it is given on): the HD clip's first frame, the SD clip's frame 62 (2.5 s into it), the photo;
            # give or take two of the movie's frames, as the file shows 3 of every 5.
            last = start + (frames - 1) / rate - 0.03 if rate else 0.0
            for t, ground, clip, frame in ((0.0, "hd", 1, 0), (10.5, "sd", 2, 62), (last, "photo", 0, 0)):
                g, code = self.exported_frame(target, t, "export-file-at-{:.1f}".format(t))
                seen.append("{:.2f} s: {} {}".format(t, g, "clip {} frame {}".format(*code) if code else ""))
                if g != ground or (clip and (not code or code[0] != clip or abs(code[1] - frame) > 2)):
                    bad.append("at {:.2f} s {} {} where the movie shows {}{}".format(
                        t, g, code, ground, " clip {} frame {}".format(clip, frame) if clip else ""))
            # The clips' tones 3.5 s into each (1.5 s into their cycle), within half a pitch step; none over
            # the photo (only the music's hum).
            leads = []
            for t, heard in ((3.5, True), (11.5, True), (18.5, False)):
                at, clean = self.tone_at(sound, t)
                seen.append("{:.1f} s: {} ({:.0%} clean)".format(
                    t, "tone of {:.3f} s".format(at) if at is not None else "no tone", clean))
                if heard and (at is None or abs(media.cyclic_difference(at, 1.5)) > media.GROUP_SECONDS / 2):
                    bad.append("at {:.1f} s the sound gives {} where the movie sounds its clip's 3.5 s".format(
                        t, "{:.2f} s of the cycle".format(at) if at is not None else "no tone"))
                elif heard:
                    # The pictures show the movie's time from the video stream's start on.
                    leads.append(media.cyclic_difference(at, 1.5) + start)
                if not heard and clean > 0.2:
                    bad.append("at {:.1f} s a clip's tone sounds over the photo".format(t))
            if leads and max(abs(x) for x in leads) > 1.0 / media.FPS:
                self.faults.append("in the exported file {} the sound runs {:.3f} s ahead of the pictures (their "
                                   "stream begins at {:.3f} s): more than one of the movie's frames".format(
                                       target, sum(leads) / len(leads), start))
        else:
            # Where the file shows a clip, its tone sounds: in the middle second of those that show it.
            for k in ("hd", "sd"):
                at_clip = [i for i, g in enumerate(grounds) if g == k]
                t = at_clip[len(at_clip) // 2] if at_clip else None
                if t is not None:
                    at, clean = self.tone_at(sound, t + 0.5)
                    seen.append("{:.1f} s ({}): {:.0%} clean tone".format(t + 0.5, k, clean))
                    if clean < 0.5:
                        bad.append("at {:.1f} s, in the {} clip, no clip's tone sounds".format(t + 0.5, k))
        # A second export, cancelled midway.
        files = self.send_movie_from_menu(cancelled, seen, "07f-export-cancel")
        # Escape once the status line's progress has passed a third.
        try:
            wait_for("the second export to pass a third", lambda: (self.progress_share("export-cancel-running")
                                                                   or 0) >= 1 / 3, 60, 0.05)
        except Failed:
            raise Failed("the status line showed no progress past a third of the second export{} [{}] | {}".format(
                " (it ended)" if os.path.exists(cancelled) and cancelled in open(mail).read() else "",
                self.shot("07f-export-cancel-no-progress"), " | ".join(seen)))
        shown = {w.handle for w in self.p.pop_ups()}
        pressed, size = time.monotonic(), os.path.getsize(cancelled) if os.path.exists(cancelled) else 0
        self.d.xdotool("keydown", "Escape")
        question = None
        try:
            question = self.p.wait_windows("the question whether to abort the export", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if w.handle not in shown and w.handle != files.handle), None), 30)
        except Failed:
            pass
        finally:
            self.d.xdotool("keyup", "Escape")
        if not question:
            self.dismiss_pop_ups(seen)
            raise Failed("Escape held during the export asked nothing{} [{}] | {}".format(
                " and the export ended" if target in open(mail).read() else "",
                self.shot("07f-export-cancel-not-asked"), " | ".join(seen)))
        ws = self.p.windows()
        text = next((w.title for w in ws if w.parent == question.handle and w.kind == "CJX_Static"), question.title)
        yes = next((w for w in ws if w.parent == question.handle and w.title.strip() == "Yes"), None)
        path = self.shot("07f-export-cancel-4-asked")
        share = self.progress_share("export-cancel-asked")
        seen.append("Escape held at {} bytes: {} asks {!r} {:.1f} s later with the progress at {} [{}]".format(
            size, question.kind, text, time.monotonic() - pressed,
            "{:.0%}".format(share) if share is not None else "nothing", path))
        if share is None or not 1 / 3 <= share < 1:
            bad.append("the question came with the status line's progress at {}, not midway".format(
                "{:.0%}".format(share) if share is not None else "nothing"))
        if not yes:
            self.dismiss_pop_ups(seen)
            raise Failed("the question has no Yes [{}] | {}".format(path, " | ".join(seen)))
        self.p.focus(question.rect)
        self.d.click(*yes.centre())
        try:
            wait_for("the cancelled export to end", lambda: not any(
                w.handle in (question.handle, files.handle) for w in self.p.pop_ups()), 60)
        except Failed:
            raise Failed("the export goes on after Yes [{}] | {}".format(
                self.shot("07f-export-cancel-stuck"), " | ".join(seen)))
        # What the program says of the end, noted and answered.
        self.dismiss_pop_ups(seen)
        path = self.shot("07f-export-cancel-5-ended")
        seen.append("after Yes [{}]".format(path))
        if os.path.exists(cancelled):
            bad.append("the cancelled export left {} ({} bytes)".format(cancelled, os.path.getsize(cancelled)))
        if open(mail).read().split("\n") != handed:
            bad.append("the mail client was handed a file after the cancel")
        # The program answers after it: Shift+U opens the format dialog again, Escape there sends nothing.
        self.p.focus()
        self.d.key("shift+u")
        try:
            again = self.p.wait_windows("the e-mail format dialog again", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if w.kind == "CSongToEmail"), None), 30)
            self.p.focus(again.rect)
            self.d.key("Escape")
            wait_for("Escape to close the format dialog", lambda: not self.p.pop_ups(), 15)
            seen.append("after it Shift+U opens the format dialog again and Escape closes it [{}]".format(
                self.shot("07f-export-cancel-6-after")))
        except Failed as e:
            bad.append("after the cancel {} [{}]".format(e, self.shot("07f-export-cancel-6-stuck")))
        if bad:
            raise Failed("the exported file: {} | {}".format("; ".join(bad), " | ".join(seen)))
        return " | ".join(seen)

    def step_quit(self):
        self.p.focus()
        self.d.key("alt+F4")
        seen = []
        deadline = time.monotonic() + 30
        while self.p.running() and time.monotonic() < deadline:
            if self.p.pop_ups():
                self.dismiss_pop_ups(seen)
            self.p.wait_exit(0.3)
        if self.p.running():
            path = self.shot("08-quit")
            self.p.kill()
            raise Failed("still running 30 s after Alt+F4: {} [{}]".format("; ".join(seen), path))
        if seen:
            raise Failed("the quit asked: " + "; ".join(seen))
        if self.p.proc.returncode != 0:
            raise Failed("ended with exit code {}".format(self.p.proc.returncode))
        return "ended with exit code 0"

    def step_reopen(self):
        if self.p.running():
            self.p.kill()
        self.p.start()
        self.answer_start_up_question()
        self.shot("09-restart")
        self.transport_lit("on the empty movie of the start", "09-restart-greyed")
        ws = self.p.windows()
        tb = self.p.find(ws, "CJX_UniButton", 5819)  # the menu bar's File button
        if not tb:
            raise Failed("no File button")
        screen = (0, 0) + tuple(int(v) for v in self.d.size.split("x"))
        before = self.crop(screen, "file-menu-before")
        self.d.click(*tb.centre())
        menu = None
        try:
            menu = self.p.wait_windows("the File menu", lambda ws: self.p.pop_ups(ws), 10)[0]
        except Failed:
            pass
        path = self.shot("09-file-menu")
        if not menu:
            raise Failed("the File button opened no menu [{}]".format(path))
        shown = self.shows_window(before, menu, "file-menu")
        if not shown:
            self.faults.append("the File menu {} at {} is not on top: the screen there did not change [{}]".format(
                menu.kind, menu.rect, path))
        # As a person does: the pointer goes down the menu until "Recent movies" opens its submenu, then
        # over into it and clicks its first entry, the movie saved last.
        sub = self.open_submenu(menu)
        path = self.shot("09-recent-menu")
        if not sub:
            self.d.key("Escape")
            raise Failed("no entry of the File menu opened a submenu [{}]".format(path))
        fault = self.recent_entry_fault(sub)
        if fault:
            self.d.key("Escape")
            self.dismiss_pop_ups([])
            raise Failed("{} [{}]".format(fault, path))
        x0, y0, x1, y1 = sub.rect
        self.d.xdotool("mousemove", "--sync", x0 + 20, self.pointer()[1])
        self.d.click(x0 + 20, y0 + 8)
        try:
            wait_for("the movie to open", self.movie_open, 60, 0.3)
        except Failed:
            self.d.key("Escape")
            self.dismiss_pop_ups([])
            raise Failed("the first entry of the submenu at {} opened no movie: windows {} [{}, {}]".format(
                sub.rect, [w.title for w in self.p.windows() if w.title], path, self.shot("09-not-reopened")))
        # The monitor shows the movie in the format it was saved in.
        saved = getattr(self, "monitor_saved", None)
        try:
            wait_for("the monitor to read {!r}".format(saved), lambda: self.monitor_title() == saved, 20, 0.3)
        except Failed:
            raise Failed("the reopened movie's monitor reads {!r}, before the save {!r} [{}]".format(
                self.monitor_title(), saved, self.shot("09-reopened-monitor")))
        after = self.storyboard_picture("reopened-view")
        path = self.shot("09-reopened")
        changed = media.difference(self.before_quit, after) if getattr(self, "before_quit", None) else 1.0
        if changed > 0.02:
            raise Failed("the reopened movie's storyboard looks different ({:.1%} of the view) [{}]".format(
                changed, path))
        # The music, which the storyboard does not show, on the timeline.
        self.switch_mode(TIMELINE_BUTTON, "CArrangerDrawModeWindow")
        t = self.timeline_window(self.p.windows())
        bands = sound_bands(self.settle(t.rect, "reopened-timeline")) if t else []
        path2 = self.shot("09-reopened-timeline")
        self.switch_mode(STORYBOARD_BUTTON, "CStoryBoardDrawModeWindow")
        if len(bands) < 2:
            raise Failed("the reopened movie's timeline shows no music below the clips' sound [{}]".format(path2))
        return ("reopened from the recent list (its entry reads as the movie's name: {}); the monitor reads {!r} "
                "as before the save; the storyboard matches the saved one ({:.1%} differs), the timeline shows "
                "the music [{}, {}]".format(self.recent_entry, saved, changed, path, path2))

    def monitor_title(self):
        """The monitor's title, "Video (W x H)", or None."""
        return next((w.title for w in self.p.windows() if re.match(r"Video \(\d+ x \d+\)$", w.title)), None)

    def recent_entry_fault(self, sub):
        """Whether the submenu's first entry shows the movie's name: its text must fill the width the menu
        measured for the names it lists (the placeholder "Recent movie" is far shorter than a movie's path
        or name). Answers a fault, or None; notes what it saw."""
        x0, y0, x1, y1 = sub.rect
        w, h, px = self.crop(sub.rect, "recent-menu")
        # The menu's background: the commonest colour of its left column.
        column = [tuple(px[3 * (w * y + 1):3 * (w * y + 1) + 3]) for y in range(h)]
        bg = max(set(column), key=column.count)
        ink_rows = []
        for y in range(h):
            row = px[3 * w * y:3 * w * (y + 1)]
            # Clear of the frame; a row drawn across (a border, a line) is no text.
            xs = [x for x in range(3, w - 3) if sum(abs(row[3 * x + k] - bg[k]) for k in range(3)) > 150]
            ink_rows.append((min(xs), max(xs)) if xs and len(xs) < 0.9 * (w - 6) else None)
        # The first entry: the first band of rows with ink.
        band = []
        for y, span in enumerate(ink_rows):
            if span:
                band.append(span)
            elif band:
                break
        if not band:
            self.recent_entry = "no text in the first entry"
            return "the recent movies' first entry shows no text"
        left, right = min(b[0] for b in band), max(b[1] for b in band)
        filled = (right - left + 1) / max(1, w - left)
        self.recent_entry = "its text spans {:.0%} of the menu's width after its start".format(filled)
        if filled < 0.6:
            return "the recent movies' first entry shows a short text ({}), not the movie's name".format(
                self.recent_entry)
        return None

    def switch_mode(self, button_id, kind):
        """Shows the movie in a draw mode through its button; answers whether that mode's window came."""
        ws = self.p.windows()
        if self.p.find(ws, kind):
            return True
        button = self.p.find(ws, "CJX_UniButton", button_id)
        if not button:
            return False
        self.d.click(*button.centre())
        try:
            self.p.wait_windows("the {} window".format(kind), lambda ws: self.p.find(ws, kind), 10)
            return True
        except Failed:
            return False

    def storyboard_picture(self, name):
        if not self.switch_mode(STORYBOARD_BUTTON, "CStoryBoardDrawModeWindow"):
            raise Failed("no storyboard to compare [{}]".format(self.shot(name + "-no-storyboard")))
        return self.settle(self.movie_rect(), name)

    def pointer(self):
        out = run(["xdotool", "getmouselocation", "--shell"], self.d.env)
        g = dict(line.split("=", 1) for line in out.split())
        return int(g["X"]), int(g["Y"])

    def open_submenu(self, menu, step=7):
        """Moves the pointer down the menu's entries until one opens a submenu; answers the submenu's window."""
        x0, y0, x1, y1 = menu.rect
        x = x0 + (x1 - x0) // 3
        for y in range(y0 + 4, y1 - 2, step):
            self.d.xdotool("mousemove", "--sync", x, y)
            try:
                # A submenu of one entry is lower than the pop-ups' least height.
                return self.p.wait_windows("a submenu", lambda ws: next(
                    (w for w in ws if w.top_level and w.handle != menu.handle and w.kind != "CMainFrameLayoutWnd"
                     and w.rect[0] >= x1 - 8 and w.rect[3] - w.rect[1] >= 8), None), 1.0)
            except Failed:
                if not any(w.handle == menu.handle for w in self.p.pop_ups()):
                    return None
        return None

    def shows_window(self, before, w, name):
        """Whether the screen shows the window w (its place changed against the screenshot before)."""
        x0, y0, x1, y1 = w.rect
        bw, bh, bp = before
        x0, y0, x1, y1 = max(0, x0), max(0, y0), min(bw, x1), min(bh, y1)
        if x1 - x0 < 4 or y1 - y0 < 4:
            return False
        rows = b"".join(bp[3 * (bw * y + x0):3 * (bw * y + x1)] for y in range(y0, y1))
        now = self.crop((x0, y0, x1, y1), name + "-now")
        return media.difference((x1 - x0, y1 - y0, rows), now) > 0.05

    def movie_open(self):
        return any(w.title.lower().startswith("holiday") for w in self.p.windows())

    def step_crash(self):
        if not os.path.exists(self.project):
            raise Failed("no saved movie at {} to crash with".format(self.project))
        if not self.p.running() or not self.movie_open():
            # The saved movie, opened from the command line.
            self.p.kill()
            self.p.start([self.project])
            try:
                self.p.wait_windows("the saved movie", lambda ws: self.movie_open(), 30)
            except Failed:
                raise Failed("the saved movie {} does not open from the command line [{}]".format(
                    self.project, self.shot("10-open")))
        settings_before = None
        # A change: the photo dropped once more; then the wait for the auto-save's backup.
        folder = os.path.dirname(self.project)
        before = set(os.listdir(folder))
        v = self.view()
        questions = []
        self.dismiss_pop_ups(questions)
        unchanged = self.crop(v.rect, "crash-before")
        answer, source = self.drag_files([self.files["photo"]], v.centre())
        shown = self.wait_drop_handled("photo", v, unchanged, questions, source) if source else False
        self.end_drag_source(source)
        changed_view = self.settle(self.movie_rect(), "crash-changed")
        path = self.shot("10-changed")
        if not shown or "dropped" not in answer:
            raise Failed("the photo dropped as a change did not show: {}{} [{}]".format(
                answer, "; " + "; ".join(questions) if questions else "", path))

        def backup():
            names = [n for n in os.listdir(folder) if n not in before and "_BAK" in n]
            return names
        try:
            names = wait_for("an auto-save backup in " + folder, backup, 150, 1.0)
        except Failed as e:
            raise Failed("{} [{}]".format(e, self.shot("10-no-backup")))

        # The program notes the backup for its next start once the copy is written.
        def noted():
            ini = os.path.join(self.p.home, "jxstudio.ini")
            try:
                text = open(ini, errors="replace").read()
            except OSError:
                return False
            return any(n in text for n in names)
        try:
            wait_for("the backup's note for the next start", noted, 30, 0.2)
        except Failed as e:
            raise Failed("{}: backup {} [{}]".format(e, names, self.shot("10-not-noted")))
        os.kill(self.p.proc.pid, signal.SIGKILL)
        self.p.proc.wait(30)
        # Started again as a person does after the crash, by opening the movie's file: the backup is offered
        # all the same, and no new disc project question follows it.
        self.p.start([self.project])
        seen = []
        try:
            self.p.wait_windows("a question about the backup", lambda ws: self.p.pop_ups(ws), 20)
        except Failed:
            pass
        path = self.shot("10-after-crash")
        questions_up = self.p.pop_ups()
        offered = bool(questions_up)
        # The question stands before the main screen as it is drawn: its panels beside the monitor, no room
        # of bare frame ground where they belong.
        bare = self.bare_beside_monitor("crash-question", min(q.rect[1] for q in questions_up)) if offered else []
        self.dismiss_pop_ups(seen)
        restored = self.settle(self.movie_rect(), "crash-restored")
        same = media.difference(changed_view, restored)
        path2 = self.shot("10-restored")
        if not offered or same > 0.02:
            raise Failed("backup {} written; after kill -9 the next start {} and the view {} the changed one "
                         "({:.1%} differs) [{}, {}]".format(names, "asked: " + "; ".join(seen) if offered else
                                                            "offered nothing", "matches" if same <= 0.02 else
                                                            "does not match", same, path, path2))
        if bare:
            raise Failed("behind the backup question the main screen shows bare frame ground beside the monitor "
                         "({}) [{}]".format(", ".join(bare), path))
        movies = [w.title for w in self.p.windows() if w.title.lower().startswith("holiday")]
        if len(seen) != 1 or len(movies) != 1:
            raise Failed("the start given the movie after the kill asked {} question(s) ({}) and shows {} window(s) "
                         "of the movie ({}) [{}]".format(len(seen), "; ".join(seen), len(movies), movies, path2))
        return "backup {}; offered at the start given the movie ({}); work back ({:.1%} differs) [{}]".format(
            names, "; ".join(seen), same, path2)

    def bare_beside_monitor(self, name, above=None):
        """The sides of the monitor's picture (left, right; down to `above` when that is higher than the
        picture's foot) whose room is mostly bare frame ground, each with its count of bare pixels."""
        frame = self.p.main(self.p.windows())
        m = self.p.find(self.p.windows(), "CGraphicsPreviewMonitor")
        if not frame or not m:
            return []
        top, foot = m.rect[1], min(m.rect[3], above) if above else m.rect[3]
        bare = []
        for side, x0, x1 in (("left", frame.rect[0] + 1, m.rect[0]), ("right", m.rect[2], frame.rect[2] - 1)):
            if x1 - x0 < 8 or foot - top < 8:
                continue
            strip = self.crop((x0, top, x1, foot), "{}-{}".format(name, side))
            looked_at = ((strip[0] + 1) // 2) * ((strip[1] + 1) // 2)
            count = colour_count(strip, FRAME_GROUND, 6)
            if count * 4 >= looked_at:
                bare.append("{}: {} of {} pixels".format(side, count, looked_at))
        return bare

    @staticmethod
    def inside(rect, margin=12):
        """The rectangle without its edges, where an active window's frame draws otherwise than an inactive one's."""
        x0, y0, x1, y1 = rect
        return x0 + margin, y0 + margin, x1 - margin, y1 - margin

    def step_unsaved(self):
        """A movie never saved: a change, its copy in the recovery folder of the home, kill -9, the work back."""
        if self.p.running():
            self.p.kill()
        self.p.start()
        self.answer_start_up_question()
        recovery = os.path.join(self.p.home, "Recovery")
        ini = os.path.join(self.p.home, "jxstudio.ini")
        v = self.view()
        before = self.crop(v.rect, "unsaved-before")
        answer, source = self.drag_files([self.files["photo"]], v.centre())
        try:
            wait_for("the movie view to change after the drop",
                     lambda: self.p.pop_ups() or media.difference(before, self.crop(v.rect, "unsaved-now")) > 0.002,
                     30, 0.3)
        except Failed:
            pass
        self.end_drag_source(source)
        self.dismiss_pop_ups([])
        # The movie window in front and active, as it is after the restart, the pointer off it.
        self.p.focus()
        self.d.xdotool("mousemove", "--sync", 5, 5)
        changed_view = self.settle(self.inside(self.view().rect), "unsaved-changed")
        self.shot("12-changed")
        self.transport_lit("on the movie with the dropped photo", "12-changed-greyed")

        def copied():
            names = [n for n in os.listdir(recovery) if n.endswith(".LR_")] if os.path.isdir(recovery) else []
            # The note is whole once its count is written, which comes last.
            text = open(ini, "rb").read().decode("utf-8", "replace") if os.path.exists(ini) else ""
            at = text.find("[Recovery]")
            section = text[at:text.find("[", at + 1)] if at >= 0 else ""
            return names if names and "unsaved0=1" in section and "count=" in section else None
        try:
            names = wait_for("a copy of the movie never saved in " + recovery, copied, 150, 1.0)
        except Failed as e:
            raise Failed("{} (drop: {}) [{}]".format(e, answer, self.shot("12-no-copy")))
        mode = os.stat(recovery).st_mode & 0o777
        os.kill(self.p.proc.pid, signal.SIGKILL)
        self.p.proc.wait(30)
        self.p.start()
        seen = []
        try:
            self.p.wait_windows("a question about the copy", lambda ws: self.p.pop_ups(ws), 20)
        except Failed:
            pass
        path = self.shot("12-after-kill")
        offered = bool(self.p.pop_ups())
        self.dismiss_pop_ups(seen)
        self.p.focus()
        self.d.xdotool("mousemove", "--sync", 5, 5)
        restored = self.settle(self.inside(self.view().rect), "unsaved-restored")
        same = media.difference(changed_view, restored)
        path2 = self.shot("12-restored")
        if mode != 0o700:
            raise Failed("the recovery folder {} has mode {:o}, not 700".format(recovery, mode))
        if not offered or same > 0.02:
            raise Failed("copy {} written; after kill -9 the next start {} and the view {} the changed one "
                         "({:.1%} differs) [{}, {}]".format(names, "asked: " + "; ".join(seen) if offered else
                                                            "offered nothing", "matches" if same <= 0.02 else
                                                            "does not match", same, path, path2))
        self.transport_lit("on the movie taken back from its copy", "12-restored-greyed")
        return "copy {} in the owner-only recovery folder; offered at the start ({}); work back ({:.1%} differs) " \
               "[{}]".format(names, "; ".join(seen), same, path2)

    def change_movie(self, name):
        """Drops the photo into the movie of a running program (starting it first), so that closing asks."""
        if not self.p.running():
            self.p.start()
            self.answer_start_up_question()
        v = self.view()
        before = self.crop(v.rect, name + "-before")
        answer, source = self.drag_files([self.files["photo"]], v.centre())
        try:
            wait_for("the movie view to change after the drop",
                     lambda: self.p.pop_ups() or media.difference(before, self.crop(v.rect, name + "-now")) > 0.002,
                     30, 0.3)
        except Failed:
            pass
        self.end_drag_source(source)
        self.dismiss_pop_ups([])
        return answer

    def close_question(self, name):
        """Alt+F4 in the main window; answers the question that came up."""
        self.p.focus()
        self.d.key("alt+F4")
        try:
            return self.p.wait_windows("the close question", lambda ws: self.p.pop_ups(ws), 20)[0]
        except Failed:
            raise Failed("Alt+F4 on a changed movie asked nothing [{}]".format(self.shot(name)))

    def step_close_keys(self):
        """The close question answered from the keyboard as a person does: Escape keeps the program; Return
        (Save movie) opens the save dialog, where the typed name and Return save the movie and the program
        ends; after the next start and a change, Tab to "Don't save movie" and Space end it unsaved."""
        seen = []
        self.change_movie("close-keys")
        q = self.close_question("13-close-asked-nothing")
        path = self.shot("13-close-question")
        gone = lambda: all(w.handle != q.handle for w in self.p.pop_ups())  # noqa: E731
        self.d.key("Escape")
        try:
            wait_for("Escape to close the question", gone, 5)
        except Failed:
            raise Failed("the close question {!r} ignored Escape [{}]".format(q.title, self.shot("13-escape")))
        if not self.p.running():
            raise Failed("Escape at the close question ended the program")
        seen.append("Escape: the question closed, the program stays [{}]".format(path))

        q = self.close_question("13-close-asked-nothing-again")
        self.d.key("Return")
        try:
            dialog = self.p.wait_windows("the save dialog", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if w.handle != q.handle), None), 10)
        except Failed:
            raise Failed("Return at the close question opened no save dialog [{}]".format(self.shot("13-return")))
        path = self.shot("13-save-dialog")
        movie = os.path.join(os.path.dirname(self.project), "closed-by-keys.LRF")
        os.makedirs(os.path.dirname(movie), exist_ok=True)
        self.d.type(movie)
        self.d.key("Return")
        if not self.p.wait_exit(30):
            raise Failed("the save dialog {!r} took the typed name and Return, and the program still runs [{}]"
                         .format(dialog.title, self.shot("13-saved")))
        if not os.path.exists(movie) or os.path.getsize(movie) == 0:
            raise Failed("the program ended after Return in the save dialog, but no movie is at {}".format(movie))
        if self.p.proc.returncode != 0:
            raise Failed("ended with exit code {} after saving".format(self.p.proc.returncode))
        seen.append("Return: the save dialog, the typed name and Return saved {} bytes, exit code 0 [{}]".format(
            os.path.getsize(movie), path))

        self.p.start()
        self.answer_start_up_question()
        self.change_movie("close-keys-2")
        saved_before = set(os.listdir(os.path.dirname(movie)))
        self.close_question("13-close-asked-nothing-third")
        self.d.key("Tab")
        self.d.key("space")
        if not self.p.wait_exit(30):
            raise Failed("Tab and Space at the close question did not end the program [{}]".format(
                self.shot("13-dont-save")))
        if self.p.proc.returncode != 0:
            raise Failed("ended with exit code {} after \"Don't save movie\"".format(self.p.proc.returncode))
        new = [n for n in set(os.listdir(os.path.dirname(movie))) - saved_before if n.upper().endswith(".LRF")]
        if new:
            raise Failed("\"Don't save movie\" saved {}".format(new))
        seen.append("Tab and Space: \"Don't save movie\" ended the program, exit code 0, nothing saved")
        return "; ".join(seen)

    def step_sigterm(self):
        if not self.p.running():
            self.p.start()
            self.answer_start_up_question()
        os.kill(self.p.proc.pid, signal.SIGTERM)
        if not self.p.wait_exit(15):
            path = self.shot("11-sigterm")
            self.p.kill()
            raise Failed("still running 15 s after SIGTERM [{}]".format(path))
        if self.p.proc.returncode != 0:
            raise Failed("ended with exit code {} after SIGTERM".format(self.p.proc.returncode))
        return "ended with exit code 0"

    def step_capture(self):
        """File > Export > "Audio and video capture..." through the File button and the menu's letters: the
        capture dialog opens on the simulated TV card; Record, a few seconds, Stop and OK put the recording into
        the movie (the timeline shows it). On the reopened movie, after its save, so that the saved movie stays
        as it was."""
        self.switch_mode(TIMELINE_BUTTON, "CArrangerDrawModeWindow")
        t = self.timeline_window(self.p.windows())
        if not t:
            raise Failed("no timeline [{}]".format(self.shot("12-capture-no-timeline")))
        seen = []
        self.p.focus()
        before = self.settle(t.rect, "capture-before")
        tb = self.p.find(self.p.windows(), "CJX_UniButton", 5819)
        if not tb:
            raise Failed("no File button")
        shown = {w.handle for w in self.p.pop_ups()}
        self.d.click(*tb.centre())
        menu = self.p.wait_windows("the File menu", lambda ws: next(
            (w for w in self.p.pop_ups(ws) if w.handle not in shown), None), 10)
        shown.add(menu.handle)
        self.d.key("e")
        try:
            self.p.wait_windows("the Export menu", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if w.handle not in shown), None), 10)
        except Failed:
            self.d.key("Escape")
            raise Failed("E in the File menu opened no Export menu [{}]".format(self.shot("12-capture-no-menu")))
        self.shot("12-capture-1-menu")
        self.d.key("v")
        try:
            dialog = self.p.wait_windows("the capture dialog", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if w.kind == "CCaptureDlg"), None), 30)
        except Failed:
            self.d.key("Escape")
            self.dismiss_pop_ups(seen)
            raise Failed("V in the Export menu opened no capture dialog [{}] {}".format(
                self.shot("12-capture-none"), " | ".join(seen)))
        seen.append("dialog {!r} at {} [{}]".format(dialog.title, dialog.rect, self.shot("12-capture-2-dialog")))
        main = self.p.main(self.p.windows())
        if main:
            off = [abs((dialog.rect[i] + dialog.rect[i + 2]) - (main.rect[i] + main.rect[i + 2])) // 2 for i in (0, 1)]
            if max(off) > 8:
                raise Failed("the capture dialog is not centred over the main window {} | {}".format(
                    main.rect, " | ".join(seen)))

        def button(id):
            return next((w for w in self.p.windows() if w.id == id and "Button" in w.kind
                         and dialog.rect[0] <= w.rect[0] < dialog.rect[2] and dialog.rect[1] <= w.rect[1] < dialog.rect[3]),
                        None)
        record, stop, ok = button(CAPTURE_RECORD), button(CAPTURE_STOP), button(OK_BUTTON)
        if not record or not stop or not ok:
            raise Failed("the capture dialog shows no Record, Stop or OK | " + " | ".join(seen))
        self.d.click(*record.centre())

        def frames():
            """The frames the dialog's statistics count ("<frames> / <dropped> dropped", the frames with the
            locale's thousands separator)."""
            for w in self.p.windows():
                m = re.match(r"^([\d.,']+) / \d+ dropped$", w.title.strip())
                if m and dialog.rect[0] <= w.rect[0] < dialog.rect[2] and dialog.rect[1] <= w.rect[1] < dialog.rect[3]:
                    return int(re.sub(r"\D", "", m.group(1)))
            return 0
        try:
            wait_for("two seconds of recording", lambda: frames() >= 50, 60)
        except Failed:
            raise Failed("the recording counts {} frames [{}] {}".format(
                frames(), self.shot("12-capture-3-recording"), " | ".join(seen)))
        seen.append("{} frames recorded [{}]".format(frames(), self.shot("12-capture-3-recording")))
        self.d.click(*stop.centre())
        self.d.click(*ok.centre())
        try:
            wait_for("the capture dialog to close", lambda: not any(
                w.kind == "CCaptureDlg" for w in self.p.pop_ups()), 30)
        except Failed:
            raise Failed("the capture dialog stays open after OK [{}] {}".format(
                self.shot("12-capture-open"), " | ".join(seen)))
        self.dismiss_pop_ups(seen)
        # The card's colour bars in the timeline's pictures: yellow, cyan and magenta, which neither the skin
        # nor the other clips show (the timeline scrolls to the recording at the movie's end).
        had = bar_pixels(before)
        recorded = self.settle(t.rect, "capture-after")
        bars = bar_pixels(recorded)
        seen.append("pixels in the card's bar colours in the timeline: {} before, {} after [{}]".format(
            had, bars, self.shot("12-capture-4-inserted")))
        if bars - had < 200:
            raise Failed("the timeline shows no recording | " + " | ".join(seen))
        self.switch_mode(STORYBOARD_BUTTON, "CStoryBoardDrawModeWindow")
        return " | ".join(seen)

    def step_dv(self):
        """The DV camcorder: on the record screen its Record button asks for the source, "Digital Video" opens
        the DV recording dialog on the simulated camcorder. Play shows the tape's pictures in the dialog's
        preview, Fast forward winds it on and Rewind back to its start; Record (the dialog starts the tape
        itself) records across the tape's two scenes, Stop ends it, and OK brings the recording into the movie:
        a DV file of the tape's frames in order, one storyboard cell for each scene, each showing its scene's
        first frame. Ctrl+Z takes the recording out of the movie again, which the later steps expect as it
        was. An analog recording before leaves the dialog without "Start the DV device automatically": then
        Play after Record rolls the tape."""
        seen = []
        self.dismiss_pop_ups(seen)
        cells_before, _ = self.tape_cells("dv-cells-before")
        if cells_before:
            raise Failed("the storyboard shows the tape's pictures before the recording: {} [{}]".format(
                cells_before, self.shot("12d-dv-before")))
        # The record screen, unless it shows already; the step goes back to the edit screen at its end.
        away = not next((w for w in self.p.windows() if w.id == IMPORT_RECORD and w.style & WS_VISIBLE), None)
        if away:
            self.work_screen(RECORD_SCREEN, "Record", seen)
        b = self.p.wait_windows("the record screen's Record button", lambda ws: next(
            (w for w in ws if w.id == IMPORT_RECORD and w.style & WS_VISIBLE), None), 30)
        shown = {w.handle for w in self.p.pop_ups()}
        self.d.click(*b.centre())
        try:
            q = self.p.wait_windows("the source question", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if w.kind == "CRecordDecisionDlg"), None), 30)
        except Failed:
            raise Failed("the record screen's Record asked for no source [{}] {}".format(
                self.shot("12d-dv-no-source"), " | ".join(seen)))
        seen.append("asked {!r} [{}]".format(q.title, self.shot("12d-dv-1-source")))
        digital = next((w for w in self.p.windows() if w.id == SOURCE_DIGITAL and "Button" in w.kind), None)
        if not digital:
            raise Failed("the source question shows no Digital Video | " + " | ".join(seen))
        self.d.click(*digital.centre())
        try:
            dialog = self.p.wait_windows("the DV recording dialog", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if w.kind == "CDVRecord"), None), 30)
        except Failed:
            self.dismiss_pop_ups(seen)
            raise Failed("Digital Video opened no DV recording dialog [{}] {}".format(
                self.shot("12d-dv-none"), " | ".join(seen)))
        seen.append("dialog {!r} at {} [{}]".format(dialog.title, dialog.rect, self.shot("12d-dv-2-dialog")))

        def inside(w):
            return dialog.rect[0] <= w.rect[0] < dialog.rect[2] and dialog.rect[1] <= w.rect[1] < dialog.rect[3]

        def control(id, ws=None):
            return next((w for w in (ws if ws is not None else self.p.windows()) if w.id == id and inside(w)), None)

        def click(id, what):
            c = control(id)
            if not c:
                raise Failed("the DV recording dialog shows no {} | {}".format(what, " | ".join(seen)))
            self.d.click(*c.centre())

        def number(id):
            c = control(id)
            m = re.match(r"^([\d.,']+)", c.title.strip()) if c else None
            return int(re.sub(r"\D", "", m.group(1))) if m else -1
        # The preview: the dialog's left part, from the device box's top to the transport buttons.
        device, rewind = control(812), control(TAPE_REWIND)
        if not device or not rewind:
            raise Failed("the DV recording dialog shows no device box or no Rewind | " + " | ".join(seen))
        preview = (dialog.rect[0] + 16, device.rect[1] + 4, device.rect[0] - 16, rewind.rect[1] - 10)

        def shows(name, test, timeout=15):
            """The code the preview shows once test answers true for it, else Failed."""
            state = {}

            def look():
                state["code"] = media.decode_strip(*self.crop(preview, name))
                return state["code"] is not None and test(state["code"])
            try:
                wait_for("the preview to show " + name, look, timeout, 0.2)
            except Failed:
                raise Failed("the preview shows {} [{}] {}".format(state.get("code"), self.shot("12d-dv-" + name),
                                                                    " | ".join(seen)))
            return state["code"]
        try:
            folder = control(DV_FOLDER)
            folder = folder.title.strip() if folder else ""
            # A long folder is shown shortened ("/work/.../home"): the home folder, when it is the one shown.
            if not os.path.isdir(folder) and "..." in folder:
                head, _, tail = folder.partition("...")
                if self.p.home.startswith(head) and self.p.home.endswith(tail):
                    folder = self.p.home
            files_before = set(os.listdir(folder)) if os.path.isdir(folder) else set()
            click(TAPE_PLAY, "Play")
            first = shows("playing", lambda c: c[0] == media.TAPE_CLIP)
            later = shows("playing-on", lambda c: c[0] == media.TAPE_CLIP and c[1] > first[1])
            seen.append("Play: the preview shows the tape's frames {} then {} [{}]".format(
                first[1], later[1], self.shot("12d-dv-3-playing")))
            click(TAPE_FAST_FORWARD, "Fast forward")
            wound = wait_for("the tape to wind on", lambda: number(DV_ATN) >= 2 * (later[1] + 20) and number(DV_ATN), 20)
            seen.append("Fast forward: ATN {}".format(wound))
            click(TAPE_REWIND, "Rewind")
            try:
                wait_for("the tape back at its start", lambda: number(DV_ATN) == 0, 30)
            except Failed:
                raise Failed("Rewind leaves the tape at ATN {} [{}] {}".format(number(DV_ATN), self.shot(
                    "12d-dv-rewound"), " | ".join(seen)))
            seen.append("Rewind: ATN 0 [{}]".format(self.shot("12d-dv-4-rewound")))
            # Record: with "Start the DV device automatically" ticked the dialog plays the tape itself and holds
            # its transport buttons; without it (the options an analog recording before leaves) the tape waits
            # in record pause for Play. Four seconds take both scenes.
            click(DV_RECORD, "Record")
            try:
                play = self.p.wait_windows("the transport buttons held", lambda ws: (
                    lambda c: c if c and c.style & WS_DISABLED else None)(control(TAPE_PLAY, ws)), 3)
            except Failed:
                play = None
            if not play:
                click(TAPE_PLAY, "Play")
                seen.append("Play after Record (the dialog does not start the tape itself)")
            wanted = media.TAPE_FRAMES * 2 // 3
            try:
                wait_for("{} frames recorded".format(wanted), lambda: number(DV_FRAMES) >= wanted, 60)
            except Failed:
                raise Failed("the recording counts {} frames [{}] {}".format(
                    number(DV_FRAMES), self.shot("12d-dv-recording"), " | ".join(seen)))
            recording = shows("recording", lambda c: c[0] == media.TAPE_CLIP)
            seen.append("Record: {} frames, the preview at frame {} [{}]".format(
                number(DV_FRAMES), recording[1], self.shot("12d-dv-5-recording")))
            click(DV_STOP, "Stop")
            try:
                wait_for("the recording to stop", lambda: (lambda c: c and c.style & WS_DISABLED)(control(DV_STOP)), 30)
            except Failed:
                raise Failed("Stop leaves the recording running [{}] {}".format(self.shot("12d-dv-still-recording"),
                                                                              " | ".join(seen)))
            seen.append("Stop: {} frames [{}]".format(number(DV_FRAMES), self.shot("12d-dv-6-stopped")))
            click(OK_BUTTON, "OK")
            try:
                wait_for("the DV recording dialog to close", lambda: not any(
                    w.kind == "CDVRecord" for w in self.p.pop_ups()), 60)
            except Failed:
                raise Failed("the DV recording dialog stays open after OK [{}] {}".format(
                    self.shot("12d-dv-open"), " | ".join(seen)))
        except Failed:
            # The dialog left as a person leaves it, so that the later steps find the program as they expect:
            # Cancel, the recorded files deleted.
            if any(w.kind == "CDVRecord" for w in self.p.pop_ups()):
                c = control(TAPE_STOP)
                if c:
                    self.d.click(*c.centre())
                c = control(CANCEL_BUTTON)
                if c:
                    self.d.click(*c.centre())
                self.dismiss_pop_ups([])
            if away:
                self.work_screen(EDIT_SCREEN, "Edit", [])
            raise
        self.dismiss_pop_ups(seen)
        faults = []
        made = sorted(f for f in set(os.listdir(folder)) - files_before if not f.lower().endswith((".avd", ".h0"))) \
            if os.path.isdir(folder) else []
        seen.append("new files in {}: {}".format(folder, made))
        videos = [f for f in made if run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                          "stream=codec_name", "-of", "csv=p=0", os.path.join(folder, f)],
                                         check=False).strip() == "dvvideo"]
        if not videos:
            faults.append("no DV video file was recorded")
        recorded = [0]
        for f in videos:
            codes = media.file_codes(os.path.join(folder, f))
            frames = [c[1] for c in codes if c and c[0] == media.TAPE_CLIP]
            seen.append("{}: {} DV frames, the tape's {}..{}".format(
                f, len(codes), frames[0] if frames else None, frames[-1] if frames else None))
            if len(frames) != len(codes) or len(codes) < wanted:
                faults.append("{} holds {} frames, {} of them the tape's".format(f, len(codes), len(frames)))
            elif frames != list(range(frames[0], frames[0] + len(frames))):
                faults.append("{} holds the tape's frames out of order: {}".format(f, frames))
            else:
                recorded = frames
                # The tape's sound with its pictures: the tone's pitch tells the tape position it was made at.
                sound = os.path.join(self.out, "12d-dv-sound.raw")
                run(["ffmpeg", "-v", "error", "-y", "-i", os.path.join(folder, f), "-ac", "1", "-ar", "48000",
                     "-f", "s16le", sound])
                samples = media.read_s16(sound, 1)
                tones = media.ToneReader(samples, 48000)
                offsets = []
                t = 0.1
                while t < len(samples) / 48000 - 0.2:
                    heard = tones.source_seconds(int(t * 48000))
                    if heard is not None:
                        offsets.append(media.cyclic_difference(heard, frames[0] / media.FPS + t))
                    t += media.GROUP_SECONDS
                off = sorted(offsets)[len(offsets) // 2] if offsets else None
                seen.append("its sound: {} tone readings, the tape position {} ms from the pictures'".format(
                    len(offsets), None if off is None else round(off * 1000)))
                if len(offsets) < len(samples) / 48000 / media.GROUP_SECONDS / 2 or abs(off) > 1.0 / media.FPS:
                    faults.append("{}'s sound is not the tape's with its pictures".format(f))
        # One cell for each scene recorded, each starting on its first frame recorded.
        scenes, first = [], 0
        for _, seconds in media.TAPE_SCENES:
            if first + seconds * media.FPS > recorded[0]:
                scenes.append(max(first, recorded[0]))
            first += seconds * media.FPS
        try:
            cells = wait_for("a cell for each scene", lambda: (lambda c: c if len(c) >= len(scenes) else None)(
                self.tape_cells("dv-cells-after")[0]), 20)
        except Failed:
            cells = self.tape_cells("dv-cells-after")[0]
        codes = [media.decode_strip(*self.crop(c, "dv-cell")) for c in cells]
        seen.append("storyboard cells of the tape: {} showing {} [{}]".format(cells, codes, self.shot(
            "12d-dv-7-inserted")))
        if [c[1] if c else None for c in codes] != scenes:
            faults.append("the storyboard shows the recording as cells of frames {}, not one for each scene {}"
                          .format([c[1] if c else None for c in codes], scenes))
        self.p.focus()
        self.d.key("ctrl+z")
        # The later steps find the movie as it was (they check it themselves).
        try:
            wait_for("the recording gone", lambda: not self.tape_cells("dv-cells-undo")[0], 20)
        except Failed:
            faults.append("Ctrl+Z leaves the recording in the movie")
        seen.append("Ctrl+Z: the tape's cells {} [{}]".format(self.tape_cells("dv-cells-undo")[0],
                                                              self.shot("12d-dv-8-undo")))
        if away:
            self.work_screen(EDIT_SCREEN, "Edit", seen)
        if faults:
            raise Failed("; ".join(faults) + " | " + " | ".join(seen))
        return " | ".join(seen)

    def tape_cells(self, name):
        """The storyboard's cells that show the camcorder tape's pictures, left to right (screen rectangles),
        and the storyboard's picture."""
        self.switch_mode(STORYBOARD_BUTTON, "CStoryBoardDrawModeWindow")
        rect = self.movie_rect()
        w, h, px = self.settle(rect, name)
        runs = [r for r in media.colour_columns(w, h, px, media.TAPE_COLOUR, min_count=4, max_gap=3)
                if r[1] - r[0] >= 20]
        return [(rect[0] + x0, rect[1] + y0, rect[0] + x1, rect[1] + y1) for x0, x1, y0, y1 in runs], (w, h, px)

    def step_record(self):
        """File > Export > "Record..." through the File button and the menu's letters: the sound-card "Audio
        recording" window opens on the simulated line in; Record, three seconds, Stop, "Yes" to keep the take and
        Close put the take into the movie at the play cursor (the first sound lane shows it)."""
        if not self.switch_mode(TIMELINE_BUTTON, "CArrangerDrawModeWindow"):
            self.p.focus()
            self.d.key("Tab")
            try:
                self.p.wait_windows("a timeline draw mode window", self.timeline_window, 10)
            except Failed:
                pass
        t = self.timeline_window(self.p.windows())
        if not t:
            raise Failed("no timeline [{}]".format(self.shot("13-record-no-timeline")))
        seen = []
        self.p.focus()
        before = self.settle(t.rect, "record-before")
        tb = self.p.find(self.p.windows(), "CJX_UniButton", 5819)
        if not tb:
            raise Failed("no File button")
        shown = {w.handle for w in self.p.pop_ups()}
        self.d.click(*tb.centre())
        menu = self.p.wait_windows("the File menu", lambda ws: next(
            (w for w in self.p.pop_ups(ws) if w.handle not in shown), None), 10)
        shown.add(menu.handle)
        self.d.key("e")
        try:
            self.p.wait_windows("the Export menu", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if w.handle not in shown), None), 10)
        except Failed:
            self.d.key("Escape")
            raise Failed("E in the File menu opened no Export menu [{}]".format(self.shot("13-record-no-menu")))
        self.d.key("r")
        try:
            window = self.p.wait_windows("the audio recording window", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if w.kind == "CCaptureAudioDlg"), None), 30)
        except Failed:
            self.d.key("Escape")
            self.dismiss_pop_ups(seen)
            raise Failed("R in the Export menu opened no audio recording window [{}] {}".format(
                self.shot("13-record-none"), " | ".join(seen)))
        seen.append("window {!r} at {} [{}]".format(window.title, window.rect, self.shot("13-record-1-window")))

        def inside(w):
            return window.rect[0] <= w.rect[0] < window.rect[2] and window.rect[1] <= w.rect[1] < window.rect[3]

        def control(id, kind=None):
            return next((w for w in self.p.windows() if w.id == id and inside(w) and (kind is None or kind in w.kind)),
                        None)

        def elapsed():
            """The seconds of the window's time display ("hh:mm:ss:ff")."""
            w = control(SOUND_ELAPSED)
            m = re.match(r"^(\d+):(\d+):(\d+):\d+$", w.title.strip()) if w else None
            return int(m.group(1)) * 3600 + int(m.group(2)) * 60 + int(m.group(3)) if m else -1
        record, stop, close = control(SOUND_RECORD), control(SOUND_STOP), control(SOUND_CLOSE, "Button")
        if not record or not stop or not close:
            raise Failed("the audio recording window shows no Record, Stop or Close | " + " | ".join(seen))
        self.d.click(*record.centre())
        try:
            wait_for("three seconds of recording", lambda: elapsed() >= 3, 60)
        except Failed:
            raise Failed("the recording's time shows {} s [{}] {}".format(
                elapsed(), self.shot("13-record-2-recording"), " | ".join(seen)))
        seen.append("recording for {} s [{}]".format(elapsed(), self.shot("13-record-2-recording")))
        shown = {w.handle for w in self.p.pop_ups()}
        self.d.click(*stop.centre())
        try:
            question = self.p.wait_windows("the keep question", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if w.handle not in shown), None), 30)
        except Failed:
            raise Failed("Stop asked nothing [{}] {}".format(self.shot("13-record-no-question"), " | ".join(seen)))
        seen.append("asked {!r} [{}]".format(question.title, self.shot("13-record-3-question")))
        yes = next((w for w in self.p.windows() if "Button" in w.kind and w.title.replace("&", "") == "Yes"
                    and question.rect[0] <= w.rect[0] < question.rect[2]
                    and question.rect[1] <= w.rect[1] < question.rect[3]), None)
        if yes:
            self.d.click(*yes.centre())
        else:
            self.p.focus(question.rect)
            self.d.key("Return")
        try:
            wait_for("the keep question to close", lambda: not any(
                w.handle == question.handle for w in self.p.pop_ups()), 30)
        except Failed:
            raise Failed("the keep question stays [{}] {}".format(self.shot("13-record-question-open"),
                                                                  " | ".join(seen)))
        close = control(SOUND_CLOSE, "Button") or close
        self.d.click(*close.centre())
        try:
            wait_for("the audio recording window to close", lambda: not any(
                w.kind == "CCaptureAudioDlg" for w in self.p.pop_ups()), 30)
        except Failed:
            raise Failed("the audio recording window stays open after Close [{}] {}".format(
                self.shot("13-record-open"), " | ".join(seen)))
        self.dismiss_pop_ups(seen)
        # The take goes onto the first sound lane at the play cursor, in place of the clip's sound there; the
        # lane draws it as a dark object (the clips' sound is slate and light blue there).
        bands = sound_bands(before)
        if not bands:
            raise Failed("the timeline showed no sound lane before the recording | " + " | ".join(seen))
        top, bottom = bands[0]

        def dark_in_lane(pic):
            w, h, px = pic
            rows = bytes(px[3 * w * top:3 * w * min(bottom, h)])
            return colour_count((w, min(bottom, h) - top, rows), (0, 0, 0), 24)
        after = self.settle(t.rect, "record-after")
        had, now = dark_in_lane(before), dark_in_lane(after)
        seen.append("dark pixels in the first sound lane: {} before, {} after [{}]".format(
            had, now, self.shot("13-record-4-take")))
        if now - had < 300:
            raise Failed("the timeline shows no take in the first sound lane | " + " | ".join(seen))
        self.switch_mode(STORYBOARD_BUTTON, "CStoryBoardDrawModeWindow")
        return " | ".join(seen)

    def step_recorder(self):
        """The TV & Media Center on the simulated TV card: a click on the video monitor's TV button (beside its
        full-screen button) opens it on its start page; a click on the TV tile shows the TV page with its bar
        (its quick channel and brightness buttons among them), and CH+ three times the card's live picture on its
        station; the bar's buttons,
        clicked with the mouse, go to the VCR page; there Record records the card, Record again ends the recording
        and its name is taken, Load opens the archive and OK plays the recording, its picture, time and slider
        moving; R on the keyboard while it plays leaves it for a new recording, which R again ends and Load
        plays; "-> TV" goes back to TV, shown full screen and framed again; "Back" goes to the start page; the
        window's close button closes it and leaves the program running, its movie window with its
        Timeline, Storyboard and Overview buttons drawn and Play and Stop lit. A TV page without the
        card's picture is noted (SEEN) with its screenshot."""
        if self.p.running():
            self.p.kill()
        self.p.start()
        self.answer_start_up_question()
        seen = []
        # The information bar describes the empty movie of the start; after the TV & Media Center it does again.
        bar_before = self.bar_figures("recorder-bar-before")

        def recorder(ws=None):
            return next((w for w in (ws if ws is not None else self.p.windows()) if w.kind == "CRecorder"), None)

        def tv_button(ws):
            monitor = next((w for w in ws if w.id == MONITOR_TV and re.match(r"Video \(\d+ x \d+\)$", next(
                (p.title for p in ws if p.handle == w.parent), ""))), None)
            return monitor
        try:
            tv = self.p.wait_windows("the video monitor's TV button", tv_button, 30)
        except Failed:
            raise Failed("the video monitor shows no TV button [{}]".format(self.shot("14-recorder-no-button")))
        self.d.click(*tv.centre())
        seen.append("the monitor's TV button at {} clicked".format(tv.rect))

        def inside(w, rect):
            return rect[0] <= w.rect[0] < rect[2] and rect[1] <= w.rect[1] < rect[3]

        def control(id, rect, ws=None):
            return next((w for w in (ws if ws is not None else self.p.windows()) if w.id == id and inside(w, rect)),
                        None)

        def questions():
            """The questions that come up, answered; the TV & Media Center's own windows are left alone."""
            self.dismiss_pop_ups(seen, skip=lambda w: w.kind.startswith(RECORDER_WINDOWS))
        try:
            r = self.p.wait_windows("the TV & Media Center window", recorder, 90)
        except Failed:
            raise Failed("no TV & Media Center window [{}]".format(self.shot("14-recorder-none")))
        questions()
        r = recorder()
        seen.append("window {!r} at {} [{}]".format(r.title, r.rect, self.shot("14-recorder-1-start")))

        def click(id, what, shows, name, timeout=30):
            """Clicks the window's control id and waits until the control shows appears."""
            b = control(id, r.rect)
            if not b:
                raise Failed("no {} to click [{}] {}".format(what, self.shot(name + "-missing"), " | ".join(seen)))
            self.d.click(*b.centre())
            try:
                self.p.wait_windows(what, lambda ws: control(shows, r.rect, ws), timeout)
            except Failed:
                raise Failed("{} led nowhere [{}] {}".format(what, self.shot(name + "-stuck"), " | ".join(seen)))
            questions()
        click(RECORDER_START_TV, "the start page's TV tile", BAR_CHANNEL_UP, "14-recorder-2-tv")
        up = control(BAR_CHANNEL_UP, r.rect)
        faults = []
        # The framed window's title strip shows its logo and the page's title with the page (the skinned
        # fields draw a text of their own, so only their showing is read here).
        def strip(ws):
            title, logo = control(RECORDER_TITLE, r.rect, ws), control(RECORDER_LOGO, r.rect, ws)
            return (title, logo) if title and logo else None
        try:
            self.p.wait_windows("the TV page's title strip", strip, 5)
        except Failed:
            title, logo = control(RECORDER_TITLE, r.rect), control(RECORDER_LOGO, r.rect)
            faults.append("the TV page's title strip shows {} and {}".format(
                "its title" if title else "no title", "its logo" if logo else "no logo"))
        for id in (BAR_QUICK_CHANNEL, BAR_BRIGHTNESS):
            b = control(id, r.rect)
            if not b or (b.rect[2] - b.rect[0], b.rect[3] - b.rect[1]) != (16, 16):
                faults.append("the bar's picture button {} is {}".format(id, "missing" if not b else b.rect))
        if faults:
            raise Failed("; ".join(faults) + " [{}] {}".format(self.shot("14-recorder-2-bar"), " | ".join(seen)))
        # The live picture stands above the bar: the card's colour bars, on its one station (channel 5; the
        # window starts on the card's first channel, 2, where the picture is black), reached with CH+.
        picture = (r.rect[0] + 12, r.rect[1] + 60, r.rect[2] - 12, up.rect[1] - 40)
        seen.append("the TV page on the card's first channel [{}]".format(self.shot("14-recorder-2-first")))
        for _ in range(3):
            self.d.click(*up.centre())
            time.sleep(0.5)
        try:
            wait_for("the card's live picture", lambda: bar_pixels(self.crop(picture, "recorder-live")) > 500, 15, 0.3)
            seen.append("CH+ three times: the TV page with the bar and the card's live picture [{}]".format(
                self.shot("14-recorder-2-tv")))
        except Failed:
            path = self.shot("14-recorder-2-tv")
            self.faults.append("the TV & Media Center's TV page shows no picture of the simulated TV card ({} pixels "
                               "in its bar colours) [{}]".format(bar_pixels(self.crop(picture, "recorder-live")), path))
            seen.append("the TV page with the bar, no live picture [{}]".format(path))
        click(BAR_TO_VCR, "the TV bar's -> VCR", BAR_LOAD, "14-recorder-3-vcr")
        seen.append("-> VCR: the VCR bar [{}]".format(self.shot("14-recorder-3-vcr")))
        self.recorder_record_and_play(r, control, questions, seen)
        click(BAR_TO_TV, "the VCR bar's -> TV", BAR_CHANNEL_UP, "14-recorder-4-tv")
        seen.append("-> TV: the TV bar again")
        self.recorder_full_screen(r, control, questions, seen)
        click(BAR_BACK, "the TV bar's Back", RECORDER_START_TV, "14-recorder-5-back")
        seen.append("Back: the start page [{}]".format(self.shot("14-recorder-5-back")))
        close = control(RECORDER_CLOSE, r.rect)
        if not close:
            raise Failed("the TV & Media Center shows no close button | " + " | ".join(seen))
        self.d.click(*close.centre())
        try:
            wait_for("the TV & Media Center to close", lambda: not recorder(), 30)
        except Failed:
            raise Failed("the TV & Media Center stays open after its close button [{}] {}".format(
                self.shot("14-recorder-open"), " | ".join(seen)))
        questions()
        seen.append("closed by its close button")
        if not self.p.running():
            raise Failed("jxstudio ended with the TV & Media Center | " + " | ".join(seen))
        try:
            wait_for("the information bar of the movie shown", lambda: self.bar_figures("recorder-bar-after") == bar_before,
                     10, 0.3)
            # The main window as the person finds it again, once its windows are back.
            seen.append("the information bar shows the movie's figures as at the start [{}]".format(
                self.shot("14-recorder-6-closed")))
        except Failed:
            raise Failed("after the TV & Media Center the information bar's size, length or scenes differ from the "
                         "movie's at the start [{}] {}".format(self.shot("14-recorder-6-bar"), " | ".join(seen)))
        self.recorder_left_mode_buttons(seen)
        self.transport_lit("after the TV & Media Center closed", "14-recorder-6-greyed")
        seen.append("Play and Stop lit")
        return " | ".join(seen)

    def recorder_left_mode_buttons(self, seen):
        """The movie window the TV & Media Center gave back shows its Timeline, Storyboard and Overview buttons,
        each one drawn (a face of more than one colour)."""
        def buttons(ws):
            found = [self.p.find(ws, "CJX_UniButton", id) for id in (TIMELINE_BUTTON, STORYBOARD_BUTTON,
                                                                       OVERVIEW_BUTTON)]
            return found if all(found) else None
        try:
            shown = self.p.wait_windows("the movie window's mode buttons", buttons, 20)
        except Failed:
            raise Failed("after the TV & Media Center the movie window has no Timeline, Storyboard and Overview "
                         "buttons [{}] {}".format(self.shot("14-recorder-6-no-modes"), " | ".join(seen)))
        for b in shown:
            w, h, px = self.crop(b.rect, "recorder-mode-{}".format(b.id))
            if len(set(zip(px[0::3], px[1::3], px[2::3]))) < 3:
                raise Failed("after the TV & Media Center the movie window's mode button {} at {} is not drawn "
                             "[{}] {}".format(b.id, b.rect, self.shot("14-recorder-6-blank-modes"), " | ".join(seen)))
        seen.append("the movie window's Timeline, Storyboard and Overview buttons at {}".format(
            ", ".join(str(b.rect) for b in shown)))

    def recorder_record_and_play(self, r, control, questions, seen):
        """On the VCR page: Record, a few seconds of the card's picture, Stop; Load -> OK plays the recording
        back at once with its time running; Play then pauses it and Play again plays on."""
        def enabled(id, ws=None):
            b = control(id, r.rect, ws)
            return b if b and not (b.style & WS_DISABLED) else None

        def pressed(id, what, until, name, timeout=30):
            b = enabled(id)
            if not b:
                raise Failed("{} is not there to click [{}] {}".format(what, self.shot(name + "-missing"),
                                                                     " | ".join(seen)))
            self.d.click(*b.centre())

            def done():
                questions()
                return until()
            try:
                wait_for(what, done, timeout, 0.3)
            except Failed:
                raise Failed("{} led nowhere [{}] {} | windows: {}".format(
                    what, self.shot(name + "-stuck"), " | ".join(seen),
                    ", ".join(repr(w) for w in self.p.windows() if w.top_level)))
        # While the card records, the bar's other ways out (Back, -> TV, Load) rest.
        pressed(BAR_RECORD, "the VCR bar's Record", lambda: control(BAR_BACK, r.rect) and not enabled(BAR_BACK),
                "14-recorder-3-record")
        seen.append("Record: the card records [{}]".format(self.shot("14-recorder-3-recording")))
        # Long enough to play for a few seconds, pause and play on before it ends.
        time.sleep(10)
        # Record again ends it; the recording's name is asked, and OK keeps the one offered.
        def named(ws=None):
            return next((w for w in (ws if ws is not None else self.p.windows())
                         if w.kind == "CVideoRecorderRecordName"), None)
        pressed(BAR_RECORD, "the VCR bar's Record again", named, "14-recorder-3-stop")
        n = named()
        seen.append("Record again: the recording ends, its name asked [{}]".format(self.shot("14-recorder-3-name")))
        ok = next((w for w in self.p.windows() if w.parent == n.handle and w.id == 1), None)
        if not ok:
            raise Failed("the recording's name shows no OK [{}] {}".format(self.shot("14-recorder-3-name"),
                                                                          " | ".join(seen)))
        self.d.click(*ok.centre())
        try:
            wait_for("the name to be taken", lambda: not named() and enabled(BAR_BACK), 30, 0.3)
        except Failed:
            raise Failed("OK on the recording's name led nowhere [{}] {}".format(
                self.shot("14-recorder-3-name-stuck"), " | ".join(seen)))
        # Load: the archive of the recordings, the new one chosen; OK plays it.
        def archive(ws=None):
            return next((w for w in (ws if ws is not None else self.p.windows())
                         if w.kind == "CVideoRecorderRecordArchive"), None)

        def load(name):
            pressed(BAR_LOAD, "the VCR bar's Load", archive, name + "-load")
            a = archive()
            seen.append("Load: the recording archive [{}]".format(self.shot(name + "-archive")))
            ok = next((w for w in self.p.windows() if w.parent == a.handle and w.id == 1), None)
            if not ok:
                raise Failed("the recording archive shows no OK [{}] {}".format(self.shot(name + "-archive"),
                                                                               " | ".join(seen)))
            self.d.click(*ok.centre())
            try:
                wait_for("the recording to play", lambda: not archive() and enabled(BAR_STOP), 30, 0.3)
            except Failed:
                raise Failed("the chosen recording does not play [{}] {}".format(self.shot(name + "-play-stuck"),
                                                                                " | ".join(seen)))
            seen.append("OK: the recording loaded and playing [{}]".format(self.shot(name + "-loaded")))
        load("14-recorder-3")
        # The bar's time field shows where the loaded recording stands (the skinned field draws a text of its
        # own, which the picture shows).
        if not control(BAR_TIME, r.rect):
            raise Failed("the loaded recording shows no time field [{}] {}".format(
                self.shot("14-recorder-3-loaded"), " | ".join(seen)))
        slider = control(BAR_SLIDER, r.rect)
        picture = (r.rect[0] + 12, r.rect[1] + 60, r.rect[2] - 12, slider.rect[1] - 60)
        first = self.crop(picture, "recorder-play-0")
        # The recording plays without a press of Play: the card's picture changes, and the bar's time and
        # slider move with it.
        clock = control(BAR_TIME, r.rect)
        bar_at = [self.crop(clock.rect, "recorder-time-0"), self.crop(slider.rect, "recorder-slider-0")]
        for i in range(1, 5):
            time.sleep(1)
            later = self.crop(picture, "recorder-play-{}".format(i))
            if later[2] == first[2] or bar_pixels(later) < 500:
                raise Failed("the recording's picture does not play ({} pixels in the card's colours) [{}] {}".format(
                    bar_pixels(later), self.shot("14-recorder-3-playing-{}".format(i)), " | ".join(seen)))
        path = self.shot("14-recorder-3-playing")
        for (rect, what), before in zip(((clock.rect, "time"), (slider.rect, "slider")), bar_at):
            if self.crop(rect, "recorder-{}-4".format(what))[2] == before[2]:
                raise Failed("the VCR bar's {} stands still while the recording plays [{}] {}".format(
                    what, path, " | ".join(seen)))
        seen.append("the recording plays, the bar's time and slider move [{}]".format(path))
        # Play while it plays pauses it: the time stands; Play again plays on from there.
        self.d.click(*control(BAR_PLAY, r.rect).centre())
        # The pause has landed once two looks at the time a second apart agree (it counts whole seconds).
        last = [self.crop(clock.rect, "recorder-time-paused")]

        def standing():
            now = self.crop(clock.rect, "recorder-time-paused")
            still = now[2] == last[0][2]
            last[0] = now
            return still
        try:
            wait_for("the time to stand still after Play", standing, 10, 1.1)
        except Failed:
            raise Failed("Play did not pause the recording: the VCR bar's time runs on [{}] {}".format(
                self.shot("14-recorder-3-paused"), " | ".join(seen)))
        paused = last[0]
        time.sleep(1.5)
        if self.crop(clock.rect, "recorder-time-paused-later")[2] != paused[2]:
            raise Failed("Play did not pause the recording: the VCR bar's time runs on [{}] {}".format(
                self.shot("14-recorder-3-paused"), " | ".join(seen)))
        seen.append("Play: the recording pauses [{}]".format(self.shot("14-recorder-3-paused")))
        self.d.click(*control(BAR_PLAY, r.rect).centre())
        try:
            wait_for("the time to run on after Play", lambda: self.crop(clock.rect, "recorder-time-resumed")[2]
                     != paused[2], 10, 0.5)
        except Failed:
            raise Failed("Play again did not play the recording on [{}] {}".format(
                self.shot("14-recorder-3-resume-stuck"), " | ".join(seen)))
        seen.append("Play again: the recording plays on [{}]".format(self.shot("14-recorder-3-resumed")))
        self.recorder_record_key(r, control, enabled, named, load, questions, seen)

    def recorder_record_key(self, r, control, enabled, named, load, questions, seen):
        """The keyboard's R while the recording plays (the bar's Record rests then): the playback ends and the
        card records, the bar as the Record button leaves it (Record lit, Back, Load and Stop resting, no
        slider of the played recording) over the card's picture; R again ends that recording, its name is
        taken, and the VCR page shows the live picture with its ways out again; Load and OK play it."""
        if enabled(BAR_RECORD) or not control(BAR_SLIDER, r.rect):
            raise Failed("before R the bar does not show the playing recording (Record {}, {}) [{}] {}".format(
                "lit" if enabled(BAR_RECORD) else "resting", "a slider" if control(BAR_SLIDER, r.rect) else "no slider",
                self.shot("14-recorder-3-r-before"), " | ".join(seen)))

        # The keyboard goes to the TV & Media Center's window, which stands where the main window stands.
        if not self.p.focus(r.rect, r.title):
            self.faults.append("the TV & Media Center did not take the keyboard before R [{}]".format(
                self.shot("14-recorder-3-r-focus")))
        self.d.key("r")

        def recording():
            questions()
            ws = self.p.windows()
            return (enabled(BAR_RECORD, ws) and control(BAR_BACK, r.rect, ws) and not enabled(BAR_BACK, ws)
                    and not enabled(BAR_LOAD, ws) and not enabled(BAR_STOP, ws) and not control(BAR_SLIDER, r.rect, ws))
        try:
            wait_for("R while the recording plays", recording, 30, 0.3)
        except Failed:
            raise Failed("R while the recording plays led nowhere [{}] {}".format(
                self.shot("14-recorder-3-r-stuck"), " | ".join(seen)))
        picture = (r.rect[0] + 12, r.rect[1] + 60, r.rect[2] - 12, control(BAR_RECORD, r.rect).rect[1] - 40)
        try:
            wait_for("the card's picture while it records",
                     lambda: bar_pixels(self.crop(picture, "recorder-r-recording")) > 500, 15, 0.3)
        except Failed:
            raise Failed("after R the TV & Media Center shows no picture of the card it records [{}] {}".format(
                self.shot("14-recorder-3-r-no-picture"), " | ".join(seen)))
        seen.append("R while the recording plays: its playback ends, the card records [{}]".format(
            self.shot("14-recorder-3-r-recording")))
        # A few seconds of it, then R again ends it (the bar's Play, which had the focus, rests while the card
        # records, so the keys must have gone on to a control that takes them); its name is asked, and OK keeps
        # the one offered.
        time.sleep(3)
        self.d.key("r")
        try:
            wait_for("the name of the recording R started", lambda: questions() or named(), 30, 0.3)
        except Failed:
            raise Failed("R again did not end the recording R started [{}] {}".format(
                self.shot("14-recorder-3-r-stop-stuck"), " | ".join(seen)))
        n = named()
        ok = next((w for w in self.p.windows() if w.parent == n.handle and w.id == 1), None)
        if not ok:
            raise Failed("the name of the recording R started shows no OK [{}] {}".format(
                self.shot("14-recorder-3-r-name"), " | ".join(seen)))
        self.d.click(*ok.centre())
        try:
            wait_for("the name to be taken", lambda: not named() and enabled(BAR_BACK) and enabled(BAR_LOAD)
                     and enabled(BAR_TO_TV), 30, 0.3)
        except Failed:
            raise Failed("OK on the name of the recording R started led nowhere [{}] {}".format(
                self.shot("14-recorder-3-r-name-stuck"), " | ".join(seen)))
        seen.append("R again: the recording ends, its name taken, the live picture with Back, Load and -> TV [{}]"
                    .format(self.shot("14-recorder-3-r-stopped")))
        # Played once, as the first one was, it is the page's to close again: the TV & Media Center's close
        # then gives back the movie of the start, not this recording's movie.
        load("14-recorder-3-r")

    def recorder_full_screen(self, r, control, questions, seen):
        """Full screen from the title's button: the window covers the screen without its title buttons, the
        live picture fills it; the controls hide when the mouse rests over the picture and come back when it
        moves to the bottom; the strip's "Window" leaves full screen, the title buttons back."""
        full = control(RECORDER_FULL_SCREEN, r.rect)
        if not full:
            raise Failed("the TV & Media Center shows no full-screen button [{}] {}".format(
                self.shot("14-recorder-4-no-full"), " | ".join(seen)))
        self.d.click(*full.centre())
        width, height = (int(v) for v in self.d.size.split("x"))

        def recorder_now(ws=None):
            return next((w for w in (ws if ws is not None else self.p.windows()) if w.kind == "CRecorder"), None)
        try:
            wait_for("full screen", lambda: not control(RECORDER_FULL_SCREEN, (0, 0, width, height)), 30, 0.3)
        except Failed:
            raise Failed("the full-screen button led nowhere [{}] {}".format(self.shot("14-recorder-4-full-stuck"),
                                                                            " | ".join(seen)))
        f = recorder_now()
        seen.append("full screen at {} [{}]".format(f.rect, self.shot("14-recorder-4-full")))
        # The mouse rests over the picture: the controls go.
        self.d.xdotool("mousemove", "--sync", width // 2, height // 3)
        try:
            wait_for("the controls to hide", lambda: not control(BAR_CHANNEL_UP, (0, 0, width, height)), 20, 0.3)
            seen.append("the mouse rests: the controls hide [{}]".format(self.shot("14-recorder-4-full-rest")))
        except Failed:
            self.faults.append("full screen: the controls stay while the mouse rests [{}]".format(
                self.shot("14-recorder-4-full-rest")))
        # The controls come back when the mouse moves into the band where they stand.
        self.d.xdotool("mousemove", "--sync", width // 2 + 40, height - 40)
        self.d.xdotool("mousemove", "--sync", width // 2 + 60, height - 30)
        try:
            wait_for("the controls to come back", lambda: control(BAR_CHANNEL_UP, (0, 0, width, height)), 10, 0.2)
            seen.append("the mouse moves: the controls are back [{}]".format(self.shot("14-recorder-4-full-moved")))
        except Failed:
            raise Failed("full screen: the controls do not come back when the mouse moves [{}] {}".format(
                self.shot("14-recorder-4-full-moved"), " | ".join(seen)))
        # The strip along the top carries the framed window's buttons; "Window" leaves full screen.
        leave = control(STRIP_WINDOW, (0, 0, width, height))
        if leave and leave.title != "Window":
            self.faults.append("the full-screen strip's way back reads {!r}, not \"Window\" [{}]".format(
                leave.title, self.shot("14-recorder-4-full-strip")))
        if not leave:
            raise Failed("full screen shows no way back [{}] {}".format(self.shot("14-recorder-4-full-no-leave"),
                                                                       " | ".join(seen)))
        self.d.click(*leave.centre())
        try:
            wait_for("the framed window", lambda: control(RECORDER_FULL_SCREEN, (0, 0, width, height)), 30, 0.3)
        except Failed:
            raise Failed("leaving full screen led nowhere [{}] {}".format(self.shot("14-recorder-4-leave-stuck"),
                                                                         " | ".join(seen)))
        seen.append("framed again at {} [{}]".format(recorder_now().rect, self.shot("14-recorder-4-framed")))

    def guide_stand_in(self):
        """The guide service's stand-in: an XMLTV document of today's programmes on the simulated card's first
        two channels, served over http on the loopback address; the shared channel name table names the
        service's channels after the TV & Media Center's. Answers the server, the document's programmes as
        (channel, title, start, end) and the list of the paths asked for."""
        import http.server
        import threading
        folder = os.path.join(self.out, "guide-service")
        os.makedirs(folder, exist_ok=True)
        now = time.time()
        hour = now - now % 3600
        channels = (("harbour.example", "Harbour TV", "TV 2",
                     (("Harbour lights", 0, 30), ("Morning market", 30, 30), ("The long summer", 60, 60),
                      ("Night concert", 120, 60), ("Late film", 180, 90))),
                    ("kestrel.example", "Kestrel News", "TV 3",
                     (("Headlines", 0, 15), ("Late edition", 15, 75), ("Weather at night", 90, 30),
                      ("World report", 120, 60), ("Night news", 180, 60))))
        programmes = []
        stamp = lambda t: time.strftime("%Y%m%d%H%M%S +0000", time.gmtime(t))  # noqa: E731
        lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<tv>"]
        for cid, name, _, _ in channels:
            lines.append('  <channel id="{}"><display-name>{}</display-name></channel>'.format(cid, name))
        for cid, name, analog, shows in channels:
            for title, at, minutes in shows:
                start = int(hour + at * 60)
                programmes.append((analog, title, start, start + minutes * 60))
                lines.append('  <programme start="{}" stop="{}" channel="{}"><title>{}</title>'
                             '<desc>{} on {}.</desc><category>Magazine</category></programme>'.format(
                                 stamp(start), stamp(start + minutes * 60), cid, title, title, name))
        lines.append("</tv>")
        with open(os.path.join(folder, "guide.xml"), "w") as f:
            f.write("\n".join(lines) + "\n")
        table = os.path.join(self.p.home, "Korva Shared", "EPG")
        os.makedirs(table, exist_ok=True)
        with open(os.path.join(table, "channelidentify.ini"), "w") as f:
            f.write("[base]\r\nNumOfEntrys={}\r\n".format(len(channels)))
            for n, (_, name, analog, _) in enumerate(channels, 1):
                f.write("[Channel{}]\r\npardoname={}\r\nanalogname={}\r\n".format(n, name, analog))
        asked = []

        class Service(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=folder, **kwargs)

            def do_GET(self):
                asked.append(self.path)
                super().do_GET()

            def log_message(self, *args):
                pass
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Service)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        # The program's guide address, in its settings file.
        ini = os.path.join(self.p.home, "jxstudio.ini")
        text = open(ini, encoding="utf-8", errors="replace").read() if os.path.exists(ini) else ""
        text = re.sub(r"(?ms)^\[EPG\]\r?\n.*?(?=^\[|\Z)", "", text)
        with open(ini, "w") as f:
            f.write(text.rstrip("\r\n") + "\r\n[EPG]\r\nGuideAddress=http://127.0.0.1:{}/guide.xml\r\n".format(
                server.server_address[1]))
        return server, programmes, asked

    def dump_windows(self, name):
        """The program's windows now, written beside the pictures as name.txt."""
        with open(os.path.join(self.out, name + ".txt"), "w") as f:
            f.write("\n".join("{!r} parent {} handle {} style {:x}".format(w, w.parent, w.handle, w.style)
                              for w in self.p.windows()))

    def step_guide(self):
        """The programme guide of the TV & Media Center, fed by the guide service's stand-in: the TV bar's
        "Program" opens the "Online TV guide"; "TV program" and its online update fetch the service's
        programmes, which the grid then shows; double clicks down the first column show each programme's
        details, titled as the service gave it, up to the first one still to come, whose "Record" is answered
        with the message that its channel is not in the channel list (the simulated card tunes its channels by
        number and has no channel list, which a planned recording needs), a message that must stand over the
        guide (SEEN when it stands hidden behind it); the guide's close button, then the VCR bar's "Timer"
        shows the recording list empty with Remove and Edit resting; OK closes the timer, the window's close
        button the TV & Media Center, the program running on."""
        if self.p.running():
            self.p.kill()
        server, programmes, asked = self.guide_stand_in()
        try:
            return self.guide_walk(programmes, asked)
        finally:
            server.shutdown()
            server.server_close()

    def guide_walk(self, programmes, asked):
        self.p.start()
        self.answer_start_up_question()
        seen = []

        def recorder(ws=None):
            return next((w for w in (ws if ws is not None else self.p.windows()) if w.kind == "CRecorder"), None)

        def kind(name, ws=None):
            return next((w for w in (ws if ws is not None else self.p.windows()) if w.kind == name), None)

        def inside(w, rect):
            return rect[0] <= w.rect[0] < rect[2] and rect[1] <= w.rect[1] < rect[3]

        def child(parent, id, ws=None):
            """The control id of the top-level window parent, at any depth."""
            ws = ws if ws is not None else self.p.windows()
            handles = {parent.handle}
            for _ in range(6):
                more = {w.handle for w in ws if w.parent in handles}
                if more <= handles:
                    break
                handles |= more
            return next((w for w in ws if w.id == id and w.parent in handles and w.handle != parent.handle), None)

        def fail(what, name):
            self.dump_windows(name)
            return Failed("{} [{}] {}".format(what, self.shot(name), " | ".join(seen)))

        def questions():
            self.dismiss_pop_ups(seen, skip=lambda w: w.kind.startswith(RECORDER_WINDOWS) or w.kind.startswith("CEPG"))

        def click_and_wait(control, what, until, name, timeout=30):
            """Clicks control and waits until until() answers something, which it answers."""
            if not control:
                raise fail("no {} to click".format(what), name + "-missing")
            self.d.click(*control.centre())
            try:
                return wait_for(what, until, timeout, 0.3)
            except Failed:
                raise fail("{} led nowhere".format(what), name + "-stuck")
        tv = self.p.wait_windows("the video monitor's TV button", lambda ws: self.p.find(ws, id=MONITOR_TV), 30)
        self.d.click(*tv.centre())
        r = self.p.wait_windows("the TV & Media Center window", recorder, 90)
        questions()
        r = recorder()
        click_and_wait(next((w for w in self.p.windows() if w.id == RECORDER_START_TV and inside(w, r.rect)), None),
                       "the start page's TV tile",
                       lambda: next((w for w in self.p.windows() if w.id == BAR_GUIDE and inside(w, r.rect)), None),
                       "15-guide-1-tv")
        questions()
        seen.append("the TV page [{}]".format(self.shot("15-guide-1-tv")))
        # The TV bar's "Program": the "Online TV guide", empty before its first update.
        program = next((w for w in self.p.windows() if w.id == BAR_GUIDE and inside(w, r.rect)), None)
        g = click_and_wait(program, "the TV bar's Program", lambda: kind("CEPGOverView"), "15-guide-2-open")
        seen.append("Program: window {!r} at {} [{}]".format(g.title, g.rect, self.shot("15-guide-2-open")))
        page = next((w for w in self.p.windows() if w.kind == "CEPGProgrammDlg" and w.parent == g.handle), None)
        grid = page and child(page, GUIDE_GRID)
        if not grid:
            raise fail("the guide shows no programme grid", "15-guide-2-no-grid")
        empty = self.crop(grid.rect, "guide-grid-empty")
        # "TV program" opens the update menu; its online update fetches the service's guide.
        # The menu opens below the button, a window of the guide's own.
        before = {w.handle for w in self.p.windows()}
        button = child(g, GUIDE_PROGRAM)
        menu = click_and_wait(button, "the guide's TV program", lambda: next(
            (m for m in self.p.windows() if m.handle not in before and m.parent == g.handle and m.id == 0
             and abs(m.rect[1] - button.rect[3]) < 8), None), "15-guide-3-menu", 10)
        entries = self.menu_entries(menu, "guide-update-menu")
        seen.append("TV program: its menu at {} with {} entries [{}]".format(menu.rect, len(entries),
                                                                            self.shot("15-guide-3-menu")))
        if not entries:
            raise fail("the guide's update menu shows no entry", "15-guide-3-menu-empty")
        self.d.click((menu.rect[0] + menu.rect[2]) // 2, (entries[0][0] + entries[0][1]) // 2)
        try:
            wait_for("the guide service to be asked", lambda: asked, 30, 0.3)
        except Failed:
            raise fail("the online update asked the guide service nothing", "15-guide-3-not-asked")
        seen.append("the update asked the service for {}".format(", ".join(asked)))
        try:
            wait_for("the grid to show the service's programmes",
                     lambda: media.difference(empty, self.crop(grid.rect, "guide-grid-now")) > 0.02, 60, 0.5)
        except Failed:
            raise fail("after the update the guide's grid stays empty", "15-guide-4-empty")
        self.settle(grid.rect, "guide-grid", 20)
        seen.append("the grid with the service's programmes [{}]".format(self.shot("15-guide-4-grid")))
        width, height = (int(v) for v in self.d.size.split("x"))
        screen_at_grid = self.crop((0, 0, width, height), "guide-screen-grid")
        # A double click on a programme of the first column shows its details, titled as the service gave it;
        # the first one still to come is the one to record.
        details, picked, looked = None, None, []
        x = grid.rect[0] + 100
        for y in range(grid.rect[1] + 40, min(grid.rect[3] - 20, grid.rect[1] + 700), 24):
            self.d.click(x, y, repeat=2)
            try:
                details = self.p.wait_windows("a programme's details", lambda ws: kind("CEPGExtendedInfoDlg", ws), 3)
            except Failed:
                continue
            title = child(details, DETAILS_TITLE)
            match = [p for p in programmes if title and p[1] == title.title]
            if not match:
                raise fail("the details of the programme at {},{} show the title {!r}, no programme of the "
                           "service".format(x, y, title.title if title else None), "15-guide-5-details-wrong")
            if match[0][0] != programmes[0][0]:
                raise fail("the grid's first column shows {!r} of {}, not of {}".format(
                    match[0][1], match[0][0], programmes[0][0]), "15-guide-5-details-column")
            if match[0][2] > time.time() + 120:
                picked = match[0]
                break
            if match[0][1] not in looked:
                looked.append(match[0][1])
            click_and_wait(child(details, CANCEL_BUTTON), "the details' Close", lambda: not kind("CEPGExtendedInfoDlg"),
                           "15-guide-5-cancel")
        if not picked:
            raise fail("no programme still to come showed its details in the grid's first column",
                       "15-guide-5-none")
        seen.append("double clicks: the details of {} (begun), then of {!r} at {} [{}]".format(
            ", ".join(repr(t) for t in looked) or "none", picked[1], time.strftime("%H:%M", time.localtime(picked[2])),
            self.shot("15-guide-5-details")))
        # Its Record: a planned recording needs the channel in the card's channel list, which the simulated
        # card has none of (it tunes its channels by number); the program says so.
        before = {w.handle for w in self.p.windows()}
        message = click_and_wait(child(details, DETAILS_RECORD), "the details' Record", lambda: next(
            (w for w in self.p.pop_ups() if w.handle not in before and w.kind == "CReqJXGUI"), None),
            "15-guide-6-record", 15)
        text = " ".join(w.title for w in self.p.windows() if w.parent == message.handle and w.kind == "CJX_Static")
        if "recording list" not in text:
            raise fail("Record on {!r} answers {!r}".format(picked[1], text), "15-guide-6-message")
        seen.append("Record: {!r} [{}]".format(text, self.shot("15-guide-6-message")))
        # The message must stand over the guide, where the person sees it.
        x0, y0, x1, y1 = (max(0, message.rect[0]), max(0, message.rect[1]), min(width, message.rect[2]),
                          min(height, message.rect[3]))
        w0 = screen_at_grid[0]
        under = (x1 - x0, y1 - y0, b"".join(screen_at_grid[2][3 * (w0 * y + x0):3 * (w0 * y + x1)]
                                            for y in range(y0, y1)))
        if media.difference(under, self.crop((x0, y0, x1, y1), "guide-message")) < 0.05:
            self.faults.append("the message after the guide's Record ({!r}) stands behind the \"Online TV guide\" "
                               "window, unseen [{}]".format(text, self.shot("15-guide-6-message-hidden")))
        questions()
        try:
            wait_for("the details to close", lambda: not kind("CEPGExtendedInfoDlg"), 10, 0.3)
        except Failed:
            raise fail("the details stay after Record's message", "15-guide-6-details-stay")
        # The guide's close button: the TV page again.
        click_and_wait(child(g, GUIDE_CLOSE), "the guide's close button", lambda: not kind("CEPGOverView"),
                       "15-guide-7-close")
        questions()
        seen.append("the guide closed")
        # The VCR bar's Timer: the timer dialog with the recording list.
        click_and_wait(next((w for w in self.p.windows() if w.id == BAR_TO_VCR and inside(w, r.rect)), None),
                       "the TV bar's -> VCR",
                       lambda: next((w for w in self.p.windows() if w.id == BAR_TIMER and inside(w, r.rect)), None),
                       "15-guide-8-vcr")
        timer_button = next((w for w in self.p.windows() if w.id == BAR_TIMER and inside(w, r.rect)), None)
        seen.append("-> VCR: its Timer {}".format("resting" if timer_button.style & WS_DISABLED else "lit"))
        if not timer_button.style & WS_DISABLED:
            t = click_and_wait(timer_button, "the VCR bar's Timer", lambda: kind("CEPGDlg"), "15-guide-9-timer")
            self.settle(t.rect, "guide-timer", 10)
            ws = self.p.windows()
            resting = [b for b in (child(t, TIMER_REMOVE, ws), child(t, TIMER_EDIT, ws)) if b and b.style & WS_DISABLED]
            if len(resting) != 2:
                raise fail("the timer's Remove and Edit are lit though nothing was planned", "15-guide-9-timer-lit")
            seen.append("Timer: the timer dialog at {}, its recording list empty, Remove and Edit resting [{}]".format(
                t.rect, self.shot("15-guide-9-timer")))
            click_and_wait(child(t, OK_BUTTON), "the timer's OK", lambda: not kind("CEPGDlg"), "15-guide-9-ok")
            questions()
        close = next((w for w in self.p.windows() if w.id == RECORDER_CLOSE and w.parent == r.handle), None)
        click_and_wait(close, "the TV & Media Center's close button", lambda: not recorder(), "15-guide-10-close")
        questions()
        if not self.p.running():
            raise fail("jxstudio ended with the TV & Media Center", "15-guide-10-ended")
        self.p.wait_windows("the movie view", lambda ws: self.p.find(ws, "CBex4View"), 30)
        seen.append("the TV & Media Center closed, the program running [{}]".format(self.shot("15-guide-10-closed")))
        return " | ".join(seen)

    def step_online(self):
        """What the main window offers to put the movie online: the Services menu (its entries come from the
        online album's engine, a library beside the program) and the explorer's "Online Album" location, which
        logs in to the album when pressed. Without the engine in the program folder the press asks nothing; with
        it the album's login dialog comes up (see album_login_refused). Either way the menu is drawn whole on
        the screen below its button and the program answers after the press (the menu opens again)."""
        seen = []
        self.dismiss_pop_ups(seen)
        width, height = (int(v) for v in self.d.size.split("x"))
        engine = os.path.join(os.path.dirname(PROGRAM), "korvaofa.so")
        seen.append("album engine in the program folder: {}".format("yes" if os.path.exists(engine) else "none"))

        def services_menu(shot):
            ws = self.p.windows()
            button = self.p.find(ws, "CJX_UniButton", SERVICES_BUTTON)
            if not button:
                raise Failed("no Services button on the main window [{}] | {}".format(
                    self.shot(shot + "-no-button"), " | ".join(seen)))
            before = {w.handle for w in self.p.pop_ups(ws)}
            self.d.click(*button.centre())
            try:
                menu = self.p.wait_windows("the Services menu", lambda ws: next(
                    (w for w in self.p.pop_ups(ws) if w.handle not in before), None), 10)
            except Failed:
                raise Failed("a click on Services opened no menu [{}] | {}".format(self.shot(shot + "-none"),
                                                                                  " | ".join(seen)))
            self.settle(menu.rect, shot)
            path = self.shot(shot)
            x0, y0, x1, y1 = menu.rect
            if x0 < 0 or y0 < 0 or x1 > width or y1 > height:
                raise Failed("the Services menu {} stands off the screen [{}]".format(menu.rect, path))
            if abs(y0 - button.rect[3]) > 2 or abs(x0 - button.rect[0]) > 2:
                raise Failed("the Services menu {} is not below its button {} [{}]".format(
                    menu.rect, button.rect, path))
            entries = self.menu_entries(menu, shot)
            if not entries:
                raise Failed("the Services menu {} shows no entries [{}]".format(menu.rect, path))
            self.d.key("Escape")
            self.close_menus()
            return menu, entries, path

        menu, entries, path = services_menu("07o-online-1-services")
        seen.append("Services menu {}x{} below its button with {} entries [{}]".format(
            menu.rect[2] - menu.rect[0], menu.rect[3] - menu.rect[1], len(entries), path))
        explorer = self.p.find(self.p.windows(), "CExplorerLayoutWindowTesk")

        def album_shown(ws):
            """The Online Album button where the explorer's location bar shows it whole."""
            ground = self.p.find(ws, "CJX_ToolBarGroundWindow")
            return next((w for w in ws if w.kind == "CJX_UniButton" and w.id == ONLINE_ALBUM_BUTTON and ground
                         and ground.rect[0] <= w.rect[0] and w.rect[2] <= ground.rect[2]
                         and ground.rect[1] <= w.rect[1] and w.rect[3] <= ground.rect[3]), None)
        # On a small screen the location bar holds fewer buttons than it has: its arrow below scrolls them on.
        album = album_shown(self.p.windows())
        for scrolled in range(12):
            if album or not explorer:
                break
            ws = self.p.windows()
            bar = self.p.find(ws, "CJX_ToolBar")
            arrows = [w for w in ws if bar and w.parent == bar.handle and w.kind == "CJX_UniButton"]
            if not arrows:
                break
            arrow = max(arrows, key=lambda w: w.rect[1])
            sheet = self.p.find(ws, "CJX_ButtonSheet")
            # A pointer that stays where it is never reports the move a synced move waits for: each click
            # lands a pixel beside the last one.
            x, y = arrow.centre()
            self.d.click(x + scrolled % 2, y)
            try:
                self.p.wait_windows("the location bar to scroll", lambda ws: album_shown(ws) or (
                    sheet and self.p.find(ws, "CJX_ButtonSheet").rect != sheet.rect), 5)
            except Failed:
                break
            album = album_shown(self.p.windows())
            if album:
                seen.append("the location bar's arrow scrolled the Online Album button into sight after {} "
                            "click(s)".format(scrolled + 1))
        if not album:
            raise Failed("the explorer shows no Online Album location [{}] | {}".format(
                self.shot("07o-online-no-album"), " | ".join(seen)))
        before = {w.handle for w in self.p.pop_ups()}
        self.d.click(*album.centre())
        # The press logs in first: a login or a message comes up, or, without the engine, nothing does and
        # the explorer's picture comes to rest.
        state = {"last": None, "n": 0}

        def answered():
            """The pop-ups the press brought up, or an empty list once the explorer's picture is at rest."""
            shown = [w for w in self.p.pop_ups() if w.handle not in before]
            if shown:
                return ("shown", shown)
            state["n"] += 1
            now = self.crop(explorer.rect, "online-album-{}".format(state["n"] % 2))
            steady = state["last"] is not None and media.difference(state["last"], now) < 0.002
            state["last"] = now
            return ("rest", []) if steady and state["n"] >= 4 else None
        try:
            _, shown = wait_for("the Online Album press to be answered", answered, 30, 0.3)
        except Failed:
            raise Failed("after the Online Album press the explorer never comes to rest [{}] | {}".format(
                self.shot("07o-online-album-restless"), " | ".join(seen)))
        path = self.shot("07o-online-2-album")
        if shown:
            seen.append("the Online Album press shows {} [{}]".format(
                ", ".join("{} {!r} at {}".format(w.kind, w.title, w.rect) for w in shown), path))
            for w in shown:
                x0, y0, x1, y1 = w.rect
                if x0 < 0 or y0 < 0 or x1 > width or y1 > height:
                    raise Failed("{} {} stands off the screen [{}] | {}".format(w.kind, w.rect, path,
                                                                              " | ".join(seen)))
            login = next((w for w in shown if w.kind == "CJxZIRSyncLoginDlg"), None)
            if login:
                self.album_login_refused(login, seen)
            self.dismiss_pop_ups(seen, keys=("Escape", "Return"))
        else:
            seen.append("the Online Album press asks nothing [{}]".format(path))
        _, again, path = services_menu("07o-online-5-services-again")
        seen.append("the Services menu opens again with {} entries [{}]".format(len(again), path))
        return " | ".join(seen)

    def album_login_refused(self, login, seen):
        """The album's login dialog takes an account and a password the service does not know: Login hands
        them over, and the refused login brings the dialog back at once with the account kept and the
        password field emptied, ready for another try (it does not hang)."""
        account = "person@example.invalid"

        def field(ws, dialog, id):
            return next((w for w in ws if w.parent == dialog.handle and w.id == id), None)
        ws = self.p.windows()
        email, password, button = (field(ws, login, id) for id in (ALBUM_EMAIL, ALBUM_PASSWORD, ALBUM_LOGIN))
        if not (email and password and button):
            raise Failed("the login dialog lacks its e-mail, password or Login [{}] | {}".format(
                self.shot("07o-online-login-parts"), " | ".join(seen)))
        self.p.focus(login.rect)
        self.d.click(*email.centre())
        self.d.type(account)
        self.d.click(*password.centre())
        secret = "not-the-password"
        self.d.type(secret)
        # An address that arrives without its "@" is noted, and the login goes on with what the field holds.
        typed = self.p.wait_windows("the typed account", lambda ws: next(
            (w.title for w in [field(ws, login, ALBUM_EMAIL)] if w and w.title in (account, account.replace(
                "@", "")) and len(field(ws, login, ALBUM_PASSWORD).title) == len(secret)), None), 10)
        path = self.shot("07o-online-3-login-typed")
        # The window list the program logs for the walk shows the password field as the screen does.
        shown = field(self.p.windows(), login, ALBUM_PASSWORD).title
        with open(self.p.log, errors="replace") as f:
            logged = secret in f.read()
        if logged or shown.strip("*"):
            raise Failed("the program's log holds the typed password in the clear ({!r}) [{}] | {}".format(
                shown, path, " | ".join(seen)))
        if typed != account:
            self.faults.append("the login's e-mail field shows {!r} after {!r} was typed: the \"@\" was "
                               "lost [{}]".format(typed, account, path))
        account = typed
        seen.append("account and password typed [{}]".format(path))
        self.d.click(*button.centre())
        try:
            again = self.p.wait_windows("the login dialog back after the refusal", lambda ws: next(
                (w for w in self.p.pop_ups(ws) if w.handle != login.handle), None), 30)
        except Failed:
            raise Failed("the refused login leaves no dialog or message [{}] | {}".format(
                self.shot("07o-online-login-stuck"), " | ".join(seen)))
        self.settle(again.rect, "online-login-again")
        path = self.shot("07o-online-4-login-refused")
        ws = self.p.windows()
        if again.kind == "CJxZIRSyncLoginDlg":
            kept, emptied = field(ws, again, ALBUM_EMAIL), field(ws, again, ALBUM_PASSWORD)
            if not kept or kept.title != account or not emptied or emptied.title:
                raise Failed("after the refusal the login dialog shows account {!r} and password {!r} [{}]".format(
                    kept and kept.title, emptied and emptied.title, path))
            seen.append("the refused login brings the dialog back with the account kept and the password "
                        "empty [{}]".format(path))
        else:
            seen.append("the refused login shows {} {!r} [{}]".format(again.kind, again.title, path))

    STEPS = [("start", step_start), ("drop", step_drop), ("storyboard", step_storyboard), ("timeline", step_timeline), ("edit", step_edit), ("photo", step_photo),
             ("play", step_play), ("wind", step_wind), ("jog", step_jog), ("ruler", step_ruler), ("explorer", step_explorer),
             ("explorer-keys", step_explorer_keys), ("database", step_database),
             ("news", step_news), ("copy-paste", step_copy_paste), ("title", step_title), ("title-style", step_title_style), ("effects", step_effects), ("fx-drag", step_fx_drag), ("audio", step_audio), ("settings", step_settings), ("style", step_style),
             ("soundtrack", step_soundtrack),
             ("cleanup", step_cleanup), ("disc", step_disc),
             ("save", step_save), ("export", step_export), ("export-file", step_export_file), ("online", step_online), ("quit", step_quit), ("reopen", step_reopen), ("clean", step_clean),
             ("capture", step_capture), ("dv", step_dv), ("record", step_record), ("crash", step_crash), ("unsaved", step_unsaved),
             ("close-keys", step_close_keys), ("sigterm", step_sigterm), ("recorder", step_recorder),
             ("guide", step_guide)]

    def run(self, keep_going, only):
        for name, step in self.STEPS:
            if only and name not in only:
                continue
            t0 = time.monotonic()
            try:
                what = step(self)
                ok = True
            except Failed as e:
                what, ok = str(e), False
            except Exception as e:  # a fault of the scenario itself
                what, ok = "{}: {}".format(type(e).__name__, e), False
            if name not in ("quit", "close-keys", "sigterm") and self.p.proc is not None and not self.p.running():
                ok = False
                what += " | jxstudio ended during this step with exit code {} [{}]".format(
                    self.p.proc.returncode, self.shot("{}-ended".format(name)))
                if keep_going:
                    self.p.start()
            line = "{} {} ({:.0f} s): {}".format("PASS" if ok else "FAIL", name, time.monotonic() - t0, what)
            print(line, flush=True)
            self.results.append((name, ok, what))
            if not ok and not keep_going:
                break
        for fault in self.faults:
            print("SEEN " + fault, flush=True)
        passed = sum(1 for r in self.results if r[1])
        print("== desktop scenario: {} of {} steps passed{}".format(
            passed, len(self.STEPS) if not only else len(only),
            "" if passed == len(self.results) else "; failed: " + ", ".join(r[0] for r in self.results if not r[1])))
        return passed == len(self.results) and len(self.results) == (len(only) if only else len(self.STEPS))


def walk_time_zone():
    """The guide step's programmes begin at the walk's own hour and run four and a half hours; the guide keeps
    only what ends after 05:00 today (its day 0 runs from 05:00 to 05:00), and the step records a programme still
    to come on that day. A walk begun between midnight and 05:00 would find the grid empty or nothing to come, so
    it runs itself and the program six hours later in the day (a time zone of its own; the guide's times are
    given in UTC)."""
    now = time.localtime()
    if now.tm_hour >= 5:
        return
    east = (now.tm_gmtoff or 0) + 6 * 3600
    sign = "-" if east >= 0 else "+"  # POSIX zones count west of Greenwich as positive
    east = abs(east)
    os.environ["TZ"] = "JXW{}{:02d}:{:02d}".format(sign, east // 3600, east % 3600 // 60)
    time.tzset()


def main():
    global OUT, TOOL, PROGRAM, PROGRAM_FOLDER, DEVICES
    walk_time_zone()
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--size", default="1920x1080", help="the screen, e.g. 1280x800")
    parser.add_argument("--keep-going", action="store_true", help="run every step even after a failure")
    parser.add_argument("--steps", default="", help="only these steps, comma separated")
    parser.add_argument("--no-wm", action="store_true", help="without a window manager")
    parser.add_argument("--pictures", default="", help="the folder of the pictures (default: desktop-test in the build)")
    args = parser.parse_args()
    # The program's home, the movie's path and the files dropped are given whole (the save dialog takes a
    # typed path as one relative to its own folder).
    args.build = os.path.abspath(args.build)
    OUT = os.path.abspath(args.pictures) if args.pictures else os.path.join(args.build, "desktop-test")
    TOOL = os.path.join(args.build, "bin", "jx_desktop")
    PROGRAM = os.path.join(args.build, "bin", "jxstudio")
    PROGRAM_FOLDER = os.path.join(args.build, "share", "jxstudio")
    media_dir = os.path.join(args.build, "desktop-media")
    # One run at a time in a build folder: a second would take the first one's home and pictures.
    guard = open(os.path.join(args.build, "desktop-test.lock"), "w")
    try:
        fcntl.flock(guard, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except OSError:
        print("another desktop scenario runs in {}".format(args.build))
        return 2
    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(os.path.join(OUT, "crops"))
    files = media.make(media_dir)
    DEVICES = media.make_devices(os.path.join(media_dir, "devices"))
    home = os.path.join(OUT, "home")
    os.makedirs(os.path.join(home, "run"), mode=0o700)
    # Auto-save every minute, so that the crash step need not wait ten.
    with open(os.path.join(home, "jxstudio.ini"), "w") as f:
        f.write("[Project]\r\nAutoSaveActive=1\r\nAutoSaveInterval=1\r\n")
    # The media management programs that fill the media database apart from the program have, as a person's
    # photo and music scans would, entered the scenario's clips, photo and music before the program starts.
    scan = subprocess.run([os.path.join(args.build, "bin", "jx_desktop_scan")] + [files[k] for k in sorted(files)],
                          env=dict(os.environ, JXSTUDIO_HOME=home, HOME=home, XDG_RUNTIME_DIR=os.path.join(home, "run")),
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)
    with open(os.path.join(OUT, "scan.txt"), "w") as f:
        f.write(scan.stdout)
    if scan.returncode != 0:
        print("== the media database was not filled (exit code {}): see scan.txt".format(scan.returncode), flush=True)
    # The mail client the program hands a movie sent by e-mail to: it notes the file it was given, so that
    # nothing leaves the machine.
    os.makedirs(os.path.join(home, "bin"))
    mail = os.path.join(home, "bin", "xdg-email")
    with open(mail, "w") as f:
        f.write('#!/bin/sh\nprintf "%s\\n" "$@" >> "{}"\n'.format(os.path.join(home, "mail.txt")))
    os.chmod(mail, 0o755)
    display = Display(args.size, OUT)
    program = Program(display, home, os.path.join(OUT, "sound.raw"))
    ok = False
    try:
        if not args.no_wm:
            display.start_openbox()
        print("== desktop scenario on {} ({}{}), pictures in {}".format(
            display.name, args.size, "" if args.no_wm else ", openbox", OUT), flush=True)
        scenario = Scenario(display, program, files, OUT)
        ok = scenario.run(args.keep_going, [s for s in args.steps.split(",") if s])
    finally:
        program.kill()
        display.close()
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
