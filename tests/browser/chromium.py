"""Headless Chromium for the browser tests, driven through the DevTools protocol over a pipe.

    with Browser.start() as browser:                      # one start per test file
        page = browser.open(url, ready="window.ready === true", width=512, height=128)
        picture = page.screenshot()                       # pictures.Picture, RGB
        title = page.evaluate("document.title")
        assert page.problems() == []                      # console errors, exceptions, GL errors
        page.send("Network.enable"); page.navigate(url, ready)  # page.requests: what it loads

The browser is Debian's Chromium, found as the setting TESSARIN_CHROMIUM names or as chromium
on PATH. It runs headless with WebGL 2 on SwiftShader through ANGLE (the plain SwiftShader GL
is not one this Chromium allows: WebGL is lost), a new empty profile, nothing that reaches the network, and the protocol on
descriptors 3 (commands to it) and 4 (its answers), each message JSON ended by a NUL byte. Only
the standard library is used.

Every wait has a deadline, and a failure says what was waited for. The browser's whole process
group is killed when the Browser closes, however the test ends; the browser also quits by itself
when the pipe closes, should this process be killed first.
"""
import base64
import ctypes
import fcntl
import json
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

from pictures import PictureError, decode_png


class BrowserError(Exception):
    """The browser could not be started or driven, or a page did not get ready."""


def find_chromium(setting=None):
    """The browser to start: the given setting, TESSARIN_CHROMIUM, or chromium on PATH."""
    named = setting or os.environ.get("TESSARIN_CHROMIUM")
    if named:
        found = shutil.which(named)
        if not found:
            source = "given" if setting else "named by TESSARIN_CHROMIUM"
            raise BrowserError(f"the browser {named!r} ({source}) cannot be run")
        return found
    for name in ("chromium", "chromium-browser"):
        found = shutil.which(name)
        if found:
            return found
    raise BrowserError("no chromium on PATH: install Debian's chromium (tools/setup does) "
                       "or name the browser in TESSARIN_CHROMIUM")


def running_as_root():
    return hasattr(os, "geteuid") and os.geteuid() == 0


def browser_arguments(executable, profile, as_root):
    """The command line: headless, WebGL 2 on SwiftShader, no network, the protocol on a pipe."""
    arguments = [
        executable, "--headless",
        "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
        "--disable-background-networking", "--disable-component-update", "--disable-sync",
        "--no-first-run", "--disable-quic",
        # Screenshots are compared pixel by pixel: no scrollbar over the page, colours as drawn.
        "--hide-scrollbars", "--force-color-profile=srgb",
        f"--user-data-dir={profile}", "--remote-debugging-pipe",
    ]
    # Chromium refuses to start as root with its sandbox on; a user keeps it, the GPU
    # process's too: WebGL 2 on SwiftShader works inside it.
    if as_root:
        arguments.append("--no-sandbox")
    return arguments


def _adopt_orphans():
    """Makes this process the reaper of its orphaned descendants (Linux): the browser's helper
    processes outlive it by a moment, and an init that reaps nothing would keep them as
    zombies."""
    try:
        ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
    except (OSError, AttributeError):
        pass


def _reap_group(group, timeout=5.0):
    """Waits, for at most timeout seconds, until every killed process of the group is reaped."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            pid, _ = os.waitpid(-group, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            time.sleep(0.01)


def _high_descriptor(fd):
    """fd moved to 10 or above, so that placing the child's ends on 3 and 4 overwrites neither."""
    moved = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10)
    os.close(fd)
    return moved


class Browser:
    """One headless Chromium; close() (or leaving the with block) kills it and its profile."""

    COMMAND_TIMEOUT = 30.0

    @classmethod
    def start(cls, executable=None, timeout=30.0):
        return cls(find_chromium(executable), timeout)

    def __init__(self, executable, timeout):
        self._buffer = b""
        self._next_id = 0
        self._pages = {}
        self._process = None
        self._responsive = False  # answers in time: worth asking to quit before it is killed
        # The new empty profile, and the browser's standard error beside it.
        self._folder = tempfile.mkdtemp(prefix="tessarin-chromium-")
        self._log_path = os.path.join(self._folder, "browser.log")
        commands_read, self._commands = map(_high_descriptor, os.pipe())
        self._answers, answers_write = map(_high_descriptor, os.pipe())
        profile = os.path.join(self._folder, "profile")
        _adopt_orphans()

        def place_pipe():
            # dup2 leaves the new descriptors open across exec; the originals, like every
            # descriptor Python opens, close there (hence close_fds=False is safe).
            os.dup2(commands_read, 3)
            os.dup2(answers_write, 4)

        try:
            with open(self._log_path, "wb") as log:
                self._process = subprocess.Popen(
                    browser_arguments(executable, profile, running_as_root()),
                    stdin=subprocess.DEVNULL, stdout=log, stderr=log, close_fds=False,
                    preexec_fn=place_pipe, start_new_session=True)
        except OSError as error:
            self.close()
            raise BrowserError(f"cannot start {executable}: {error}") from error
        finally:
            os.close(commands_read)
            os.close(answers_write)
        try:
            self.version = self.send("Browser.getVersion", timeout=timeout)["product"]
            self._responsive = True
        except BrowserError:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    @property
    def pid(self):
        return self._process.pid if self._process else None

    @property
    def folder(self):
        """The browser's own temporary folder: its profile and its standard error."""
        return self._folder

    def log_tail(self, lines=15):
        """The browser's last lines on standard error, less its complaints that this machine
        has no D-Bus, which it makes at every start."""
        try:
            with open(self._log_path, errors="replace") as log:
                kept = [line for line in log if "dbus" not in line]
        except OSError:
            return ""
        return "".join(kept[-lines:])

    def close(self):
        """Asks the browser to quit, then kills what is left of its process group."""
        if self._process is not None:
            if self._responsive and self._process.poll() is None:
                try:
                    self.send("Browser.close", timeout=5)
                except BrowserError:
                    pass
                try:
                    self._process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    pass
            try:
                os.killpg(self._process.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
            self._process.wait()
            _reap_group(self._process.pid)
            self._process = None
        for fd in ("_commands", "_answers"):
            if getattr(self, fd, None) is not None:
                os.close(getattr(self, fd))
                setattr(self, fd, None)
        shutil.rmtree(self._folder, ignore_errors=True)

    def _failure(self, what, ended=False):
        """The error of what, with the browser's state and last lines; ended: its end of the
        pipe is closed, so it is exiting, and its status is waited for a moment."""
        status = None
        if self._process is not None:
            try:
                status = self._process.wait(timeout=2) if ended else self._process.poll()
            except subprocess.TimeoutExpired:
                pass
        state = "is still running" if status is None else f"exited with status {status}"
        return BrowserError(f"{what}: the browser {state}; its last lines:\n{self.log_tail()}")

    def send(self, method, params=None, session=None, timeout=None):
        """The result of one protocol command; events that arrive meanwhile go to their pages."""
        if self._process is None:
            raise BrowserError(f"{method}: the browser is closed")
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        try:
            os.write(self._commands, json.dumps(message).encode() + b"\0")
        except OSError as error:
            raise self._failure(f"{method} cannot be sent ({error})", True) from error
        deadline = time.monotonic() + (timeout or self.COMMAND_TIMEOUT)
        while True:
            answer = self._receive(deadline, method)
            if answer.get("id") == self._next_id:
                if "error" in answer:
                    raise BrowserError(f"{method}: {answer['error'].get('message')}")
                return answer.get("result", {})
            self._dispatch(answer)
            page = self._pages.get(session)
            if page is not None and page.crashed:
                # A crashed page answers nothing more.
                raise BrowserError(f"{method}: the page crashed")

    def _receive(self, deadline, method):
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                self._responsive = False
                raise self._failure(f"no answer to {method} in time")
            ready, _, _ = select.select([self._answers], [], [], left)
            if ready:
                chunk = os.read(self._answers, 1 << 20)
                if not chunk:
                    raise self._failure(f"the pipe closed while waiting for {method}", True)
                self._buffer += chunk
        message, _, self._buffer = self._buffer.partition(b"\0")
        return json.loads(message)

    def _dispatch(self, event):
        page = self._pages.get(event.get("sessionId"))
        if page is not None:
            page._event(event.get("method"), event.get("params", {}))

    def poll_events(self, seconds):
        """Takes in the events that arrive within the next seconds."""
        deadline = time.monotonic() + seconds
        while True:
            while b"\0" in self._buffer:
                message, _, self._buffer = self._buffer.partition(b"\0")
                self._dispatch(json.loads(message))
            left = deadline - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([self._answers], [], [], left)
            if ready:
                chunk = os.read(self._answers, 1 << 20)
                if not chunk:
                    raise self._failure("the pipe closed", True)
                self._buffer += chunk

    def open(self, url, ready="document.readyState === 'complete'", width=800, height=600,
             timeout=30.0):
        """A new tab of width x height CSS pixels (one device pixel each) showing url, once the
        JS condition ready holds."""
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})
        page = Page(self, target, session["sessionId"])
        self._pages[page.session] = page
        for domain in ("Runtime", "Log", "Page", "Inspector"):
            page.send(f"{domain}.enable")
        page.resize(width, height)
        page.navigate(url, ready, timeout)
        return page


class Page:
    """One tab, with every console message, exception and crash it reported."""

    POLL_INTERVAL = 0.02

    def __init__(self, browser, target, session):
        self.browser, self.target, self.session = browser, target, session
        self.messages = []  # (level, text) of console calls and log entries, in order
        self.exceptions = []  # the text of each uncaught exception
        self.crashed = False
        self.requests = []  # the URL of every request, once send("Network.enable") asks for them

    def send(self, method, params=None, timeout=None):
        if self.crashed:
            raise BrowserError(f"{method}: the page crashed")
        return self.browser.send(method, params, self.session, timeout)

    def _event(self, method, params):
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.messages.append((params["type"], text))
        elif method == "Log.entryAdded":
            entry = params["entry"]
            self.messages.append((entry["level"], entry["text"]))
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            described = details.get("exception", {}).get("description")
            self.exceptions.append(described or details.get("text", "an exception"))
        elif method == "Network.requestWillBeSent":
            self.requests.append(params["request"]["url"])
        elif method == "Inspector.targetCrashed":
            self.crashed = True

    def problems(self, warnings=False):
        """What fails a test: console errors (console.error and the browser's own), uncaught
        exceptions, a crash, and the GL errors WebGL reports, which it logs as warnings; with
        warnings, every console warning too (where a program's standard error goes)."""
        found = [f"console {level}: {text}" for level, text in self.messages
                 if level in ("error", "assert")
                 or (level == "warning" and (warnings or text.startswith("WebGL")))]
        found += [f"exception: {text}" for text in self.exceptions]
        if self.crashed:
            found.append("the page crashed")
        return found

    def take_problems(self, warnings=False):
        """problems(), forgotten once told, so that each check sees only its own."""
        self.browser.poll_events(0)
        found = self.problems(warnings)
        self.messages, self.exceptions = [], []
        return found

    def resize(self, width, height):
        self.width, self.height = width, height
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})

    def navigate(self, url, ready, timeout=30.0):
        answer = self.send("Page.navigate", {"url": url})
        if answer.get("errorText"):
            raise BrowserError(f"{url} cannot be loaded: {answer['errorText']}")
        self.wait_for(ready, timeout, f"{url} to be ready")

    def evaluate(self, expression, timeout=None):
        """The JSON value of a JS expression (awaited when it is a promise)."""
        answer = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout)
        if "exceptionDetails" in answer:
            details = answer["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise BrowserError(f"{expression} threw: {text}")
        return answer["result"].get("value")

    def wait_for(self, condition, timeout=30.0, what=None):
        """Waits until the JS condition is true; fails at once on a problem the page reports.
        A condition that throws (naming what the page has not made yet) counts as false."""
        deadline = time.monotonic() + timeout
        test = f"(() => {{ try {{ return !!({condition}); }} catch (e) {{ return false; }} }})()"
        while True:
            satisfied = self.evaluate(test) is True
            if self.problems():
                raise BrowserError(f"waiting for {what or condition}: {self.problems()}")
            if satisfied:
                return
            if time.monotonic() > deadline:
                raise BrowserError(f"waiting for {what or condition}: not true after {timeout} s;"
                                   f" the page reported {self.problems() or 'nothing wrong'}")
            self.browser.poll_events(self.POLL_INTERVAL)

    def screenshot(self):
        """The viewport as the browser composited it."""
        answer = self.send("Page.captureScreenshot", {"format": "png", "fromSurface": True})
        try:
            picture = decode_png(base64.b64decode(answer["data"]))
        except PictureError as error:
            raise BrowserError(f"the screenshot: {error}") from error
        if (picture.width, picture.height) != (self.width, self.height):
            raise BrowserError(f"the screenshot is {picture.width} x {picture.height}, "
                               f"not the viewport's {self.width} x {self.height}")
        return picture

    def set_fragment(self, fragment, ready=None, timeout=30.0):
        """Sets the URL fragment (without '#') as a link would, then waits for ready."""
        self.evaluate(f"location.hash = {json.dumps(fragment)}")
        if ready:
            self.wait_for(ready, timeout)

    def mouse(self, kind, x, y, button="none", buttons=0, modifiers=0, delta=(0, 0)):
        """One mouse event as a user's: kind mousePressed, mouseReleased, mouseMoved or
        mouseWheel; modifiers 8 is shift; buttons the pressed ones (1 left, 2 right)."""
        self.send("Input.dispatchMouseEvent",
                  {"type": kind, "x": x, "y": y, "button": button, "buttons": buttons,
                   "clickCount": 1 if kind in ("mousePressed", "mouseReleased") else 0,
                   "modifiers": modifiers, "deltaX": delta[0], "deltaY": delta[1]})

    def drag(self, start, end, button="left", modifiers=0, steps=5):
        pressed = {"left": 1, "right": 2, "middle": 4}[button]
        self.mouse("mouseMoved", *start, modifiers=modifiers)
        self.mouse("mousePressed", *start, button=button, buttons=pressed, modifiers=modifiers)
        for step in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * step / steps
            y = start[1] + (end[1] - start[1]) * step / steps
            self.mouse("mouseMoved", x, y, button=button, buttons=pressed, modifiers=modifiers)
        self.mouse("mouseReleased", *end, button=button, modifiers=modifiers)

    def wheel(self, x, y, delta_y, delta_x=0):
        self.mouse("mouseWheel", x, y, delta=(delta_x, delta_y))
