#!/usr/bin/env python3
"""Builds and runs the complete programs the README shows for a target, as a user would.

    readme_programs.py README TESSARIN CXX MODEL WORKDIR TARGET

TARGET gl33: the program after "<!-- readme-program: gl33 -->" is compiled with the unit and
header the command in its first lines makes of MODEL, linked with EGL and OpenGL, and run; the
picture it writes must show the model (pixels other than the clear colour, and lit ones).
TARGET data: the data program is compiled with its data unit and run; its report must give the
counts the unit holds.
"""
import pathlib
import re
import shutil
import subprocess
import sys

WARNINGS = ["-std=c++17", "-Wall", "-Wextra", "-Werror", "-pedantic"]


def program(readme, target):
    text = readme.read_text()
    match = re.search(r"<!-- readme-program: " + target + r" -->\n```cpp\n(.*?)```", text, re.S)
    if not match:
        sys.exit(f"no {target} program in the README")
    return match.group(1)


def run(command, cwd):
    result = subprocess.run(command, cwd=cwd, capture_output=True, text=True)
    if result.returncode != 0:
        # The first lines say enough; a compiler's complaint about a big unit may be long.
        sys.exit(f"{' '.join(map(str, command))} failed:\n{result.stderr[:4000]}")
    return result.stdout


def tessarin_command(source, tessarin):
    """The tessarin line of the program's opening comment, with the model's name as given."""
    line = next(l for l in source.splitlines() if l.startswith("//   tessarin "))
    return [tessarin] + line[len("//   tessarin "):].split()


def check_gl33(work):
    data = (work / "model.ppm").read_bytes()
    header, pixels = data[:15], data[15:]
    if not header.startswith(b"P6\n256 256\n255\n"):
        sys.exit("model.ppm is not the 256 x 256 picture")
    clear = bytes([26, 26, 26])
    covered = sum(1 for i in range(0, len(pixels), 3) if pixels[i:i + 3] != clear)
    bright = sum(1 for i in range(0, len(pixels), 3) if pixels[i] > 128)
    # The sphere fills some 60 % of the view; the light makes its front bright.
    if covered < 256 * 256 // 4 or bright < 256 * 256 // 10:
        sys.exit(f"model.ppm shows too little of the model: {covered} covered, {bright} bright")


def main():
    readme, tessarin, cxx, model, work, target = sys.argv[1:7]
    work = pathlib.Path(work)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    shutil.copy(model, work / "model.ase")
    source = program(pathlib.Path(readme), target)
    run(tessarin_command(source, tessarin), work)
    if target == "gl33":
        (work / "viewer.cpp").write_text(source)
        run([cxx] + WARNINGS + ["viewer.cpp", "model.cpp", "-lEGL", "-lOpenGL", "-o", "viewer"],
            work)
        run(["./viewer"], work)
        check_gl33(work)
    else:
        (work / "layout.cpp").write_text(source)
        run([cxx] + WARNINGS + ["layout.cpp", "-o", "layout"], work)
        report = run(["./layout"], work)
        unit = (work / "model_data.h").read_text()
        count = re.search(r"vertex_count = (\d+);", unit).group(1)
        indices = re.search(r"index_count = (\d+);", unit).group(1)
        if not report.startswith(f"{count} vertices of 32 bytes, {indices} indices of 2 bytes\n"):
            sys.exit(f"the layout program reports {report!r}")


if __name__ == "__main__":
    main()
