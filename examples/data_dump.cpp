// A complete program reading the data unit of model.ase, as an engine's vertex layout would.
// Beside model.ase, made and run with
//   tessarin --target data -k 3 --wrap model -o model_data.h model.ase
//   g++ -std=c++17 data_dump.cpp -o data_dump && ./data_dump
#include "model_data.h"

#include <cstdio>

int main() {
    std::printf("%zu vertices of %zu bytes, %zu indices of %zu bytes\n", model::vertex_count,
                model::stride, model::index_count, sizeof(model::index_type));
    if (model::has_normals) {
        std::printf("normal at byte %zu\n", model::normal_offset);
    }
    if (model::has_texcoords) {
        std::printf("texture coordinate at byte %zu\n", model::texcoord_offset);
    }
    const float* first = model::vertices;
    std::printf("first vertex at %g %g %g\n", first[0], first[1], first[2]);
    std::printf("box from %g %g %g to %g %g %g\n", model::bounds_min[0], model::bounds_min[1],
                model::bounds_min[2], model::bounds_max[0], model::bounds_max[1],
                model::bounds_max[2]);
    // A renderer uploads sizeof model::vertices and sizeof model::indices bytes as they are.
    return sizeof model::vertices == model::vertex_count * model::stride ? 0 : 1;
}
