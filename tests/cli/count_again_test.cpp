// A count given again after its list, through the real binary: every position a kind draws is
// turned to Y-up, and the warning counts the corners that kind cannot reach.
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace tessarin::test {
namespace {

const std::string kVertexCountLoweredAfterItsList = "*MESH_NUMVERTEX 3\n"
                                                    "*MESH_NUMFACES 1\n"
                                                    "*MESH_VERTEX_LIST {\n"
                                                    "*MESH_VERTEX 0 0 1 2\n"
                                                    "*MESH_VERTEX 1 0 1 2\n"
                                                    "*MESH_VERTEX 2 0 1 2\n"
                                                    "}\n"
                                                    "*MESH_FACE_LIST {\n"
                                                    "*MESH_FACE 0: A: 0 B: 1 C: 2 *MESH_SMOOTHING "
                                                    "1 *MESH_MTLID 0\n"
                                                    "}\n"
                                                    "*MESH_NUMVERTEX 1\n";

struct KindCase {
    const char* kind;
    std::string drawn; // the part of the code that holds the positions
    std::string warning;
};

TEST(CountGivenAgain, EveryDrawnPositionIsTurnedAndTheWarningCountsWhatIsUnreachable) {
    const std::string turned = "0.,2.,-1.";
    const KindCase cases[] = {
        {"1",
         "\tglVertex3f(" + turned + ");\r\n\tglVertex3f(" + turned + ");\r\n\tglVertex3f(" +
             turned + ");\r\n",
         "Warning: in.ase breaks the mesh limits: 1 list not matching its count\n"},
        {"2",
         "\tdouble Varray[] = {\r\n\t" + turned + ",\r\n\t" + turned + ",\r\n\t" + turned +
             "\t};\r\n",
         "Warning: in.ase breaks the mesh limits: 1 list not matching its count\n"},
        // The per-vertex arrays end at the count: the two corners past it draw vertex 0.
        {"3",
         "\tGLubyte Farray[] = {\r\n\t0,0,0\t};\r\n\t//Vertex Array\r\n\tdouble Varray[] = "
         "{\r\n\t" +
             turned + "\t};\r\n",
         "Warning: in.ase breaks the mesh limits: 2 indices out of range, 1 list not matching "
         "its count\n"},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(std::string("kind ") + c.kind);
        TempDir folder;
        writeFile(folder / "in.ase", kVertexCountLoweredAfterItsList);
        const ProcessResult run =
            runProgram(TESSARIN_BINARY, {"-k", c.kind, "-o", "-", "in.ase"}, "", folder.path());
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.standardError, c.warning);
        EXPECT_NE(run.standardOutput.find(c.drawn), std::string::npos) << run.standardOutput;
        EXPECT_EQ(run.standardOutput.find("1.,2."), std::string::npos) << "a position unturned";
    }
}

} // namespace
} // namespace tessarin::test
