# Review aid for the golden outputs: rebuilds each one from its ASE text with a separate, plain
# implementation (exact decimals from Python's decimal module, not the program's formatter) and
# reports every difference. Not part of the test run; run it after regenerating the goldens:
#     python3 tests/e2e/review_goldens.py [golden folder] [example folder]
import decimal
import struct
import sys
from pathlib import Path

BLANKS = b" \t\n"
KEYWORDS = (
    "*NODE_NAME", "*MESH_NUMVERTEX", "*MESH_NUMFACES", "*MESH_VERTEX_LIST", "*MESH_FACE_LIST",
    "*MESH_NORMALS", "*MESH_TVERTLIST", "*MESH_TFACELIST", "*MESH_NUMTVFACES",
    "*MESH_NUMTVERTEX")


def text_bytes(raw):
    """The characters the word cutter sees: CR LF as LF, the input ends at the first byte 26."""
    if raw[:2] in (b"\xff\xfe", b"\xfe\xff"):
        raw = raw[2:].decode("utf-16-le" if raw[0] == 0xFF else "utf-16-be").encode("utf-8")
    raw = raw.replace(b"\r\n", b"\n")
    cut = raw.find(b"\x1a")
    return raw if cut < 0 else raw[:cut]


class Words:
    """Blank-separated words; NUL bytes left out; None once the input is over."""

    def __init__(self, data):
        self.data = data
        self.pos = 0

    def next(self):
        data, pos = self.data, self.pos
        while pos < len(data) and data[pos] in BLANKS:
            pos += 1
        start = pos
        while pos < len(data) and data[pos] not in BLANKS:
            pos += 1
        self.pos = pos
        if start == pos:
            return None
        return data[start:pos].replace(b"\0", b"").decode("latin-1")


def leading(word, allow_point):
    """The longest leading decimal part of a word, or None."""
    if word is None:
        return None
    i = 0
    while i < len(word) and word[i] in " \t\n\v\f\r":
        i += 1
    start = i
    if i < len(word) and word[i] in "+-":
        i += 1
    digits_from = i
    while i < len(word) and word[i].isdigit():
        i += 1
    digits = i - digits_from
    if allow_point and i < len(word) and word[i] == ".":
        i += 1
        fraction_from = i
        while i < len(word) and word[i].isdigit():
            i += 1
        digits += i - fraction_from
    if digits == 0:
        return None
    end = i
    if allow_point and i < len(word) and word[i] in "eEdD":
        j = i + 1
        if j < len(word) and word[j] in "+-":
            j += 1
        exponent_from = j
        while j < len(word) and word[j].isdigit():
            j += 1
        if j > exponent_from:
            end = j
    return word[start:end]


def to_int(word):
    text = leading(word, False)
    if text is None:
        return 0
    return max(-2**31, min(2**31 - 1, int(text)))


def to_float(word):
    """Nearest double, then nearest float; beyond the float range an infinity."""
    text = leading(word, True)
    if text is None:
        return 0.0
    value = float(text.replace("d", "e").replace("D", "e"))
    try:
        return struct.unpack("<f", struct.pack("<f", value))[0]
    except OverflowError:
        return float("inf") if value > 0 else float("-inf")


class Mesh:
    def __init__(self):
        self.num_vertices = self.num_faces = self.num_tex_vertices = self.num_tex_faces = 0
        self.vertices = self.faces = self.face_normals = self.corner_normals = None
        self.tex_vertices = self.tex_faces = None
        self.limits_met = []  # anything outside the model's limits: the review cannot vouch


def checked_index(mesh, what, index, size):
    if 0 <= index < size:
        return True
    mesh.limits_met.append(f"{what} index {index} outside 0..{size - 1}")
    return False


def read_mesh(raw):
    words = Words(text_bytes(raw))
    mesh = Mesh()
    three = lambda: [to_float(words.next()) for _ in range(3)]
    while True:
        word = words.next()
        if word is None:
            break
        if word == "*NODE_NAME":
            words.next()
        elif word == "*MESH_NUMVERTEX":
            mesh.num_vertices = to_int(words.next())
        elif word == "*MESH_NUMFACES":
            mesh.num_faces = to_int(words.next())
        elif word == "*MESH_NUMTVERTEX":
            mesh.num_tex_vertices = to_int(words.next())
        elif word == "*MESH_NUMTVFACES":
            mesh.num_tex_faces = to_int(words.next())
        elif word == "*MESH_VERTEX_LIST":
            words.next()
            mesh.vertices = [[0.0] * 3 for _ in range(mesh.num_vertices)]
            for _ in range(mesh.num_vertices):
                words.next()
                index = to_int(words.next())
                value = three()
                if checked_index(mesh, "vertex", index, mesh.num_vertices):
                    mesh.vertices[index] = value
        elif word == "*MESH_FACE_LIST":
            words.next()
            mesh.faces = []
            for _ in range(mesh.num_faces):
                words.next(), words.next(), words.next()
                a = to_int(words.next())
                words.next()
                b = to_int(words.next())
                words.next()
                c = to_int(words.next())
                while True:
                    w = words.next()
                    if w is None:
                        mesh.limits_met.append("input ends inside a face line")
                        break
                    if w == "*MESH_SMOOTHING":
                        break
                w = words.next()
                if w == "*MESH_MTLID":
                    smoothing = -1
                else:
                    smoothing = to_int(w)
                    words.next()
                words.next()
                mesh.faces.append((a, b, c, smoothing))
        elif word == "*MESH_NORMALS":
            words.next()
            mesh.face_normals = [[0.0] * 3 for _ in range(mesh.num_faces)]
            mesh.corner_normals = []
            for _ in range(mesh.num_faces):
                words.next()
                index = to_int(words.next())
                value = three()
                if checked_index(mesh, "face normal", index, mesh.num_faces):
                    mesh.face_normals[index] = value
                corners = []
                for _corner in range(3):
                    words.next(), words.next()
                    corners.append(three())
                mesh.corner_normals.append(corners)
        elif word == "*MESH_TVERTLIST":
            words.next()
            mesh.tex_vertices = [[0.0] * 3 for _ in range(mesh.num_tex_vertices)]
            for _ in range(mesh.num_tex_vertices):
                words.next()
                index = to_int(words.next())
                value = three()
                if checked_index(mesh, "texture vertex", index, mesh.num_tex_vertices):
                    mesh.tex_vertices[index] = value
        elif word == "*MESH_TFACELIST":
            words.next()
            mesh.tex_faces = [[0, 0, 0] for _ in range(mesh.num_tex_faces)]
            for _ in range(mesh.num_tex_faces):
                words.next()
                index = to_int(words.next())
                value = [to_int(words.next()) for _ in range(3)]
                if checked_index(mesh, "texture face", index, mesh.num_tex_faces):
                    mesh.tex_faces[index] = value
    turn_axes(mesh)
    check_limits(mesh)
    return mesh


def turn(v):
    # (x, y, z) to (x, z, -y); negation in Python flips the sign bit only, zeros included.
    return [v[0], v[2], -v[1]]


def turn_axes(mesh):
    if mesh.vertices is not None:
        mesh.vertices = [turn(v) for v in mesh.vertices]
    if mesh.face_normals is not None:
        mesh.face_normals = [turn(v) for v in mesh.face_normals]
        mesh.corner_normals = [[turn(v) for v in corners] for corners in mesh.corner_normals]


def check_limits(mesh):
    """The goldens are reviewed only where the model's limits hold; say so otherwise."""
    for face in mesh.faces or []:
        for index in face[:3]:
            checked_index(mesh, "face corner", index, mesh.num_vertices)
    for tex_face in mesh.tex_faces or []:
        for index in tex_face:
            checked_index(mesh, "texture corner", index, mesh.num_tex_vertices)
    if mesh.tex_faces is not None and mesh.faces is not None:
        if len(mesh.tex_faces) < len(mesh.faces):
            mesh.limits_met.append("fewer texture faces than faces")


def number_text(value):
    if value != value:
        raise ValueError("NaN cannot come from the reader")
    if value in (float("inf"), float("-inf")):
        return "-(1e38f*10)" if value < 0 else "(1e38f*10)"
    if value == 0:
        return "0."
    sign = "-" if value < 0 else ""
    exact = decimal.Decimal(abs(value))  # the float's exact binary value
    context = decimal.Context(prec=17, rounding=decimal.ROUND_HALF_EVEN)
    rounded = context.plus(exact)
    digits_tuple, exponent = rounded.as_tuple().digits, rounded.as_tuple().exponent
    digits = "".join(map(str, digits_tuple)).rstrip("0")
    point = len(digits_tuple) + exponent  # magnitude = 0.D x 10^point
    if point >= 0:
        whole = digits[:point].ljust(point, "0") if point > 0 else "0"
        return sign + whole + "." + digits[point:]
    return sign + digits[0] + "." + digits[1:] + "e-" + f"{1 - point:03d}"


def numbers(values):
    return ",".join(number_text(v) for v in values)


def display_list(mesh):
    out = ["glBegin(GL_TRIANGLES);\n"]
    smoothing = mesh.faces[0][3] if mesh.faces else None
    face_normal = mesh.face_normals is not None and smoothing == -1
    corner_normal = mesh.corner_normals is not None and smoothing is not None and smoothing != -1
    texture = mesh.tex_vertices is not None and mesh.tex_faces is not None
    for i in range(mesh.num_faces):
        out.append(f"\t//face number {i + 1}\n")
        for corner in range(3):
            if corner == 0 and face_normal:
                out.append("\tglNormal3f(" + numbers(mesh.face_normals[i]) + ");\n")
            if corner_normal:
                out.append("\tglNormal3f(" + numbers(mesh.corner_normals[i][corner]) + ");\n")
            if texture:
                tv = mesh.tex_vertices[mesh.tex_faces[i][corner]]
                out.append("\tglTexCoord2f(" + numbers(tv[:2]) + ");")
            if mesh.vertices is not None and mesh.faces is not None:
                v = mesh.vertices[mesh.faces[i][corner]]
                out.append("\tglVertex3f(" + numbers(v) + ");\n")
    out.append("glEnd();")
    return "".join(out)


def block(header, elements):
    body = ",\n".join("\t" + numbers(e) for e in elements)
    return header + body + "\t};\n"


def vertex_arrays(mesh):
    out = ["\t//Setting up arrays\n\n"]
    corners = [(i, k) for i in range(mesh.num_faces) for k in range(3)]
    has_v = mesh.vertices is not None and mesh.faces is not None
    has_n = mesh.face_normals is not None
    has_t = mesh.tex_vertices is not None and mesh.tex_faces is not None
    if has_v:
        out.append(block("\tdouble Varray[] = {\n",
                         [mesh.vertices[mesh.faces[i][k]] for i, k in corners]))
    if has_n:
        out.append(block("\t//Use this array if you have SMOOTH SHADING\n\tdouble Narray[] = {\n",
                         [mesh.corner_normals[i][k] for i, k in corners]))
    if has_t:
        out.append(block("\t//Texture array\n\tdouble TCarray[] = {\n",
                         [mesh.tex_vertices[mesh.tex_faces[i][k]][:2] for i, k in corners]))
    out.append("\n\n")
    if has_v:
        out.append("\tglEnableClientState(GL_VERTEX_ARRAY);\n"
                   "\tglVertexPointer( 3, GL_DOUBLE, 0, Varray);\n")
    if has_n:
        out.append("\tglEnableClientState(GL_NORMAL_ARRAY);\n"
                   "\tglNormalPointer( GL_DOUBLE, 0, Narray);\n")
    if has_t:
        out.append("\tglEnableClientState(GL_TEXTURE_COORD_ARRAY);\n"
                   "\tglTexCoordPointer( 2, GL_DOUBLE, 0, TCarray);\n")
    out.append(f"\tglDrawArrays( GL_TRIANGLES, 0, {3 * mesh.num_faces});\n\n")
    return "".join(out)


def first_use(mesh, value_at):
    gathered = [None] * mesh.num_vertices
    for i, face in enumerate(mesh.faces):
        for k in range(3):
            if gathered[face[k]] is None:
                gathered[face[k]] = value_at(i, k)
    return gathered


def indexed_arrays(mesh):
    out = ["\t//Setting up arrays\n\n\t//Index Array\n"]
    if mesh.faces is None:
        return "".join(out)
    n = mesh.num_vertices
    index_type, draw_type = ("GLubyte", "GL_UNSIGNED_BYTE") if n <= 256 else (
        ("GLushort", "GL_UNSIGNED_SHORT") if n <= 65536 else ("GLuint", "GL_UNSIGNED_INT"))
    body = ",\n".join(f"\t{a},{b},{c}" for a, b, c, _ in mesh.faces)
    out.append(f"\t{index_type} Farray[] = {{\n" + body + "\t};\n")
    out.append("\t//Vertex Array\n")
    has_n = mesh.face_normals is not None
    has_t = mesh.tex_vertices is not None and mesh.tex_faces is not None
    zeros = [0.0, 0.0, 0.0]
    if mesh.vertices is not None:
        out.append(block("\tdouble Varray[] = {\n", mesh.vertices))
    if has_n:
        flat = [None] * n
        for i, face in enumerate(mesh.faces):
            flat[face[2]] = mesh.face_normals[i]
        out.append(block("\t//Use this array if you have FLAT SHADING\n\tdouble Narray[] = {\n",
                         [v or zeros for v in flat]))
        smooth = first_use(mesh, lambda i, k: mesh.corner_normals[i][k])
        out.append(block("\t//Use this array if you have SMOOTH SHADING\n"
                         "\tdouble VNarray[] = {\n", [v or zeros for v in smooth]))
    if has_t:
        coords = first_use(mesh, lambda i, k: mesh.tex_vertices[mesh.tex_faces[i][k]][:2])
        out.append(block("\t//Texture Coordinate array\n\tdouble TCarray[] = {\n",
                         [v or zeros[:2] for v in coords]))
    out.append(" \n\n")
    if mesh.vertices is not None:
        out.append("\tglEnableClientState(GL_VERTEX_ARRAY);\n"
                   "\tglVertexPointer( 3, GL_DOUBLE, 0, Varray);\n")
    if has_n:
        out.append("\tglEnableClientState(GL_NORMAL_ARRAY);\n"
                   "\tglNormalPointer( GL_DOUBLE, 0, VNarray);\n")
    if has_t:
        out.append("\tglEnableClientState(GL_TEXTURE_COORD_ARRAY);\n"
                   "\tglTexCoordPointer( 2, GL_DOUBLE, 0, TCarray);\n")
    out.append(f"\tglDrawElements( GL_TRIANGLES,{3 * mesh.num_faces},{draw_type}, Farray);\n\n")
    return "".join(out)


WRITERS = {1: display_list, 2: vertex_arrays, 3: indexed_arrays}


def first_difference(actual, expected):
    a_lines, e_lines = actual.split(b"\n"), expected.split(b"\n")
    for number, (a, e) in enumerate(zip(a_lines, e_lines), start=1):
        if a != e:
            return f"line {number}: golden {a[:120]!r}, expected {e[:120]!r}"
    return f"lengths differ: golden {len(actual)} bytes, expected {len(expected)} bytes"


def main():
    here = Path(__file__).resolve().parent
    golden_dir = Path(sys.argv[1]) if len(sys.argv) > 1 else here / "golden"
    example_dir = Path(sys.argv[2]) if len(sys.argv) > 2 else here.parent.parent / "examples"
    failures = 0
    for golden in sorted(golden_dir.glob("*.cpp")):
        model, kind = golden.name.rsplit(".", 2)[:2]
        mesh = read_mesh((example_dir / f"{model}.ase").read_bytes())
        expected = WRITERS[int(kind)](mesh).replace("\n", "\r\n").encode("ascii")
        actual = golden.read_bytes()
        status = "same" if actual == expected else first_difference(actual, expected)
        failures += actual != expected
        print(f"{golden.name}: {status}"
              + "".join(f"\n    outside the model's limits: {m}" for m in mesh.limits_met))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
