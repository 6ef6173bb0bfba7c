#!/usr/bin/env python3
"""The browser harness (chromium.py) against small pages of its own: what a page reports is
caught (console errors, exceptions, WebGL's GL errors, a crash), waits end with a clear error,
screenshots hold the pixels the page shows at the viewport's size, events and fragments arrive
as a user's would, the requests a page makes are recorded, WebGL 2 is there, and no process of
the browser outlives it.
"""
import os
import pathlib
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium import Browser, BrowserError, browser_arguments, find_chromium  # noqa: E402

PAGES = {
    # Left half red, right half blue, no margin: screenshots are compared pixel by pixel.
    "halves.html": """<!doctype html><style>html, body { margin: 0 }
        div { position: absolute; top: 0; height: 100%; width: 50% }</style>
        <div style="left: 0; background: #ff0000"></div>
        <div style="left: 50%; background: #0000ff"></div>""",
    "console_error.html": """<!doctype html><script>
        console.log("fine"); console.error("the model is missing"); window.ready = true;
        </script>""",
    "throws.html": """<!doctype html><script>
        window.ready = true; null.property;</script>""",
    "late.html": """<!doctype html><script>
        setTimeout(function () { window.ready = true; }, 300);</script>""",
    # WebGL reports a draw without a program as a GL error, on the console as a warning.
    "webgl2.html": """<!doctype html><canvas id="c"></canvas><script>
        var gl = document.getElementById("c").getContext("webgl2");
        var info = gl && gl.getExtension("WEBGL_debug_renderer_info");
        window.renderer = !gl ? "no WebGL 2" : gl.getParameter(gl.VERSION) + " on " +
            gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
        function drawWithoutProgram() { gl.drawArrays(gl.TRIANGLES, 0, 3); }
        </script>""",
    # Loads a style and a script of its own.
    "loads.html": """<!doctype html><link rel="stylesheet" href="loads.css">
        <script src="loads.js"></script>""",
    "loads.css": "body { margin: 0 }",
    "loads.js": "window.loaded = true;",
    # Records the events a user's mouse and the URL fragment make.
    "events.html": """<!doctype html><style>html, body { margin: 0; height: 100% }</style>
        <script>
        window.seen = [];
        function note(e) {
            window.seen.push(
                [e.type, e.clientX, e.clientY, e.button, e.buttons, e.shiftKey, e.deltaY || 0]);
        }
        for (const kind of ["mousedown", "mousemove", "mouseup", "wheel", "contextmenu"]) {
            document.addEventListener(kind, note, {passive: false});
        }
        document.addEventListener("contextmenu", function (e) { e.preventDefault(); });
        window.addEventListener("hashchange", function () { document.title = location.hash; });
        </script>""",
}


def group_alive(pid):
    try:
        os.killpg(pid, 0)
    except ProcessLookupError:
        return False
    return True


class Harness(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="tessarin-harness-")
        for name, text in PAGES.items():
            (pathlib.Path(cls.folder.name) / name).write_text(text)
        cls.browser = Browser.start()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.folder.cleanup()

    def url(self, name):
        return (pathlib.Path(self.folder.name) / name).as_uri()

    def open(self, name, **arguments):
        return self.browser.open(self.url(name), **arguments)

    def test_screenshot_holds_the_page_at_the_viewport_size(self):
        page = self.open("halves.html", width=64, height=24)
        shot = page.screenshot()
        self.assertEqual((shot.width, shot.height), (64, 24))
        self.assertEqual({shot.pixel(x, y) for x in range(32) for y in range(24)}, {(255, 0, 0)})
        self.assertEqual({shot.pixel(x, y) for x in range(32, 64) for y in range(24)},
                         {(0, 0, 255)})
        page.resize(40, 10)
        self.assertEqual((page.screenshot().width, page.screenshot().height), (40, 10))
        self.assertEqual(page.take_problems(), [])

    def test_console_errors_and_exceptions_are_problems(self):
        with self.assertRaises(BrowserError) as caught:
            self.open("console_error.html", ready="window.ready")
        self.assertIn("console error: the model is missing", str(caught.exception))
        with self.assertRaises(BrowserError) as caught:
            self.open("throws.html", ready="window.ready")
        self.assertIn("TypeError", str(caught.exception))
        page = self.open("halves.html")
        page.evaluate("console.error('late', 2)")
        self.assertEqual(page.take_problems(), ["console error: late 2"])
        self.assertEqual(page.take_problems(), [])
        page.evaluate("console.warn('standard error')")
        self.assertEqual(page.problems(), [])
        self.assertEqual(page.take_problems(warnings=True), ["console warning: standard error"])

    def test_webgl2_is_there_and_its_gl_errors_are_problems(self):
        page = self.open("webgl2.html", ready="window.renderer")
        renderer = page.evaluate("window.renderer")
        self.assertTrue(renderer.startswith("WebGL 2.0"), renderer)
        self.assertIn("SwiftShader", renderer)
        self.assertEqual(page.take_problems(), [])
        page.evaluate("drawWithoutProgram()")
        problems = page.take_problems()
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("INVALID_OPERATION", problems[0])

    def test_waits_end_in_time_with_what_was_waited_for(self):
        page = self.open("late.html", ready="window.ready === true")
        self.assertTrue(page.evaluate("window.ready"))
        started = time.monotonic()
        with self.assertRaises(BrowserError) as caught:
            page.wait_for("window.never", timeout=0.5, what="the never condition")
        self.assertLess(time.monotonic() - started, 5)
        self.assertIn("the never condition", str(caught.exception))
        self.assertIn("not true after 0.5 s", str(caught.exception))

    def test_a_missing_page_is_named(self):
        with self.assertRaises(BrowserError) as caught:
            self.open("missing.html")
        self.assertIn("missing.html cannot be loaded: net::ERR_FILE_NOT_FOUND",
                      str(caught.exception))

    def test_evaluate_returns_values_and_reports_what_threw(self):
        page = self.open("halves.html")
        self.assertEqual(page.evaluate("[1 + 1, 'two', {three: 3}]"), [2, "two", {"three": 3}])
        self.assertEqual(page.evaluate("new Promise(r => setTimeout(() => r(7), 10))"), 7)
        with self.assertRaises(BrowserError) as caught:
            page.evaluate("undefinedName.field")
        self.assertIn("ReferenceError", str(caught.exception))

    def test_mouse_wheel_and_fragment_arrive_as_a_users(self):
        page = self.open("events.html", width=200, height=100)
        page.drag((10, 20), (60, 40), button="right", modifiers=8, steps=2)
        page.wheel(50, 50, delta_y=120)
        page.set_fragment("yaw=30&pitch=20", ready="document.title === '#yaw=30&pitch=20'")
        # A wheel event may reach the page after the command that sent it has returned.
        page.wait_for("window.seen.some(e => e[0] === 'wheel')", timeout=10)
        seen = page.evaluate("window.seen")
        # The right button's press also opens the context menu, which the page refuses.
        self.assertEqual([e for e in seen if e[0] != "contextmenu"], [
            ["mousemove", 10, 20, 0, 0, True, 0],
            ["mousedown", 10, 20, 2, 2, True, 0],
            ["mousemove", 35, 30, 0, 2, True, 0],
            ["mousemove", 60, 40, 0, 2, True, 0],
            ["mouseup", 60, 40, 2, 0, True, 0],
            ["wheel", 50, 50, 0, 0, False, 120],
        ])
        self.assertEqual(page.take_problems(), [])

    def test_requests_are_recorded_once_asked_for(self):
        page = self.open("halves.html")
        self.assertEqual(page.requests, [])
        page.send("Network.enable")
        page.navigate(self.url("loads.html"), "window.loaded === true")
        self.assertEqual([url.rsplit("/", 1)[-1] for url in page.requests],
                         ["loads.html", "loads.css", "loads.js"])
        self.assertEqual(page.take_problems(), [])

    def test_a_crash_ends_the_wait_at_once(self):
        page = self.open("halves.html")
        with self.assertRaises(BrowserError):
            page.send("Page.crash", timeout=10)
        with self.assertRaises(BrowserError) as caught:
            page.wait_for("true", timeout=10)
        self.assertIn("the page crashed", str(caught.exception))

    def test_no_process_outlives_the_browser(self):
        browser = Browser.start()
        pid = browser.pid
        folder = browser.folder
        # A WebGL page, so that the GPU process runs too.
        browser.open(self.url("webgl2.html"), ready="window.renderer")
        self.assertTrue(group_alive(pid))
        browser.close()
        self.assertFalse(group_alive(pid))
        self.assertFalse(os.path.exists(folder))
        with self.assertRaises(BrowserError):
            browser.open(self.url("halves.html"))


class CommandLine(unittest.TestCase):
    def test_sandbox_is_left_on_for_users(self):
        user = browser_arguments("chromium", "/tmp/profile", as_root=False)
        root = browser_arguments("chromium", "/tmp/profile", as_root=True)
        self.assertNotIn("--no-sandbox", user)
        self.assertEqual(root, user + ["--no-sandbox"])
        for flag in ("--headless", "--use-angle=swiftshader", "--remote-debugging-pipe",
                     "--user-data-dir=/tmp/profile", "--disable-background-networking"):
            self.assertIn(flag, user)

    def test_a_browser_that_fails_is_told_and_killed(self):
        with tempfile.TemporaryDirectory() as folder:
            # One that exits at once, and one that starts but never answers.
            exits = pathlib.Path(folder) / "exits"
            exits.write_text("#!/bin/sh\necho 'no display here' >&2\nexit 3\n")
            silent = pathlib.Path(folder) / "silent"
            silent.write_text("#!/bin/sh\necho $$ >\"$0.pid\"\nexec sleep 60\n")
            for script in (exits, silent):
                script.chmod(0o755)
            with self.assertRaises(BrowserError) as caught:
                Browser.start(str(exits), timeout=10)
            self.assertIn("exited with status 3", str(caught.exception))
            self.assertIn("no display here", str(caught.exception))
            started = time.monotonic()
            with self.assertRaises(BrowserError) as caught:
                Browser.start(str(silent), timeout=0.5)
            self.assertLess(time.monotonic() - started, 10)
            self.assertIn("no answer to Browser.getVersion in time", str(caught.exception))
            self.assertFalse(group_alive(int((pathlib.Path(folder) / "silent.pid").read_text())))

    def test_a_missing_browser_is_named(self):
        with self.assertRaises(BrowserError) as caught:
            find_chromium("/nonexistent/chromium")
        self.assertIn("/nonexistent/chromium", str(caught.exception))


if __name__ == "__main__":
    unittest.main()
