#!/usr/bin/env python3
"""The gles3 units in WebGL 2: the page built by tests/browser (every unit the EGL host of
tests/modern_gl draws, text and bytes encodings, kinds 2 and 3, and the scene units of the EGL
scene host, compiled by emscripten) loaded from file:// in headless Chromium. Each unit's
pictures and each scene's, screenshots of the page's canvas, are held to the pictures those
hosts drew of the same units in OpenGL ES 3.0 on Mesa, with no console error on the way.

    webgl_test.py PAGE.html EGL_UNITS EGL_SCENES EGL_UNIT_PICTURES EGL_SCENE_PICTURES

EGL_UNITS and EGL_SCENES are the EGL hosts' lists of their units (units.inc, scenes.inc).
"""
import os
import pathlib
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium import Browser  # noqa: E402
from pictures import read_netpbm, unmatched  # noqa: E402

PAGE, UNITS, SCENES, UNIT_PICTURES, SCENE_PICTURES = (pathlib.Path(a) for a in sys.argv[1:6])

# The pictures of a unit, left to right in the page's canvas, as the EGL host names them.
CELLS = (".silhouette.pgm", ".normals.ppm", ".texcoords.ppm", ".unit.pgm")
# Levels two renderers' shading may differ by: measured at most 2 but for pixels at edges.
SHADING_TOLERANCE = 3
# Pixels of a shaded picture allowed further off than that: slivers where SwiftShader and
# llvmpipe pick another triangle (measured at most 4 in some 10000 covered, 1 or none in most);
# a missing triangle of these models covers 20 or more.


def allowed_outliers(covered):
    return covered // 1000 + 4


class WebGl2Units(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = Browser.start()
        cls.page = cls.browser.open(PAGE.resolve().as_uri(),
                                    ready="window.tessarinReady === true")

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def expect_clean(self):
        self.assertEqual(self.page.take_problems(), [])

    def test_page_holds_every_unit_the_egl_hosts_drew(self):
        def listed(path, macro):
            return sorted(re.findall(macro + r"\((\w+)\)", path.read_text()))

        units = self.page.evaluate("window.tessarinUnits")
        self.assertEqual(sorted(units), listed(UNITS, "TESSARIN_UNIT"))
        self.assertTrue(any(name.endswith("_bytes") for name in units))
        scenes = self.page.evaluate("window.tessarinScenes")
        self.assertEqual(sorted(scenes), listed(SCENES, "TESSARIN_SCENE"))
        self.assertTrue(any(name.startswith("scene_all") for name in scenes))
        self.expect_clean()

    def test_each_unit_draws_the_egl_pictures(self):
        for index, unit in enumerate(self.page.evaluate("window.tessarinUnits")):
            with self.subTest(unit=unit):
                expected = [read_netpbm(UNIT_PICTURES / (unit + cell)) for cell in CELLS]
                size = expected[0].width
                self.page.resize(4 * size, size)
                drawing = f"Module._tessarin_draw_unit({index}, {size})"
                self.assertEqual(self.page.evaluate(drawing), 1)
                shot = self.page.screenshot()
                self.expect_clean()
                covered = expected[0].covered()
                self.assertGreater(covered, 0)
                for cell, (name, reference) in enumerate(zip(CELLS, expected)):
                    drawn = shot.crop(cell * size, 0, size, size)
                    if reference.channels == 1:
                        drawn = drawn.red()
                    if name == ".silhouette.pgm":
                        # Coverage: the same pixels but for edges lying a pixel aside.
                        self.assertEqual(unmatched(drawn, reference, 0), [], name)
                    else:
                        off = unmatched(drawn, reference, SHADING_TOLERANCE)
                        self.assertLessEqual(len(off), allowed_outliers(covered),
                                             f"{name}: {off[:20]}")

    def test_each_scene_draws_the_egl_picture(self):
        for index, scene in enumerate(self.page.evaluate("window.tessarinScenes")):
            with self.subTest(scene=scene):
                expected = read_netpbm(SCENE_PICTURES / (scene + ".ppm"))
                self.page.resize(expected.width, expected.height)
                drawing = f"Module._tessarin_draw_scene({index}, {expected.width})"
                self.assertEqual(self.page.evaluate(drawing), 1)
                drawn = self.page.screenshot()
                self.expect_clean()
                # Materials and vertex colours: flat colours, so each pixel as EGL drew it but
                # at the edges.
                self.assertGreater(expected.covered(), 0)
                self.assertEqual(unmatched(drawn, expected, SHADING_TOLERANCE), [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
