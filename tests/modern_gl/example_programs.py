#!/usr/bin/env python3
"""Builds and runs a complete example program of examples/ as its opening comment says.

    example_programs.py PROGRAM TESSARIN CXX MODEL WORKDIR CHECK

The program's opening comment gives the commands, to be run beside model.ase: the tessarin line
makes the unit, the g++ line compiles the program (here with CXX and the user's warnings as
errors) and runs it. CHECK gl33: the picture model.ppm it writes must show the model (pixels other
than the clear colour, and lit ones). CHECK data: its report must give the counts the unit holds.
"""
import pathlib
import re
import shutil
import subprocess
import sys

WARNINGS = ["-Wall", "-Wextra", "-Werror", "-pedantic"]


def run(command, cwd):
    result = subprocess.run(command, cwd=cwd, capture_output=True, text=True)
    if result.returncode != 0:
        # The first lines say enough; a compiler's complaint about a big unit may be long.
        sys.exit(f"{' '.join(map(str, command))} failed:\n{result.stderr[:4000]}")
    return result.stdout


def comment_command(source, program):
    """The words of the opening comment's line that starts with the program's name."""
    prefix = "//   " + program + " "
    line = next((l for l in source.splitlines() if l.startswith(prefix)), None)
    if line is None:
        sys.exit(f"the program's opening comment has no {program} line")
    return line[len("//   "):]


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


def check_data(work, report):
    unit = (work / "model_data.h").read_text()
    count = re.search(r"vertex_count = (\d+);", unit).group(1)
    indices = re.search(r"index_count = (\d+);", unit).group(1)
    if not report.startswith(f"{count} vertices of 32 bytes, {indices} indices of 2 bytes\n"):
        sys.exit(f"the data program reports {report!r}")


def main():
    program, tessarin, cxx, model, work, check = sys.argv[1:7]
    program = pathlib.Path(program)
    work = pathlib.Path(work)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    shutil.copy(model, work / "model.ase")
    shutil.copy(program, work / program.name)
    source = program.read_text()
    run([tessarin] + comment_command(source, "tessarin").split()[1:], work)
    compile_line, _, start = comment_command(source, "g++").partition(" && ")
    if not start.startswith("./"):
        sys.exit("the g++ line does not run the program it builds")
    run([cxx] + WARNINGS + compile_line.split()[1:], work)
    report = run([start], work)
    if check == "gl33":
        check_gl33(work)
    else:
        check_data(work, report)


if __name__ == "__main__":
    main()
