#!/usr/bin/env python3
"""The viewer pages of --html in headless Chromium, made by the real tessarin beside the PNG
preview of the same selection in the same run, and loaded from file://.

Each page draws with no console error or warning; its text gives the counts and its title the
file; two views given in the fragment (the preview's front and three-quarter views, at the zoom
and centre that frame the model as the preview does) draw the preview's pictures: the same
pixels covered but where two rasterizers place an edge a pixel apart, in the same colours but
for a few levels of rounding. The controls are driven as a user's mouse drives them: a drag
turns the model, shift or the right button moves it, the wheel zooms, the reset comes back, the
toggles hide an object and show the wireframe and the normals. The page's embedded data is also
read here, independently of its viewer, and holds the triangles of the data unit the same run
writes. The animated biped's page draws another pose at each time the fragment names, its
slider draws the pose of the time it is set to, and play runs the time on.

    page_test.py TESSARIN EXAMPLES BIPED
"""
import base64
import json
import math
import os
import pathlib
import re
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium import Browser  # noqa: E402
from pictures import Picture, decode_png, unmatched  # noqa: E402

TESSARIN, EXAMPLES, BIPED = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])

SIZE = 160  # the side of each view, the preview's and the page's canvas
PANEL = 256  # the width of the page's panel in CSS pixels (16rem)
BACKGROUND = (34, 38, 46)
TINT = (224, 48, 72)
# The preview draws a face without a colour of its own in this surface colour, where the code
# (and so the page) draws white; the page's pixels are the preview's scaled by 255 over it.
PREVIEW_SURFACE = (228, 222, 206)
# Levels two renderers' shading may differ by, with the rounding of that scaling.
SHADING_TOLERANCE = 3
# Pixels of a shaded picture allowed further off than that: slivers at the silhouette where
# SwiftShader and the preview's rasterizer pick another triangle (measured at most 5 in some
# 8000 covered); a missing or misplaced triangle, a wrong normal or colour changes far more.


def allowed_outliers(covered_pixels):
    return covered_pixels // 1000 + 4
READY = "window.tessarinViewer && (tessarinViewer.frames > 0 || tessarinViewer.problem)"


def tessarin(arguments, folder):
    done = subprocess.run([TESSARIN, *arguments], cwd=folder, capture_output=True, timeout=60)
    if done.returncode != 0:
        raise AssertionError(f"tessarin {' '.join(arguments)}: {done.stderr.decode()}")
    return done


def with_inward_normals(text):
    """The model with every face and vertex normal reversed."""
    def negated(match):
        numbers = " ".join(str(-float(n)) for n in match.group(3).split())
        return f"{match.group(1)}{match.group(2)}\t{numbers}"
    return re.sub(r"(\*MESH_(?:FACE|VERTEX)NORMAL)(\s+\d+)\s+([-\d.eE+]+\s+[-\d.eE+]+\s+"
                  r"[-\d.eE+]+)", negated, text)


# --- the page's data, read as its description says ----------------------------------------

def page_data(text):
    """The page's description and its binary data."""
    description = json.loads(re.search(
        r'<script type="application/json" id="tessarin-scene">(.*?)</script>', text, re.S)[1])
    pieces = re.findall(r'<script type="application/octet-stream" class="tessarin-data">'
                        r'([A-Za-z0-9+/=]*)</script>', text)
    data = b"".join(base64.b64decode(piece) for piece in pieces)
    assert len(data) == description["bytes"], (len(data), description["bytes"])
    assert all(len(base64.b64decode(p)) == description["pieceBytes"] for p in pieces[:-1])
    return description, data


def triples(data, offset, count):
    values = struct.unpack_from(f"<{3 * count}f", data, offset)
    return [values[i:i + 3] for i in range(0, len(values), 3)]


def page_triangles(description, data):
    """Every triangle of every object as (positions, normals) in the model's own coordinates."""
    centre, scale = description["centre"], description["scale"]
    found = []
    for entry in description["objects"]:
        count = entry["vertexCount"]
        positions = [tuple(q[i] / scale + centre[i] for i in range(3))
                     for q in triples(data, entry["positions"], count)]
        normals = (triples(data, entry["normals"], count) if entry["normals"] is not None
                   else [(0.0, 0.0, 1.0)] * count)
        size = entry["indexSize"]
        indices = struct.unpack_from(f"<{entry['indexCount']}{'H' if size == 2 else 'I'}", data,
                                     entry["indices"])
        for t in range(0, len(indices), 3):
            corners = indices[t:t + 3]
            found.append((tuple(positions[i] for i in corners),
                          tuple(normals[i] for i in corners)))
    return found


def orientation(yaw, pitch):
    """The preview's camera: right, up and towards the eye, for yaw and pitch in degrees."""
    y, p = math.radians(yaw), math.radians(pitch)
    toward = (math.sin(y) * math.cos(p), math.sin(p), math.cos(y) * math.cos(p))
    right = (math.cos(y), 0.0, -math.sin(y))
    up = (toward[1] * right[2] - toward[2] * right[1], toward[2] * right[0] - toward[0] * right[2],
          toward[0] * right[1] - toward[1] * right[0])
    return right, up


def preview_fragment(description, data, yaw, pitch, size):
    """The fragment of the view that frames the page's vertices as the preview frames them in a
    size x size view: the box of the turned vertices centred, its wider side filling the view
    less 5 % on each side. The page's zoom 1 fits the sphere of radius 1 in 45 % of the side."""
    right, up = orientation(yaw, pitch)
    xs, ys = [], []
    for entry in description["objects"]:
        for q in triples(data, entry["positions"], entry["vertexCount"]):
            xs.append(sum(r * c for r, c in zip(right, q)))
            ys.append(sum(u * c for u, c in zip(up, q)))
    extent_x, extent_y = max(xs) - min(xs), max(ys) - min(ys)
    usable = 0.9 * size
    scale = min(usable / e for e in (extent_x, extent_y) if e > 0)
    return (f"yaw={yaw}&pitch={pitch}&zoom={scale / (0.45 * size)!r}"
            f"&panx={(max(xs) + min(xs)) / 2!r}&pany={(max(ys) + min(ys)) / 2!r}")


# --- pictures -------------------------------------------------------------------------------

def covered(picture):
    """A grey picture: 255 where something is drawn, 0 on the background."""
    data = bytes(0 if picture.pixel(x, y) == BACKGROUND else 255
                 for y in range(picture.height) for x in range(picture.width))
    return Picture(picture.width, picture.height, 1, data)


def as_the_page_colours(preview):
    """The preview's picture of a model without colours as the page draws it: its faces in
    white instead of the preview's surface colour (the tinted ones as they are)."""
    data = bytearray()
    for y in range(preview.height):
        for x in range(preview.width):
            pixel = preview.pixel(x, y)
            if pixel != BACKGROUND and pixel[1] > pixel[0] / 2:  # not the red tint
                pixel = tuple(min(255, round(c * 255 / s)) for c, s in zip(pixel, PREVIEW_SURFACE))
            data += bytes(pixel)
    return Picture(preview.width, preview.height, 3, bytes(data))


def count_where(picture, condition):
    return sum(1 for y in range(picture.height) for x in range(picture.width)
               if condition(picture.pixel(x, y)))


def centroid(picture):
    points = [(x, y) for y in range(picture.height) for x in range(picture.width)
              if picture.pixel(x, y) != BACKGROUND]
    return (sum(p[0] for p in points) / len(points), sum(p[1] for p in points) / len(points))


def pyramid_red(pixel):
    """The Red Pyramid's diffuse colour (0.9, 0.1, 0.1) lit by the current normal (0, 0, 1):
    0.3 + 0.7 * 0.505 of it, which no blend of the painted triangle's corners makes."""
    return all(abs(c - e) <= 1 for c, e in zip(pixel, (150, 17, 17)))


class Viewer:
    """One page in a tab of SIZE x SIZE canvas pixels beside its panel."""

    def __init__(self, browser, path, fragment=""):
        self.page = browser.open(path.resolve().as_uri() + fragment, ready=READY,
                                 width=PANEL + SIZE, height=SIZE)
        self.problem = self.page.evaluate("tessarinViewer.problem")

    def evaluate(self, expression):
        return self.page.evaluate(expression)

    def frames(self):
        return self.evaluate("tessarinViewer.frames")

    def drawn(self, since):
        """Waits until a frame after the since-th one has been drawn and composited."""
        self.page.wait_for(f"tessarinViewer.frames > {since}", timeout=30)
        self.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))")

    def show(self, fragment):
        since = self.frames()
        self.page.set_fragment(fragment)
        self.drawn(since)

    def canvas(self):
        """The screenshot's part that the canvas covers."""
        box = self.evaluate("(() => { const r = document.getElementById('view')"
                            ".getBoundingClientRect(); return [r.left, r.top, r.width, "
                            "r.height]; })()")
        assert box == [PANEL, 0, SIZE, SIZE], box
        return self.page.screenshot().crop(PANEL, 0, SIZE, SIZE)

    def click(self, selector):
        since = self.frames()
        self.evaluate(f"document.querySelector({json.dumps(selector)}).click()")
        self.drawn(since)

    def gesture(self, act):
        since = self.frames()
        act(self.page)
        self.drawn(since)

    def problems(self):
        return self.page.take_problems(warnings=True)


class PagesDrawThePreview(unittest.TestCase):
    """Pages of several selections against the preview made of the same selection."""

    # (name, model, options): the page and the preview of the same command line.
    CASES = [
        ("cube", "cube.ase", []),
        ("torus", "torus_crlf.ase", []),
        ("torus shared normals", "torus_crlf.ase", ["-k", "3"]),
        ("flat first face", "flat_first_face.ase", ["-k", "1"]),
        ("inward normals", "inward.ase", []),
        ("two objects", "two_objects.ase", ["--all", "--no-materials"]),
        ("scene", "scene.ase", ["--all"]),
    ]
    # Selections in colours of their own, which the preview does not draw: held to its coverage.
    COLOURED = {"scene"}

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="tessarin-page-")
        folder = pathlib.Path(cls.folder.name)
        for model in ("cube.ase", "torus_crlf.ase", "flat_first_face.ase", "two_objects.ase",
                      "scene.ase"):
            (folder / model).write_bytes((EXAMPLES / model).read_bytes())
        (folder / "inward.ase").write_text(with_inward_normals((EXAMPLES / "sphere.ase")
                                                               .read_text()))
        cls.made = {}
        for index, (name, model, options) in enumerate(cls.CASES):
            page, picture = folder / f"{index}.html", folder / f"{index}.png"
            tessarin([*options, "--html", page.name, "--preview", picture.name,
                      "--preview-size", str(SIZE), model], folder)
            cls.made[name] = (page, decode_png(picture.read_bytes()))
        cls.browser = Browser.start()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.folder.cleanup()

    def test_each_view_in_the_fragment_draws_the_preview(self):
        for name, (path, preview) in self.made.items():
            description, data = page_data(path.read_text())
            viewer = Viewer(self.browser, path)
            self.assertIsNone(viewer.problem)
            for view, (yaw, pitch) in enumerate(((0, 0), (45, 30))):
                with self.subTest(page=name, yaw=yaw, pitch=pitch):
                    viewer.show(preview_fragment(description, data, yaw, pitch, SIZE))
                    drawn = viewer.canvas()
                    self.assertEqual(viewer.problems(), [])
                    expected = preview.crop(view * SIZE, 0, SIZE, SIZE)
                    self.assertGreater(count_where(expected, lambda p: p != BACKGROUND), 100)
                    # Coverage both ways: the same pixels but for edges a pixel aside.
                    self.assertEqual(unmatched(covered(drawn), covered(expected), 0), [])
                    self.assertEqual(unmatched(covered(expected), covered(drawn), 0), [])
                    if name not in self.COLOURED:
                        wanted = as_the_page_colours(expected)
                        off = unmatched(drawn, wanted, SHADING_TOLERANCE)
                        self.assertLessEqual(
                            len(off), allowed_outliers(count_where(expected, lambda p: p != BACKGROUND)),
                            [(x, y, drawn.pixel(x, y), wanted.pixel(x, y)) for x, y in off[:10]])

    def test_inward_normals_are_tinted_and_outward_ones_not(self):
        for name, tinted in (("inward normals", True), ("torus", False)):
            with self.subTest(page=name):
                viewer = Viewer(self.browser, self.made[name][0])
                drawn = viewer.canvas()
                drawn_pixels = count_where(drawn, lambda p: p != BACKGROUND)
                red = count_where(drawn, lambda p: p != BACKGROUND and p[1] < p[0] / 2)
                self.assertGreater(drawn_pixels, 1000)
                # Outward normals: at most a sliver of a back face seen at the silhouette.
                if tinted:
                    self.assertEqual(red, drawn_pixels)
                else:
                    self.assertLessEqual(red, allowed_outliers(drawn_pixels))
                self.assertEqual(viewer.problems(), [])


class PageText(unittest.TestCase):
    """What the page says in words: the counts, the title, the objects."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="tessarin-page-")
        cls.browser = Browser.start()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.folder.cleanup()

    def page_of(self, name, text, options):
        folder = pathlib.Path(self.folder.name)
        (folder / name).write_bytes(text)
        tessarin([*options, "--html", name + ".html", name], folder)
        return folder / (name + ".html")

    def test_counts_title_and_objects_are_in_the_page(self):
        folder = pathlib.Path(self.folder.name)
        scene = (EXAMPLES / "two_objects.ase").read_bytes()
        path = self.page_of("two.ase", scene, ["--all"])
        listed = subprocess.run([TESSARIN, "--list", "two.ase"], cwd=folder,
                                capture_output=True, text=True, check=True).stdout
        faces = sum(int(n) for n in re.findall(r"\): (\d+) faces", listed))
        vertices = sum(int(n) for n in re.findall(r"faces, (\d+) vertices", listed))
        viewer = Viewer(self.browser, path)
        counts = viewer.evaluate("document.getElementById('counts').textContent")
        self.assertEqual(counts, f"2 objects, {vertices} vertices, {faces} triangles")
        self.assertEqual(viewer.evaluate("document.title"), "two.ase \u2013 Tessarin viewer")
        names = viewer.evaluate("Array.from(document.querySelectorAll('#objects .name'))"
                                ".map(e => e.textContent)")
        self.assertEqual(names, re.findall(r"#\d+ '([^']*)'", listed))
        self.assertEqual(viewer.problems(), [])

    def test_names_are_shown_as_the_file_gives_them(self):
        scene = (EXAMPLES / "scene.ase").read_bytes().replace(
            b'"Red Pyramid"', '"<b>P&amp;</b> \u65e5\u672c"'.encode())
        viewer = Viewer(self.browser, self.page_of("names.ase", scene, ["--all"]))
        names = viewer.evaluate("Array.from(document.querySelectorAll('#objects .name'))"
                                ".map(e => e.textContent)")
        self.assertEqual(names[0], "<b>P&amp;</b> \u65e5\u672c")
        self.assertEqual(viewer.evaluate("document.querySelectorAll('#objects b').length"), 0)
        self.assertEqual(viewer.problems(), [])

    def test_the_page_loads_nothing_beside_itself(self):
        path = self.page_of("alone.ase", (EXAMPLES / "scene.ase").read_bytes(), ["--all"])
        page = self.browser.open("about:blank", width=PANEL + SIZE, height=SIZE)
        page.send("Network.enable")
        page.navigate(path.as_uri(), READY)
        self.assertEqual(page.evaluate("tessarinViewer.problem"), None)
        self.assertEqual(page.requests, [path.as_uri()])
        self.assertEqual(page.take_problems(warnings=True), [])

    def test_a_page_without_triangles_draws_the_background(self):
        viewer = Viewer(self.browser, self.page_of("empty.ase", b"*3DSMAX_ASCIIEXPORT 200\n",
                                                   ["--allow-empty"]))
        self.assertIsNone(viewer.problem)
        self.assertEqual(viewer.evaluate("document.getElementById('counts').textContent"),
                         "1 object, 0 vertices, 0 triangles")
        drawn = viewer.canvas()
        self.assertEqual(count_where(drawn, lambda p: p != BACKGROUND), 0)
        self.assertEqual(viewer.problems(), [])

    def test_a_model_of_extreme_coordinates_draws(self):
        text = (EXAMPLES / "unusual_values.ase").read_bytes()
        viewer = Viewer(self.browser, self.page_of("unusual.ase", text, ["--all"]))
        self.assertIsNone(viewer.problem)
        viewer.canvas()
        self.assertEqual(viewer.problems(), [])


class Controls(unittest.TestCase):
    """The scene's page, driven by the mouse, the toggles and the fragment."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="tessarin-page-")
        folder = pathlib.Path(cls.folder.name)
        (folder / "scene.ase").write_bytes((EXAMPLES / "scene.ase").read_bytes())
        # The scene has no normals; kept so (file), every corner has OpenGL's current normal and
        # each object one known colour. The page of the default, built normals, beside it.
        tessarin(["--all", "--normals", "file", "--html", "scene.html", "scene.ase"], folder)
        tessarin(["--all", "--html", "built.html", "scene.ase"], folder)
        cls.path = folder / "scene.html"
        cls.built = folder / "built.html"
        cls.browser = Browser.start()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.folder.cleanup()

    def setUp(self):
        self.viewer = Viewer(self.browser, self.path)
        self.first = self.viewer.canvas()

    def tearDown(self):
        self.assertEqual(self.viewer.problems(), [])

    def view(self):
        return self.viewer.evaluate("tessarinViewer.view")

    def test_the_fragment_names_the_first_view_and_a_new_one_applies(self):
        viewer = Viewer(self.browser, self.path, "#yaw=30&pitch=20&zoom=1.5")
        self.assertEqual(viewer.evaluate("tessarinViewer.view"),
                         {"yaw": 30, "pitch": 20, "zoom": 1.5, "panx": 0, "pany": 0})
        linked = viewer.canvas()
        self.assertNotEqual(linked.data, self.first.data)
        viewer.show("yaw=45&pitch=30")
        self.assertEqual(viewer.canvas().data, self.first.data)
        # A value that is no number leaves the default.
        viewer.show("yaw=ten&pitch=30&zoom=2")
        self.assertEqual(viewer.evaluate("tessarinViewer.view")["yaw"], 45)
        self.assertEqual(viewer.problems(), [])

    def test_a_drag_turns_the_model_and_names_the_new_view(self):
        self.viewer.gesture(lambda page: page.drag((PANEL + 80, 80), (PANEL + 120, 60)))
        view = self.view()
        self.assertAlmostEqual(view["yaw"], 45 - 40 * 0.4)
        self.assertAlmostEqual(view["pitch"], 30 - 20 * 0.4)
        self.assertNotEqual(self.viewer.canvas().data, self.first.data)
        self.viewer.page.wait_for("location.hash.startsWith('#yaw=29')", timeout=10)
        self.assertEqual(self.viewer.evaluate("location.hash"), "#yaw=29&pitch=22&zoom=1")

    def test_shift_or_the_right_button_moves_the_model_with_the_pointer(self):
        for button, modifiers in (("left", 8), ("right", 0)):
            with self.subTest(button=button):
                self.viewer.click("#reset")
                before = centroid(self.viewer.canvas())
                self.viewer.gesture(lambda page: page.drag(
                    (PANEL + 80, 80), (PANEL + 100, 70), button=button, modifiers=modifiers))
                view = self.view()
                self.assertEqual((view["yaw"], view["pitch"]), (45, 30))
                after = centroid(self.viewer.canvas())
                self.assertAlmostEqual(after[0] - before[0], 20, delta=1)
                self.assertAlmostEqual(after[1] - before[1], -10, delta=1)

    def test_the_wheel_zooms_and_the_reset_comes_back(self):
        self.viewer.gesture(lambda page: page.wheel(PANEL + SIZE / 2, SIZE / 2, -200))
        self.assertGreater(self.view()["zoom"], 1.2)
        zoomed = self.viewer.canvas()
        drawn = count_where(self.first, lambda p: p != BACKGROUND)
        self.assertGreater(count_where(zoomed, lambda p: p != BACKGROUND), 1.4 * drawn)
        self.viewer.click("#reset")
        self.assertEqual(self.viewer.canvas().data, self.first.data)

    def test_a_toggle_hides_its_object(self):
        red = count_where(self.first, pyramid_red)
        self.assertGreater(red, 100)
        self.viewer.click("#objects input[data-object='0']")
        hidden = self.viewer.canvas()
        self.assertEqual(count_where(hidden, pyramid_red), 0)
        self.assertGreater(count_where(hidden, lambda p: p != BACKGROUND), 100)
        self.viewer.click("#objects input[data-object='0']")
        self.assertEqual(self.viewer.canvas().data, self.first.data)

    def test_the_wireframe_shows_the_edges(self):
        self.viewer.click("#wireframe")
        lines = count_where(self.viewer.canvas(), lambda p: p != BACKGROUND)
        surface = count_where(self.first, lambda p: p != BACKGROUND)
        self.assertGreater(lines, 50)
        self.assertLess(lines, surface / 2)

    def test_the_normals_view_colours_each_pixel_by_its_normal(self):
        self.viewer.click("#normals")
        shown = self.viewer.canvas()
        colours = {shown.pixel(x, y) for y in range(SIZE) for x in range(SIZE)} - {BACKGROUND}
        # The scene has no normals: every corner has OpenGL's current normal, (0, 0, 1).
        self.assertTrue(colours)
        self.assertTrue(all(abs(c - e) <= 1 for colour in colours
                            for c, e in zip(colour, (128, 128, 255))), colours)

    def test_the_normals_view_of_built_normals_shows_unit_directions(self):
        viewer = Viewer(self.browser, self.built)
        viewer.click("#normals")
        shown = viewer.canvas()
        colours = {shown.pixel(x, y) for y in range(SIZE) for x in range(SIZE)} - {BACKGROUND}
        directions = [[c / 127.5 - 1 for c in colour] for colour in colours]
        lengths = [math.sqrt(sum(d * d for d in direction)) for direction in directions]
        self.assertTrue(all(abs(length - 1) < 0.02 for length in lengths), max(lengths))
        # The pyramid's sides and the panel's two faces each turn another way.
        self.assertGreater(len({tuple(round(d, 1) for d in direction)
                                for direction in directions}), 4)
        self.assertEqual(viewer.problems(), [])


class PageData(unittest.TestCase):
    """The page's embedded triangles are those of the data unit the same run writes."""

    def test_page_holds_the_data_units_triangles(self):
        for model in ("cube.ase", "torus_crlf.ase", "sphere.ase"):
            with self.subTest(model=model), tempfile.TemporaryDirectory() as folder:
                (pathlib.Path(folder) / model).write_bytes((EXAMPLES / model).read_bytes())
                tessarin(["--target", "data", "-k", "3", "--wrap", "m", "-o", "unit.h",
                          "--html", "page.html", model], folder)
                unit = (pathlib.Path(folder) / "unit.h").read_text()
                description, data = page_data((pathlib.Path(folder) / "page.html").read_text())
                drawn, written = page_triangles(description, data), unit_triangles(unit)
                self.assertEqual(len(drawn), len(written))
                self.assertEqual(unpaired(drawn, written), [])


class AnimatedPage(unittest.TestCase):
    """The biped's page with --animation, beside its page of the rest pose."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="tessarin-page-")
        folder = pathlib.Path(cls.folder.name)
        tessarin(["--all", "--animation", "--html", "biped.html", str(BIPED)], folder)
        tessarin(["--all", "--html", "rest.html", str(BIPED)], folder)
        cls.path = folder / "biped.html"
        cls.rest = folder / "rest.html"
        cls.browser = Browser.start()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.folder.cleanup()

    def posed(self, seconds):
        viewer = Viewer(self.browser, self.path, f"#t={seconds}")
        self.assertIsNone(viewer.problem)
        return viewer

    def time(self, viewer):
        return viewer.evaluate("[tessarinViewer.seconds, tessarinViewer.sample]")

    def test_two_times_in_the_fragment_draw_two_poses(self):
        # Each picture is taken while its tab is the one in front, which draws and answers.
        at_rest = Viewer(self.browser, self.rest).canvas()
        first = self.posed(0)
        self.assertEqual(self.time(first), [0, 0])
        # The first frame gives back the file's rest pose.
        self.assertLessEqual(len(unmatched(first.canvas(), at_rest, SHADING_TOLERANCE)), 20)
        self.assertEqual(first.problems(), [])
        later = self.posed(9)
        self.assertEqual(self.time(later), [9, 270])  # 30 samples a second
        # Nine seconds on, the biped has moved.
        self.assertGreater(len(unmatched(later.canvas(), at_rest, SHADING_TOLERANCE)), 300)
        self.assertEqual(later.problems(), [])
        # A time beyond the end is held at the last sample.
        self.assertEqual(self.time(self.posed(1e6))[1], 1358)

    def test_the_slider_draws_the_pose_of_its_time_and_names_it(self):
        # Opened last, so that its tab is the one in front, which draws its frames.
        nine = self.posed(9).canvas()
        viewer = self.posed(0)
        viewer.gesture(lambda page: page.evaluate(
            "(() => { const s = document.getElementById('time'); s.value = '270';"
            " s.dispatchEvent(new Event('input')); })()"))
        self.assertEqual(self.time(viewer), [9, 270])
        self.assertEqual(viewer.canvas().data, nine.data)
        self.assertEqual(viewer.evaluate("document.getElementById('time-text').textContent"),
                         "9.00 s")
        viewer.page.wait_for("location.hash.endsWith('&t=9')", timeout=10)
        self.assertEqual(viewer.problems(), [])

    def test_play_runs_the_time_on_and_pause_holds_it(self):
        viewer = self.posed(2)
        viewer.click("#play")
        self.assertTrue(viewer.evaluate("tessarinViewer.playing"))
        viewer.page.wait_for("tessarinViewer.seconds > 2.2", timeout=10)
        viewer.click("#play")
        held = self.time(viewer)
        viewer.evaluate("new Promise(r => setTimeout(r, 200))")
        self.assertEqual(self.time(viewer), held)
        self.assertFalse(viewer.evaluate("tessarinViewer.playing"))
        self.assertEqual(viewer.problems(), [])


def unit_triangles(unit):
    """Every triangle of a data unit as (positions, normals)."""
    def array(name):
        body = re.search(name + r"\[\] = \{(.*?)\};", unit, re.S)[1]
        return [float(v.rstrip("f")) for v in re.findall(r"[-+\d.eE]+f?", body)]
    stride = int(re.search(r"floats_per_vertex = (\d+);", unit)[1])
    normals = "has_normals = true" in unit
    values, indices = array("vertices"), [int(i) for i in array("indices")]
    records = [values[i:i + stride] for i in range(0, len(values), stride)]

    def normal(record):
        if not normals:
            return (0.0, 0.0, 1.0)
        length = math.sqrt(sum(c * c for c in record[3:6]))
        return tuple(c / length for c in record[3:6])
    return [(tuple(tuple(records[i][:3]) for i in indices[t:t + 3]),
             tuple(normal(records[i]) for i in indices[t:t + 3]))
            for t in range(0, len(indices), 3)]


def unpaired(triangles, others, tolerance=1e-4):
    """The triangles that no other triangle matches within tolerance in every number, each
    other one matching one triangle at most; looked up by their first corner on a grid."""
    def cell(triangle):
        return tuple(math.floor(c / (10 * tolerance)) for c in triangle[0][0])

    def close(t, u):
        return all(abs(a - b) <= tolerance for part_t, part_u in zip(t, u)
                   for v, w in zip(part_t, part_u) for a, b in zip(v, w))
    grid = {}
    for index, other in enumerate(others):
        grid.setdefault(cell(other), []).append(index)
    used, left = set(), []
    for triangle in triangles:
        x, y, z = cell(triangle)
        near = [i for dx in (-1, 0, 1) for dy in (-1, 0, 1) for dz in (-1, 0, 1)
                for i in grid.get((x + dx, y + dy, z + dz), ()) if i not in used]
        match = next((i for i in near if close(triangle, others[i])), None)
        if match is None:
            left.append(triangle)
        else:
            used.add(match)
    return left


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
