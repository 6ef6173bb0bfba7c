#!/usr/bin/env python3
"""docs/webgl.md as a user follows it: its files written out, its commands run as shown in a
folder holding a model (tessarin being this build's), then the page they make loaded in headless
Chromium; the same again in another folder with its commands for big meshes. The screenshot its
first commands take and the pages' own screenshots must show the model, with no console error.

    webgl_doc_test.py DOC TESSARIN MODEL WORKDIR
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium import Browser, find_chromium, running_as_root  # noqa: E402
from pictures import decode_png  # noqa: E402

DOC, TESSARIN, MODEL, WORK = (pathlib.Path(a).resolve() for a in sys.argv[1:5])
CLEAR = (26, 26, 26)  # the page's and the program's clear colour, #1a1a1a


def block(text, name):
    """The fenced block after the marker <!-- webgl-doc: name -->."""
    match = re.search(r"<!-- webgl-doc: " + re.escape(name) + r" -->\n```\w*\n(.*?)```", text,
                      re.S)
    if not match:
        raise AssertionError(f"{DOC} has no block marked {name}")
    return match.group(1)


def shows_the_model(picture):
    """The model fills much of the view (the sphere some 40 %), its front lit bright."""
    pixels = [picture.pixel(x, y) for y in range(picture.height) for x in range(picture.width)]
    covered = sum(1 for p in pixels if p != CLEAR)
    bright = sum(1 for p in pixels if p[0] > 128)
    return covered > len(pixels) // 5 and bright > len(pixels) // 10, (covered, bright)


def follow(text, commands, folder):
    """Runs the doc's block of commands in a new folder holding the model and the doc's files."""
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    shutil.copy(MODEL, folder / "model.ase")
    for name in ("main.cpp", "model.html"):
        (folder / name).write_text(block(text, name))
    # tessarin is this build's; Chromium's profile goes into the folder, not the user's.
    environment = dict(os.environ, HOME=str(folder),
                       PATH=f"{TESSARIN.parent}{os.pathsep}{os.environ['PATH']}")
    chromium = find_chromium()
    for line in block(text, commands).splitlines():
        if line.startswith("chromium "):
            line = chromium + line[len("chromium"):]
            if running_as_root():
                line += " --no-sandbox"
        result = subprocess.run(line, shell=True, cwd=folder, env=environment,
                                capture_output=True, text=True, timeout=120)
        if result.returncode != 0:
            raise AssertionError(f"{line}\nfailed ({result.returncode}):\n"
                                 f"{result.stderr[-4000:]}")


class FollowingTheDoc(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        text = DOC.read_text()
        follow(text, "commands", WORK / "page")
        follow(text, "big-commands", WORK / "big")

    def test_the_screenshot_command_shows_the_model(self):
        shot = decode_png((WORK / "page" / "model.png").read_bytes())
        self.assertEqual((shot.width, shot.height), (512, 512))
        shown, counts = shows_the_model(shot)
        self.assertTrue(shown, counts)

    def test_the_pages_draw_the_model_without_a_console_error(self):
        with Browser.start() as browser:
            for folder in ("page", "big"):
                with self.subTest(folder=folder):
                    page = browser.open((WORK / folder / "model.html").as_uri(),
                                        ready="Module.calledRun", width=512, height=512)
                    shown, counts = shows_the_model(page.screenshot())
                    self.assertTrue(shown, counts)
                    # The program's standard error comes out as console warnings on this page.
                    self.assertEqual(page.take_problems(warnings=True), [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
