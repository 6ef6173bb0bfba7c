// Benchmark input generator: writes a closed torus of a chosen face count as an ASE file.
//
// The file has the layout a modelling tool writes: scene header, one material, a node transform,
// and a mesh block with the vertex list, the face list (edge flags, smoothing groups, material
// ids), texture vertices and faces, and face and vertex normals; tabs, four-decimal numbers and
// CR LF line ends. The same arguments always give the same bytes.
//
// Usage: generate_ase FACES OUTPUT
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tessarin {
namespace {

// The torus is a grid of rings (around the main axis) by sides (around the tube); each grid cell
// is two triangles, and the grid wraps in both directions, so the surface is closed.
struct TorusGrid {
    std::int64_t rings = 0;
    std::int64_t sides = 0;

    std::int64_t vertexCount() const { return rings * sides; }
    std::int64_t faceCount() const { return 2 * rings * sides; }
    // The texture grid repeats its first row and column so that u and v run from 0 to 1.
    std::int64_t texVertexCount() const { return (rings + 1) * (sides + 1); }
};

constexpr std::int64_t kMinimumGridSide = 3;
// Keeps every index and count inside the 32-bit integers of the format.
constexpr std::int64_t kMaximumFaces = 2'000'000'000;
constexpr double kMajorRadius = 40.0;
constexpr double kMinorRadius = 15.0;
constexpr int kSmoothingBands = 4;
constexpr std::size_t kFlushThreshold = std::size_t{1} << 20;

// A grid with exactly `faces` triangles whose ring count is about twice its side count, as a
// modelling tool's default torus has; none when the count cannot be laid out that way.
std::optional<TorusGrid> gridForFaces(std::int64_t faces) {
    if (faces <= 0 || faces > kMaximumFaces || faces % 2 != 0) {
        return std::nullopt;
    }
    const std::int64_t cells = faces / 2;
    auto sides = std::max(kMinimumGridSide,
                          static_cast<std::int64_t>(std::sqrt(static_cast<double>(cells) / 2.0)));
    while (sides >= kMinimumGridSide && cells % sides != 0) {
        --sides;
    }
    if (sides < kMinimumGridSide || cells / sides < kMinimumGridSide) {
        return std::nullopt;
    }
    return TorusGrid{cells / sides, sides};
}

struct Vec3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

Vec3d operator-(const Vec3d& left, const Vec3d& right) {
    return {left.x - right.x, left.y - right.y, left.z - right.z};
}

Vec3d cross(const Vec3d& left, const Vec3d& right) {
    return {left.y * right.z - left.z * right.y, left.z * right.x - left.x * right.z,
            left.x * right.y - left.y * right.x};
}

Vec3d normalized(const Vec3d& v) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0) {
        return {};
    }
    return {v.x / length, v.y / length, v.z / length};
}

// Positions and smooth vertex normals of every grid vertex, Z being the main axis.
struct TorusVertices {
    std::vector<Vec3d> positions;
    std::vector<Vec3d> normals;
};

TorusVertices makeVertices(const TorusGrid& grid) {
    TorusVertices result;
    result.positions.reserve(static_cast<std::size_t>(grid.vertexCount()));
    result.normals.reserve(static_cast<std::size_t>(grid.vertexCount()));
    for (std::int64_t ring = 0; ring < grid.rings; ++ring) {
        const double theta =
            2.0 * std::numbers::pi * static_cast<double>(ring) / static_cast<double>(grid.rings);
        const double cosTheta = std::cos(theta);
        const double sinTheta = std::sin(theta);
        for (std::int64_t side = 0; side < grid.sides; ++side) {
            const double phi = 2.0 * std::numbers::pi * static_cast<double>(side) /
                               static_cast<double>(grid.sides);
            const double cosPhi = std::cos(phi);
            const double sinPhi = std::sin(phi);
            const double distance = kMajorRadius + kMinorRadius * cosPhi;
            result.positions.push_back(
                {distance * cosTheta, distance * sinTheta, kMinorRadius * sinPhi});
            result.normals.push_back({cosPhi * cosTheta, cosPhi * sinTheta, sinPhi});
        }
    }
    return result;
}

// One triangle: its corners in the vertex list and in the texture-vertex list.
struct Triangle {
    std::array<std::int64_t, 3> vertex{};
    std::array<std::int64_t, 3> texVertex{};
    int smoothing = 0;
};

// Triangle `face` of the grid. Cell (ring, side) holds faces 2k and 2k + 1, with k counting sides
// fastest; both wind counter-clockwise seen from outside, so their normals point outwards.
Triangle triangleAt(const TorusGrid& grid, std::int64_t face) {
    const std::int64_t cell = face / 2;
    const std::int64_t ring = cell / grid.sides;
    const std::int64_t side = cell % grid.sides;
    const std::int64_t nextRing = (ring + 1) % grid.rings;
    const std::int64_t nextSide = (side + 1) % grid.sides;
    const auto vertexAt = [&](std::int64_t r, std::int64_t s) { return r * grid.sides + s; };
    const auto texAt = [&](std::int64_t r, std::int64_t s) { return s * (grid.rings + 1) + r; };

    Triangle triangle;
    triangle.smoothing = 1 + static_cast<int>(ring * kSmoothingBands / grid.rings);
    if (face % 2 == 0) {
        triangle.vertex = {vertexAt(ring, side), vertexAt(nextRing, side),
                           vertexAt(nextRing, nextSide)};
        triangle.texVertex = {texAt(ring, side), texAt(ring + 1, side), texAt(ring + 1, side + 1)};
    } else {
        triangle.vertex = {vertexAt(nextRing, nextSide), vertexAt(ring, nextSide),
                           vertexAt(ring, side)};
        triangle.texVertex = {texAt(ring + 1, side + 1), texAt(ring, side + 1), texAt(ring, side)};
    }
    return triangle;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Buffered text output with the few number shapes an ASE file uses. Remembers the first write
// failure; close() reports whether every byte reached the file.
class AseOutput {
public:
    explicit AseOutput(FileHandle file) : file_(std::move(file)) {
        buffer_.reserve(kFlushThreshold + 4096);
    }

    AseOutput& text(std::string_view piece) {
        buffer_.append(piece);
        return *this;
    }

    AseOutput& integer(std::int64_t value, int width = 0) {
        std::array<char, 24> digits{};
        const auto [end, error] =
            std::to_chars(digits.data(), digits.data() + digits.size(), value);
        const auto length = static_cast<int>(end - digits.data());
        if (length < width) {
            buffer_.append(static_cast<std::size_t>(width - length), ' ');
        }
        buffer_.append(digits.data(), end);
        return *this;
    }

    // Four decimals, rounded half away from zero; a value that rounds to zero has no sign.
    AseOutput& fixed4(double value) {
        auto units = static_cast<std::int64_t>(std::llround(value * 10000.0));
        if (units < 0) {
            buffer_.push_back('-');
            units = -units;
        }
        integer(units / 10000);
        const auto fraction = static_cast<int>(units % 10000);
        const std::array<char, 5> decimals{'.', static_cast<char>('0' + fraction / 1000),
                                           static_cast<char>('0' + fraction / 100 % 10),
                                           static_cast<char>('0' + fraction / 10 % 10),
                                           static_cast<char>('0' + fraction % 10)};
        buffer_.append(decimals.data(), decimals.size());
        return *this;
    }

    AseOutput& tab() {
        buffer_.push_back('\t');
        return *this;
    }

    AseOutput& vector(const Vec3d& v) {
        return tab().fixed4(v.x).tab().fixed4(v.y).tab().fixed4(v.z);
    }

    void endLine() {
        buffer_.append("\r\n");
        if (buffer_.size() >= kFlushThreshold) {
            flush();
        }
    }

    bool close() {
        flush();
        std::FILE* file = file_.release();
        const bool closed = file != nullptr && std::fclose(file) == 0;
        return ok_ && closed;
    }

private:
    void flush() {
        if (ok_ && !buffer_.empty()) {
            ok_ = std::fwrite(buffer_.data(), 1, buffer_.size(), file_.get()) == buffer_.size();
        }
        buffer_.clear();
    }

    FileHandle file_;
    std::string buffer_;
    bool ok_ = true;
};

void writeLines(AseOutput& out, std::span<const std::string_view> lines) {
    for (const std::string_view line : lines) {
        out.text(line).endLine();
    }
}

constexpr std::array<std::string_view, 29> kSceneAndMaterials = {
    "*3DSMAX_ASCIIEXPORT\t200",
    "*COMMENT \"AsciiExport Version  2,00 - Tessarin benchmark torus\"",
    "*SCENE {",
    "\t*SCENE_FILENAME \"bench_torus.max\"",
    "\t*SCENE_FIRSTFRAME 0",
    "\t*SCENE_LASTFRAME 100",
    "\t*SCENE_FRAMESPEED 30",
    "\t*SCENE_TICKSPERFRAME 160",
    "\t*SCENE_BACKGROUND_STATIC 0.0000\t0.0000\t0.0000",
    "\t*SCENE_AMBIENT_STATIC 0.0000\t0.0000\t0.0000",
    "}",
    "*MATERIAL_LIST {",
    "\t*MATERIAL_COUNT 1",
    "\t*MATERIAL 0 {",
    "\t\t*MATERIAL_NAME \"01 - Default\"",
    "\t\t*MATERIAL_CLASS \"Standard\"",
    "\t\t*MATERIAL_AMBIENT 0.5882\t0.5882\t0.5882",
    "\t\t*MATERIAL_DIFFUSE 0.5882\t0.5882\t0.5882",
    "\t\t*MATERIAL_SPECULAR 0.9000\t0.9000\t0.9000",
    "\t\t*MATERIAL_SHINE 0.1000",
    "\t\t*MATERIAL_SHINESTRENGTH 0.0000",
    "\t\t*MATERIAL_TRANSPARENCY 0.0000",
    "\t\t*MATERIAL_WIRESIZE 1.0000",
    "\t\t*MATERIAL_SHADING Blinn",
    "\t\t*MATERIAL_XP_FALLOFF 0.0000",
    "\t\t*MATERIAL_SELFILLUM 0.0000",
    "\t\t*MATERIAL_FALLOFF In",
    "\t\t*MATERIAL_XP_TYPE Filter",
    "\t}",
};

constexpr std::array<std::string_view, 21> kObjectHeader = {
    "}",
    "*GEOMOBJECT {",
    "\t*NODE_NAME \"Torus01\"",
    "\t*NODE_TM {",
    "\t\t*NODE_NAME \"Torus01\"",
    "\t\t*INHERIT_POS 0 0 0",
    "\t\t*INHERIT_ROT 0 0 0",
    "\t\t*INHERIT_SCL 0 0 0",
    "\t\t*TM_ROW0 1.0000\t0.0000\t0.0000",
    "\t\t*TM_ROW1 0.0000\t1.0000\t0.0000",
    "\t\t*TM_ROW2 0.0000\t0.0000\t1.0000",
    "\t\t*TM_ROW3 0.0000\t0.0000\t0.0000",
    "\t\t*TM_POS 0.0000\t0.0000\t0.0000",
    "\t\t*TM_ROTAXIS 0.0000\t0.0000\t0.0000",
    "\t\t*TM_ROTANGLE 0.0000",
    "\t\t*TM_SCALE 1.0000\t1.0000\t1.0000",
    "\t\t*TM_SCALEAXIS 0.0000\t0.0000\t0.0000",
    "\t\t*TM_SCALEAXISANG 0.0000",
    "\t}",
    "\t*MESH {",
    "\t\t*TIMEVALUE 0",
};

constexpr std::array<std::string_view, 6> kObjectFooter = {
    "\t}",
    "\t*PROP_MOTIONBLUR 0",
    "\t*PROP_CASTSHADOW 1",
    "\t*PROP_RECVSHADOW 1",
    "\t*MATERIAL_REF 0",
    "}",
};

void writeCount(AseOutput& out, std::string_view keyword, std::int64_t count) {
    out.text("\t\t").text(keyword).text(" ").integer(count).endLine();
}

void writeVertexList(AseOutput& out, const TorusVertices& vertices) {
    out.text("\t\t*MESH_VERTEX_LIST {").endLine();
    for (std::size_t index = 0; index < vertices.positions.size(); ++index) {
        out.text("\t\t\t*MESH_VERTEX ")
            .integer(static_cast<std::int64_t>(index), 4)
            .vector(vertices.positions[index])
            .endLine();
    }
    out.text("\t\t}").endLine();
}

void writeFaceList(AseOutput& out, const TorusGrid& grid) {
    out.text("\t\t*MESH_FACE_LIST {").endLine();
    for (std::int64_t face = 0; face < grid.faceCount(); ++face) {
        const Triangle triangle = triangleAt(grid, face);
        out.text("\t\t\t*MESH_FACE ").integer(face, 4).text(":    A: ");
        out.integer(triangle.vertex[0], 4).text(" B: ").integer(triangle.vertex[1], 4);
        out.text(" C: ").integer(triangle.vertex[2], 4);
        out.text(" AB:    1 BC:    1 CA:    0\t *MESH_SMOOTHING ").integer(triangle.smoothing);
        out.text(" \t*MESH_MTLID 0").endLine();
    }
    out.text("\t\t}").endLine();
}

void writeTexVertexList(AseOutput& out, const TorusGrid& grid) {
    out.text("\t\t*MESH_TVERTLIST {").endLine();
    for (std::int64_t index = 0; index < grid.texVertexCount(); ++index) {
        const std::int64_t column = index % (grid.rings + 1);
        const std::int64_t row = index / (grid.rings + 1);
        const Vec3d uvw{static_cast<double>(column) / static_cast<double>(grid.rings),
                        static_cast<double>(row) / static_cast<double>(grid.sides), 0.0};
        out.text("\t\t\t*MESH_TVERT ").integer(index).vector(uvw).endLine();
    }
    out.text("\t\t}").endLine();
}

void writeTexFaceList(AseOutput& out, const TorusGrid& grid) {
    out.text("\t\t*MESH_TFACELIST {").endLine();
    for (std::int64_t face = 0; face < grid.faceCount(); ++face) {
        const Triangle triangle = triangleAt(grid, face);
        out.text("\t\t\t*MESH_TFACE ").integer(face);
        for (const std::int64_t corner : triangle.texVertex) {
            out.tab().integer(corner);
        }
        out.endLine();
    }
    out.text("\t\t}").endLine();
}

void writeNormals(AseOutput& out, const TorusGrid& grid, const TorusVertices& vertices) {
    out.text("\t\t*MESH_NORMALS {").endLine();
    for (std::int64_t face = 0; face < grid.faceCount(); ++face) {
        const Triangle triangle = triangleAt(grid, face);
        const auto positionOf = [&](std::size_t corner) {
            return vertices.positions[static_cast<std::size_t>(triangle.vertex[corner])];
        };
        const Vec3d faceNormal =
            normalized(cross(positionOf(1) - positionOf(0), positionOf(2) - positionOf(0)));
        out.text("\t\t\t*MESH_FACENORMAL ").integer(face).vector(faceNormal).endLine();
        for (const std::int64_t vertex : triangle.vertex) {
            out.text("\t\t\t\t*MESH_VERTEXNORMAL ")
                .integer(vertex)
                .vector(vertices.normals[static_cast<std::size_t>(vertex)])
                .endLine();
        }
    }
    out.text("\t\t}").endLine();
}

void writeTorus(AseOutput& out, const TorusGrid& grid) {
    const TorusVertices vertices = makeVertices(grid);
    writeLines(out, kSceneAndMaterials);
    writeLines(out, kObjectHeader);
    writeCount(out, "*MESH_NUMVERTEX", grid.vertexCount());
    writeCount(out, "*MESH_NUMFACES", grid.faceCount());
    writeVertexList(out, vertices);
    writeFaceList(out, grid);
    writeCount(out, "*MESH_NUMTVERTEX", grid.texVertexCount());
    writeTexVertexList(out, grid);
    writeCount(out, "*MESH_NUMTVFACES", grid.faceCount());
    writeTexFaceList(out, grid);
    writeCount(out, "*MESH_NUMCVERTEX", 0);
    writeNormals(out, grid, vertices);
    writeLines(out, kObjectFooter);
}

std::optional<std::int64_t> parseCount(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Writes the torus to a side file first and renames it over the output only when every byte
// was written, so a failed run never leaves a file that looks complete.
int generate(const TorusGrid& grid, const std::string& outputPath) {
    const std::string partialPath = outputPath + ".partial";
    FileHandle file(std::fopen(partialPath.c_str(), "wb"));
    if (!file) {
        std::fprintf(stderr, "generate_ase: cannot create %s: %s\n", partialPath.c_str(),
                     std::strerror(errno));
        return 1;
    }
    AseOutput out(std::move(file));
    writeTorus(out, grid);
    if (!out.close()) {
        std::fprintf(stderr, "generate_ase: writing %s failed: %s\n", partialPath.c_str(),
                     std::strerror(errno));
        std::remove(partialPath.c_str());
        return 1;
    }
    if (std::rename(partialPath.c_str(), outputPath.c_str()) != 0) {
        std::fprintf(stderr, "generate_ase: cannot rename %s to %s: %s\n", partialPath.c_str(),
                     outputPath.c_str(), std::strerror(errno));
        std::remove(partialPath.c_str());
        return 1;
    }
    return 0;
}

int run(std::span<char*> arguments) {
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: generate_ase FACES OUTPUT\n"
                             "  writes a closed torus of FACES triangles as an ASE file\n");
        return 2;
    }
    const std::optional<std::int64_t> faces = parseCount(arguments[1]);
    const std::optional<TorusGrid> grid = faces ? gridForFaces(*faces) : std::nullopt;
    if (!grid) {
        std::fprintf(stderr,
                     "generate_ase: FACES must be an even number up to %lld whose half is a "
                     "grid of at least 3 by 3 (got \"%s\")\n",
                     static_cast<long long>(kMaximumFaces), arguments[1]);
        return 2;
    }
    return generate(*grid, arguments[2]);
}

} // namespace
} // namespace tessarin

int main(int argc, char** argv) {
    return tessarin::run(std::span(argv, static_cast<std::size_t>(argc)));
}
