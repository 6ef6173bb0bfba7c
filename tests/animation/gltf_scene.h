// A small glTF 2.0 reader for the tests: the node tree and the animation channels of a .gltf
// file and its buffers, and each node's world matrix at a time, as the format defines them.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessarin::test {

using Matrix4d = std::array<double, 16>; // column-major

struct GltfChannel {
    std::size_t node = 0;
    std::string path; // "translation", "rotation" or "scale"
    std::string interpolation;
    std::vector<double> times;
    std::vector<double> values; // 3 or 4 a key (CUBICSPLINE: in tangent, value, out tangent)
};

struct GltfNode {
    std::string name;
    std::vector<std::size_t> children;
    std::optional<Matrix4d> matrix;
    std::array<double, 3> translation{0, 0, 0};
    std::array<double, 4> rotation{0, 0, 0, 1}; // x, y, z, w
    std::array<double, 3> scale{1, 1, 1};
};

struct GltfScene {
    std::vector<GltfNode> nodes;
    std::vector<std::optional<std::size_t>> parents; // by node
    std::vector<GltfChannel> channels;
};

// The scene of a .gltf file (buffers from their files or data URIs); nullopt with the reason
// in error when it cannot be read.
std::optional<GltfScene> readGltf(const std::filesystem::path& file, std::string& error);

// The node's world matrix at that time: its channels sampled as their interpolation says (held
// at the ends), its parents' applied.
Matrix4d gltfWorld(const GltfScene& scene, std::size_t node, double seconds);

} // namespace tessarin::test
