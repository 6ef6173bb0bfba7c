// The scene files the animation tests read: assimp-testmodels' ASE files and the examples, each
// read as the program reads a file (through its stored text).
#pragma once

#include "mesh/animation.h"
#include "mesh/animation_pose.h"
#include "tests/animation/gltf_scene.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tessarin::test {

// Every .ase file (any case) under assimp-testmodels' ASE folder and in examples/, sorted.
std::vector<std::filesystem::path> sceneFiles();

// The animated ones among them: those with at least one track.
std::vector<std::filesystem::path> animatedSceneFiles();

// The file read through a text source and its stored text, as the program reads an input.
SceneAnimation readAnimationFile(const std::filesystem::path& file);

// The names of the file's objects as the scene reader reads them from its stored text.
std::vector<std::string> sceneObjectNames(const std::filesystem::path& file);

// The height of what the file's objects draw: the extent along Y (up, once turned) of the box
// around every object's faces at rest.
double sceneHeight(const std::filesystem::path& file);

// A matrix of floats in doubles.
Matrix4d widened(const Matrix4f& m);

// The angle in degrees between the rotations of two transforms (their 3 by 3 parts, each column
// made unit length), and the distance between their translations.
double rotationDegrees(const Matrix4d& a, const Matrix4d& b);
double translationDistance(const Matrix4d& a, const Matrix4d& b);

} // namespace tessarin::test
