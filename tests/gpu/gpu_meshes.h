// The meshes the GPU passes are proved on, in the kind 3 indexed form the buffer targets draw:
// the example models, the objects of assimp's ASE scenes (faces grouped by sub-material where
// their material has some), and generated tori.
#pragma once

#include "mesh/index_optimisation.h"
#include "writer/interleaved_vertices.h"

#include <string>
#include <vector>

namespace tessarin::test {

struct GpuMesh {
    std::string name;
    InterleavedVertices vertices;   // indexed
    std::vector<IndexRange> groups; // none: one group
};

// Every example model (named by its file), the objects of the example scene and of the assimp
// scenes (named "FILE #N"), those without faces left out; read once.
const std::vector<GpuMesh>& realMeshes();

// A torus of 100,000 faces in file order: more triangles than one cache slice.
const GpuMesh& slicedTorus();
// A torus of 300,000 faces in file order: more triangles than four cache slices, so that the
// overdraw order too runs on its slices' cache order.
const GpuMesh& largeTorus();
// A torus of 80,000 faces whose triangles are listed in a shuffled order (fixed seed).
const GpuMesh& shuffledTorus();

} // namespace tessarin::test
