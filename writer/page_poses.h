// The poses of the viewer page (--html with --animation): each object's transform sampled at the
// scene's frames, in the page's frame, for the page's time slider.
#pragma once

#include "writer/code_form.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace tessarin {

// The floats of one sampled pose: the upper three rows of the affine 4 by 4 matrix, column by
// column (x axis, y axis, z axis, translation; three floats each).
inline constexpr std::size_t kPagePoseFloats = 12;

// The page samples at most this many poses in all; a longer animation is sampled every few
// frames (PagePoses::frameStep), so that a file claiming billions of frames gives a page of
// bounded size.
inline constexpr std::size_t kMostPagePoses = std::size_t{1} << 18;

struct PagePoses {
    double startSeconds = 0.0;
    double endSeconds = 0.0;
    // Sample s stands for the time startSeconds + s / samplesPerSecond.
    double samplesPerSecond = 30.0;
    std::size_t sampleCount = 1;
    std::size_t frameStep = 1; // the scene's frames from one sample to the next
    // By object: sampleCount poses (kPagePoseFloats each); one pose where the object stands
    // still in every sample; none where it stands still at rest (the identity).
    std::vector<std::vector<float>> objects;
};

// The transform that takes each object's vertices, as the page holds them (PageScene: moved by
// -centre and scaled by scale), to where its node has them at each of the scene's frames from
// the first to the last: objectTransform of its node (the same pose code as the unit's
// node_world), conjugated by the page's frame. An object without a node stands still at rest.
// Costs one pose evaluation per object and sample, at most kMostPagePoses in all.
PagePoses samplePagePoses(std::span<const DrawnObject> objects, const UnitAnimation& animation,
                          const std::array<double, 3>& centre, double scale);

} // namespace tessarin
