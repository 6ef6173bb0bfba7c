// Prepares a scene's tracks for evaluation and evaluates its nodes' poses. The evaluation below
// is the one the generated code carries (writer/animation_code.cpp writes the same steps).
#include "mesh/animation_pose.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>

namespace tessarin {
namespace {

using Vec3d = std::array<double, 3>;
using Quat = std::array<double, 4>; // x, y, z, w
// An affine transform of column vectors: the 3 by 3 part column-major, then the translation.
using Affine = std::array<double, 12>;
using Matrix3 = std::array<double, 9>; // column-major

// ---- The evaluation (mirrored by the generated code) ----

double dot4(const Quat& a, const Quat& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

// The rotation from a to b at s, the shorter way round.
Quat slerp(const Quat& a, Quat b, double s) {
    double cosine = dot4(a, b);
    if (cosine < 0.0) {
        b = {-b[0], -b[1], -b[2], -b[3]};
        cosine = -cosine;
    }
    double wa = 1.0 - s;
    double wb = s;
    if (cosine < 0.9995) {
        const double angle = std::acos(cosine);
        const double sine = std::sin(angle);
        wa = std::sin((1.0 - s) * angle) / sine;
        wb = std::sin(s * angle) / sine;
    }
    Quat q = {wa * a[0] + wb * b[0], wa * a[1] + wb * b[1], wa * a[2] + wb * b[2],
              wa * a[3] + wb * b[3]};
    const double length = std::sqrt(dot4(q, q));
    if (length > 0.0) {
        q = {q[0] / length, q[1] / length, q[2] / length, q[3] / length};
    }
    return q;
}

double hermite(double a, double outgoing, double b, double incoming, double s) {
    const double s2 = s * s;
    const double s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * a + (s3 - 2 * s2 + s) * outgoing + (-2 * s3 + 3 * s2) * b +
           (s3 - s2) * incoming;
}

// The ease of a TCB segment: the time let slow out of its first key (from) and into its last
// (to), both in [0, 1], as the keyframer's ease curve (parabolic at the ends, linear between).
double ease(double s, double from, double to) {
    const double sum = from + to;
    if (!(sum > 0.0) || s <= 0.0 || s >= 1.0) {
        return s;
    }
    if (sum > 1.0) {
        from /= sum;
        to /= sum;
    }
    const double k = 1.0 / (2.0 - from - to);
    if (s < from) {
        return k / from * s * s;
    }
    if (s < 1.0 - to) {
        return k * (2.0 * s - from);
    }
    const double rest = 1.0 - s;
    return 1.0 - k / to * rest * rest;
}

// Where a time falls in a track: between key index and index + 1 at s in [0, 1] (s 0 also
// before the first key; s 1 after the last, with index + 1 the last key).
struct Place {
    std::int32_t index = 0;
    double s = 0.0;
};

double wide(float value) {
    return static_cast<double>(value);
}

// The values of key (of the track) and its shape, for a cubic track.
const float* valuesOf(const MotionTable& table, const MotionTrack& track, std::int32_t key,
                      std::size_t stride) {
    return table.keyValues.data() + static_cast<std::size_t>(track.firstValue) +
           static_cast<std::size_t>(key) * stride;
}
const float* shapeOf(const MotionTable& table, const MotionTrack& track, std::int32_t key) {
    return table.keyShapes.data() + static_cast<std::size_t>(track.firstShape) +
           static_cast<std::size_t>(key) * kMotionShapeCount;
}

Place placeIn(const MotionTable& table, const MotionTrack& track, double ticks) {
    const std::int32_t* const first = table.keyTicks.data() + track.firstKey;
    const std::int32_t count = track.keyCount;
    if (count < 2 || ticks <= first[0]) {
        return {0, 0.0};
    }
    if (ticks >= first[count - 1]) {
        return {count - 2, 1.0};
    }
    // The last key at or before the time.
    std::int32_t low = 0;
    std::int32_t high = count - 1;
    while (high - low > 1) {
        const std::int32_t middle = low + (high - low) / 2;
        if (first[middle] <= ticks) {
            low = middle;
        } else {
            high = middle;
        }
    }
    double start = first[low];
    const double end = first[low + 1];
    if (track.interpolation == Interpolation::Sampled && track.step > 0 &&
        end - start > track.step) {
        start = end - track.step;
        if (ticks <= start) {
            return {low, 0.0};
        }
    }
    return {low, (ticks - start) / (end - start)};
}

// The eased parameter of a cubic segment, or s itself.
double segmentParameter(const MotionTable& table, const MotionTrack& track, const Place& place) {
    if (track.interpolation != Interpolation::Cubic || track.keyCount < 2) {
        return place.s;
    }
    const float* const a = shapeOf(table, track, place.index);
    const float* const b = a + kMotionShapeCount;
    return ease(place.s, wide(a[8]), wide(b[9]));
}

// The first three values of the track's keys at the place, into out.
void vectorAt(const MotionTable& table, const MotionTrack& track, std::size_t stride,
              const Place& place, double s, double* out) {
    const float* const a = valuesOf(table, track, place.index, stride);
    if (track.keyCount < 2) {
        for (std::size_t i = 0; i < 3; ++i) {
            out[i] = wide(a[i]);
        }
        return;
    }
    const float* const b = a + stride;
    if (track.interpolation == Interpolation::Cubic) {
        const float* const shapeA = shapeOf(table, track, place.index);
        const float* const shapeB = shapeA + kMotionShapeCount;
        for (std::size_t i = 0; i < 3; ++i) {
            out[i] = hermite(wide(a[i]), wide(shapeA[i]), wide(b[i]), wide(shapeB[4 + i]), s);
        }
        return;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        out[i] = wide(a[i]) + (wide(b[i]) - wide(a[i])) * s;
    }
}

Quat quatFrom(const float* q) {
    return {wide(q[0]), wide(q[1]), wide(q[2]), wide(q[3])};
}

// A quaternion of a key's values at the place (offset into each key's values); cubic only for
// a rotation track (a scale's axis goes the shorter way round).
Quat quatAt(const MotionTable& table, const MotionTrack& track, std::size_t stride,
            std::size_t offset, const Place& place, double s, bool cubic) {
    const float* const a = valuesOf(table, track, place.index, stride) + offset;
    if (track.keyCount < 2) {
        return quatFrom(a);
    }
    const Quat qa = quatFrom(a);
    const Quat qb = quatFrom(a + stride);
    if (!cubic) {
        return slerp(qa, qb, s);
    }
    const float* const shapeA = shapeOf(table, track, place.index);
    const float* const shapeB = shapeA + kMotionShapeCount;
    return slerp(slerp(qa, qb, s), slerp(quatFrom(shapeA), quatFrom(shapeB + 4), s),
                 2.0 * s * (1.0 - s));
}

Matrix3 rotationMatrix(const Quat& q) {
    const double x = q[0];
    const double y = q[1];
    const double z = q[2];
    const double w = q[3];
    return {1 - 2 * (y * y + z * z), 2 * (x * y + w * z),     2 * (x * z - w * y),
            2 * (x * y - w * z),     1 - 2 * (x * x + z * z), 2 * (y * z + w * x),
            2 * (x * z + w * y),     2 * (y * z - w * x),     1 - 2 * (x * x + y * y)};
}

Matrix3 multiply3(const Matrix3& a, const Matrix3& b) {
    Matrix3 m{};
    for (std::size_t column = 0; column < 3; ++column) {
        for (std::size_t row = 0; row < 3; ++row) {
            m[column * 3 + row] = a[row] * b[column * 3] + a[3 + row] * b[column * 3 + 1] +
                                  a[6 + row] * b[column * 3 + 2];
        }
    }
    return m;
}

// The stretch of a scale key: the axis turned to the scale's axes, scaled, turned back.
Matrix3 stretchMatrix(const double* scale, const Quat& axis) {
    const Matrix3 u = rotationMatrix(axis);
    Matrix3 scaled = u;
    for (std::size_t column = 0; column < 3; ++column) {
        for (std::size_t row = 0; row < 3; ++row) {
            scaled[column * 3 + row] *= scale[column];
        }
    }
    const Matrix3 uTransposed = {u[0], u[3], u[6], u[1], u[4], u[7], u[2], u[5], u[8]};
    return multiply3(scaled, uTransposed);
}

// The node's transform relative to its parent at that time.
Affine localAt(const MotionTable& table, const NodeMotion& node, double ticks) {
    double translation[3] = {wide(node.translation[0]), wide(node.translation[1]),
                             wide(node.translation[2])};
    Quat rotation = quatFrom(node.rotation.data());
    Matrix3 stretch{};
    std::transform(node.stretch.begin(), node.stretch.end(), stretch.begin(), wide);
    if (node.tracks[0] >= 0) {
        const MotionTrack& track = table.tracks[static_cast<std::size_t>(node.tracks[0])];
        const Place place = placeIn(table, track, ticks);
        vectorAt(table, track, 3, place, segmentParameter(table, track, place), translation);
    }
    if (node.tracks[1] >= 0) {
        const MotionTrack& track = table.tracks[static_cast<std::size_t>(node.tracks[1])];
        const Place place = placeIn(table, track, ticks);
        rotation = quatAt(table, track, 4, 0, place, segmentParameter(table, track, place),
                          track.interpolation == Interpolation::Cubic);
    }
    if (node.tracks[2] >= 0) {
        const MotionTrack& track = table.tracks[static_cast<std::size_t>(node.tracks[2])];
        const Place place = placeIn(table, track, ticks);
        const double s = segmentParameter(table, track, place);
        double scale[3];
        vectorAt(table, track, 7, place, s, scale);
        stretch = stretchMatrix(scale, quatAt(table, track, 7, 3, place, place.s, false));
    }
    const Matrix3 turned = multiply3(rotationMatrix(rotation), stretch);
    Affine local{};
    std::copy(turned.begin(), turned.end(), local.begin());
    std::copy(translation, translation + 3, local.begin() + 9);
    return local;
}

// a times b.
Affine multiplyAffine(const Affine& a, const Affine& b) {
    Affine m{};
    for (std::size_t column = 0; column < 4; ++column) {
        for (std::size_t row = 0; row < 3; ++row) {
            m[column * 3 + row] = a[row] * b[column * 3] + a[3 + row] * b[column * 3 + 1] +
                                  a[6 + row] * b[column * 3 + 2] + (column == 3 ? a[9 + row] : 0.0);
        }
    }
    return m;
}

// The Z-up to Y-up turn, (x, y, z) to (x, z, -y), of an affine transform, as a 4 by 4 matrix.
Matrix4f turnedMatrix(const Affine& m) {
    Matrix4f out{};
    for (std::size_t column = 0; column < 4; ++column) {
        out[column * 4 + 0] = static_cast<float>(m[column * 3 + 0]);
        out[column * 4 + 1] = static_cast<float>(m[column * 3 + 2]);
        out[column * 4 + 2] = static_cast<float>(-m[column * 3 + 1]);
        out[column * 4 + 3] = column == 3 ? 1.0F : 0.0F;
    }
    return out;
}

constexpr Matrix4f kIdentity4 = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// ---- The preparation ----

// A number for the table: within the float range (NaN, which no finite input makes, as 0), so
// that every number of the table, and of the code written from it, is finite.
float toFloat(double value) {
    if (std::isnan(value)) {
        return 0.0F;
    }
    constexpr auto kLargest = static_cast<double>(std::numeric_limits<float>::max());
    return static_cast<float>(std::clamp(value, -kLargest, kLargest));
}

Affine affineOf(const NodeTransform& transform) {
    Affine m{};
    for (std::size_t row = 0; row < 4; ++row) {
        const Vec3f& r = transform.rows[row];
        m[row * 3 + 0] = wide(r.x);
        m[row * 3 + 1] = wide(r.y);
        m[row * 3 + 2] = wide(r.z);
    }
    return m;
}

double determinant3(const double* m) {
    return m[0] * (m[4] * m[8] - m[7] * m[5]) - m[3] * (m[1] * m[8] - m[7] * m[2]) +
           m[6] * (m[1] * m[5] - m[4] * m[2]);
}

// The inverse of an affine transform; nullopt where its 3 by 3 part has none.
std::optional<Affine> inverseAffine(const Affine& m) {
    const double det = determinant3(m.data());
    if (!std::isfinite(det) || std::abs(det) < 1e-30) {
        return std::nullopt;
    }
    Affine inverse{};
    inverse[0] = (m[4] * m[8] - m[7] * m[5]) / det;
    inverse[1] = (m[7] * m[2] - m[1] * m[8]) / det;
    inverse[2] = (m[1] * m[5] - m[4] * m[2]) / det;
    inverse[3] = (m[6] * m[5] - m[3] * m[8]) / det;
    inverse[4] = (m[0] * m[8] - m[6] * m[2]) / det;
    inverse[5] = (m[3] * m[2] - m[0] * m[5]) / det;
    inverse[6] = (m[3] * m[7] - m[6] * m[4]) / det;
    inverse[7] = (m[6] * m[1] - m[0] * m[7]) / det;
    inverse[8] = (m[0] * m[4] - m[3] * m[1]) / det;
    for (std::size_t row = 0; row < 3; ++row) {
        inverse[9 + row] =
            -(inverse[row] * m[9] + inverse[3 + row] * m[10] + inverse[6 + row] * m[11]);
    }
    return inverse;
}

// The rotation nearest to a 3 by 3 matrix of positive determinant (the polar decomposition's,
// by Higham's iteration: the average of the matrix and its inverse transpose); nullopt when
// the matrix has no inverse.
std::optional<Matrix3> nearestRotation(Matrix3 m) {
    constexpr int kMostSteps = 64;
    for (int step = 0; step < kMostSteps; ++step) {
        const double det = determinant3(m.data());
        if (!std::isfinite(det) || std::abs(det) < 1e-30) {
            return std::nullopt;
        }
        // The inverse transpose: the cofactors over the determinant.
        const Matrix3 inverseTransposed = {
            (m[4] * m[8] - m[7] * m[5]) / det, (m[6] * m[5] - m[3] * m[8]) / det,
            (m[3] * m[7] - m[6] * m[4]) / det, (m[7] * m[2] - m[1] * m[8]) / det,
            (m[0] * m[8] - m[6] * m[2]) / det, (m[6] * m[1] - m[0] * m[7]) / det,
            (m[1] * m[5] - m[4] * m[2]) / det, (m[3] * m[2] - m[0] * m[5]) / det,
            (m[0] * m[4] - m[3] * m[1]) / det};
        double change = 0.0;
        for (std::size_t i = 0; i < 9; ++i) {
            const double next = 0.5 * (m[i] + inverseTransposed[i]);
            change = std::max(change, std::abs(next - m[i]));
            m[i] = next;
        }
        if (change < 1e-14) {
            break;
        }
    }
    return m;
}

Quat quatOfRotation(const Matrix3& r) {
    // Column-major: r[column * 3 + row].
    const double m00 = r[0];
    const double m11 = r[4];
    const double m22 = r[8];
    const double trace = m00 + m11 + m22;
    Quat q{};
    if (trace > 0.0) {
        const double t = std::sqrt(trace + 1.0) * 2.0;
        q = {(r[5] - r[7]) / t, (r[6] - r[2]) / t, (r[1] - r[3]) / t, 0.25 * t};
    } else if (m00 > m11 && m00 > m22) {
        const double t = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        q = {0.25 * t, (r[3] + r[1]) / t, (r[6] + r[2]) / t, (r[5] - r[7]) / t};
    } else if (m11 > m22) {
        const double t = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        q = {(r[3] + r[1]) / t, 0.25 * t, (r[7] + r[5]) / t, (r[6] - r[2]) / t};
    } else {
        const double t = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        q = {(r[6] + r[2]) / t, (r[7] + r[5]) / t, 0.25 * t, (r[1] - r[3]) / t};
    }
    const double length = std::sqrt(dot4(q, q));
    return {q[0] / length, q[1] / length, q[2] / length, q[3] / length};
}

// The node's transform relative to its parent at rest, split into its parts.
void splitRest(const Affine& local, NodeMotion& node) {
    for (std::size_t i = 0; i < 3; ++i) {
        node.translation[i] = toFloat(local[9 + i]);
    }
    Matrix3 linear;
    std::copy_n(local.begin(), 9, linear.begin());
    // A mirror goes into the stretch, so that the rotation is a proper one.
    const double sign = determinant3(linear.data()) < 0.0 ? -1.0 : 1.0;
    Matrix3 unmirrored = linear;
    for (double& value : unmirrored) {
        value *= sign;
    }
    const std::optional<Matrix3> rotation = nearestRotation(unmirrored);
    if (!rotation) {
        // Flat or empty: no rotation to take out, the whole of it is stretch.
        for (std::size_t i = 0; i < 9; ++i) {
            node.stretch[i] = toFloat(linear[i]);
        }
        return;
    }
    const Quat q = quatOfRotation(*rotation);
    // The stretch is what is left once the rotation (as the floats hold it) is taken out.
    const Quat stored = {wide(toFloat(q[0])), wide(toFloat(q[1])), wide(toFloat(q[2])),
                         wide(toFloat(q[3]))};
    const Matrix3 r = rotationMatrix(stored);
    const Matrix3 rTransposed = {r[0], r[3], r[6], r[1], r[4], r[7], r[2], r[5], r[8]};
    const Matrix3 stretch = multiply3(rTransposed, linear);
    for (std::size_t i = 0; i < 4; ++i) {
        node.rotation[i] = toFloat(stored[i]);
    }
    for (std::size_t i = 0; i < 9; ++i) {
        node.stretch[i] = toFloat(stretch[i]);
    }
}

// The rotation a file's axis and angle stand for, as a quaternion of column vectors: the file's
// angle turns the other way (its rows are those of the column-vector rotation by the angle).
Quat quatOfAxisAngle(float x, float y, float z, float angle) {
    const double length = std::sqrt(wide(x) * wide(x) + wide(y) * wide(y) + wide(z) * wide(z));
    if (!(length > 0.0) || !std::isfinite(length)) {
        return {0.0, 0.0, 0.0, 1.0};
    }
    const double half = -0.5 * wide(angle);
    const double sine = std::sin(half) / length;
    return {wide(x) * sine, wide(y) * sine, wide(z) * sine, std::cos(half)};
}

Quat multiplyQuat(const Quat& a, const Quat& b) {
    return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
            a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
            a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
            a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

Quat normalised(const Quat& q) {
    const double length = std::sqrt(dot4(q, q));
    return length > 0.0 ? Quat{q[0] / length, q[1] / length, q[2] / length, q[3] / length}
                        : Quat{0.0, 0.0, 0.0, 1.0};
}

Quat conjugate(const Quat& q) {
    return {-q[0], -q[1], -q[2], q[3]};
}

// The logarithm of a unit quaternion: its axis times its half angle.
Vec3d logQuat(const Quat& q) {
    const double sine = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    if (!(sine > 1e-12)) {
        return {0.0, 0.0, 0.0};
    }
    const double half = std::atan2(sine, q[3]);
    return {q[0] / sine * half, q[1] / sine * half, q[2] / sine * half};
}

Quat expQuat(const Vec3d& v) {
    const double half = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(half > 1e-12)) {
        return {0.0, 0.0, 0.0, 1.0};
    }
    const double sine = std::sin(half) / half;
    return {v[0] * sine, v[1] * sine, v[2] * sine, std::cos(half)};
}

double clamped(float value, double low, double high) {
    return std::clamp(static_cast<double>(value), low, high);
}

// The tangents of a TCB key from the differences to it (incoming) and from it (outgoing), each
// weighted by the key's tension, continuity and bias and by the spacing of its neighbours; at
// an end, where one difference is missing, both are the one there is times 1 - tension.
struct Tangents {
    Vec3d outgoing{};
    Vec3d incoming{};
};

// A key of a track as the animation holds it: its time and its numbers (see keyNumberCount).
struct KeyView {
    std::int32_t ticks = 0;
    const float* numbers = nullptr;
};

// A TCB key's tension, continuity, bias, ease in and ease out follow its value.
const float* tcbOf(const Track& track, const KeyView& key) {
    return key.numbers + keyValueCount(track.channel);
}

Tangents tcbTangents(const float* tcb, const Vec3d* in, const Vec3d* out, double before,
                     double after) {
    const double t = clamped(tcb[0], -1.0, 1.0);
    const double c = clamped(tcb[1], -1.0, 1.0);
    const double b = clamped(tcb[2], -1.0, 1.0);
    Tangents tangents;
    if (in == nullptr && out == nullptr) {
        return tangents; // a single key: nothing to follow
    }
    if (in == nullptr || out == nullptr) {
        const Vec3d& only = in != nullptr ? *in : *out;
        for (std::size_t i = 0; i < 3; ++i) {
            tangents.outgoing[i] = (1.0 - t) * only[i];
            tangents.incoming[i] = tangents.outgoing[i];
        }
        return tangents;
    }
    const double spacingOut = 2.0 * after / (before + after);
    const double spacingIn = 2.0 * before / (before + after);
    for (std::size_t i = 0; i < 3; ++i) {
        const double outgoing = (1 - t) * (1 + c) * (1 + b) / 2 * (*in)[i] +
                                (1 - t) * (1 - c) * (1 - b) / 2 * (*out)[i];
        const double incoming = (1 - t) * (1 - c) * (1 + b) / 2 * (*in)[i] +
                                (1 - t) * (1 + c) * (1 - b) / 2 * (*out)[i];
        tangents.outgoing[i] = outgoing * spacingOut;
        tangents.incoming[i] = incoming * spacingIn;
    }
    return tangents;
}

class MotionBuilder {
public:
    MotionBuilder(const SceneAnimation& animation, MotionTable& table)
        : animation_(animation), table_(table) {}

    void build() {
        const SceneTime& time = animation_.time;
        table_.ticksPerSecond = time.ticksPerSecond();
        table_.startSeconds = time.startSeconds();
        table_.endSeconds = time.endSeconds();
        const std::int32_t step = sampleStep();
        std::vector<std::int32_t> prepared(animation_.tracks.size(), -1);
        for (std::size_t i = 0; i < animation_.tracks.size(); ++i) {
            prepared[i] = addTrack(animation_.tracks[i], step);
        }
        const std::size_t count = animation_.nodes.size();
        table_.nodes.resize(count);
        table_.rest.resize(count, kIdentity4);
        table_.restInverse.resize(count, kIdentity4);
        table_.restInvertible.resize(count, 0);
        for (std::size_t i = 0; i < count; ++i) {
            addNode(i, prepared);
        }
    }

private:
    // The grid the exporter sampled on: the greatest common divisor of every sample's distance
    // from the first frame, if it is a whole number of frames (otherwise there is none known).
    std::int32_t sampleStep() const {
        const SceneTime& time = animation_.time;
        const std::int64_t firstTick =
            static_cast<std::int64_t>(time.firstFrame) * time.ticksPerFrame;
        std::int64_t step = 0;
        for (const Track& track : animation_.tracks) {
            if (track.form != TrackForm::Samples) {
                continue;
            }
            for (std::size_t k = 0; k < track.keyCount; ++k) {
                const std::int64_t distance = animation_.keyTicks[track.firstKey + k] - firstTick;
                step = std::gcd(step, distance < 0 ? -distance : distance);
            }
        }
        if (step == 0 || step % time.ticksPerFrame != 0 || step > INT32_MAX) {
            return 0;
        }
        return static_cast<std::int32_t>(step);
    }

    std::int32_t addTrack(const Track& track, std::int32_t step) {
        MotionTrack motion;
        motion.interpolation =
            track.form == TrackForm::Samples
                ? Interpolation::Sampled
                : (track.form == TrackForm::Linear ? Interpolation::Linear : Interpolation::Cubic);
        motion.step = track.form == TrackForm::Samples ? step : 0;
        motion.firstKey = static_cast<std::int32_t>(table_.keyTicks.size());
        motion.keyCount = static_cast<std::int32_t>(track.keyCount);
        motion.firstValue = static_cast<std::int32_t>(table_.keyValues.size());
        std::vector<KeyView>& keys = keys_;
        keys.clear();
        const std::size_t stride = keyNumberCount(track.channel, track.form);
        for (std::size_t k = 0; k < track.keyCount; ++k) {
            keys.push_back({animation_.keyTicks[track.firstKey + k],
                            animation_.keyNumbers.data() + track.firstNumber + k * stride});
            table_.keyTicks.push_back(keys.back().ticks);
        }
        if (track.channel == TrackChannel::Rotation) {
            addRotations(track, keys);
        } else {
            addVectors(track, keys);
        }
        if (motion.interpolation == Interpolation::Cubic) {
            motion.firstShape = static_cast<std::int32_t>(table_.keyShapes.size());
            addShapes(track, keys, motion);
        }
        table_.tracks.push_back(motion);
        return static_cast<std::int32_t>(table_.tracks.size() - 1);
    }

    // Every rotation key turns on from the one before it (the first from none), in the parent's
    // axes: each absolute rotation is the key's rotation times the previous one. The quaternions
    // are kept on one side, so that neighbours lie the short way round from each other.
    void addRotations(const Track& track, const std::vector<KeyView>& keys) {
        Quat previous = {0.0, 0.0, 0.0, 1.0};
        rotations_.clear();
        for (std::size_t k = 0; k < track.keyCount; ++k) {
            const float* const v = keys[k].numbers;
            Quat q = normalised(multiplyQuat(quatOfAxisAngle(v[0], v[1], v[2], v[3]), previous));
            if (dot4(q, previous) < 0.0) {
                q = {-q[0], -q[1], -q[2], -q[3]};
            }
            previous = q;
            rotations_.push_back(q);
            for (const double component : q) {
                table_.keyValues.push_back(toFloat(component));
            }
        }
    }

    void addVectors(const Track& track, const std::vector<KeyView>& keys) {
        Quat previous = {0.0, 0.0, 0.0, 1.0};
        for (std::size_t k = 0; k < track.keyCount; ++k) {
            const float* const n = keys[k].numbers;
            for (std::size_t i = 0; i < 3; ++i) {
                table_.keyValues.push_back(n[i]);
            }
            if (track.channel == TrackChannel::Scale) {
                // The stretch axis is absolute, not relative to the key before.
                Quat axis = quatOfAxisAngle(n[3], n[4], n[5], n[6]);
                if (dot4(axis, previous) < 0.0) {
                    axis = {-axis[0], -axis[1], -axis[2], -axis[3]};
                }
                previous = axis;
                for (const double component : axis) {
                    table_.keyValues.push_back(toFloat(component));
                }
            }
        }
    }

    Vec3d valueOf(const MotionTrack& motion, std::size_t stride, std::size_t k) const {
        const float* v = valuesOf(table_, motion, static_cast<std::int32_t>(k), stride);
        return {wide(v[0]), wide(v[1]), wide(v[2])};
    }

    static double ticksBetween(const std::vector<KeyView>& keys, std::size_t from, std::size_t to) {
        return static_cast<double>(keys[to].ticks) - static_cast<double>(keys[from].ticks);
    }

    void addShapes(const Track& track, const std::vector<KeyView>& keys,
                   const MotionTrack& motion) {
        const std::size_t stride = motionValueCount(track.channel);
        const std::size_t count = track.keyCount;
        for (std::size_t k = 0; k < count; ++k) {
            std::array<float, kMotionShapeCount> shape{};
            const double before = k > 0 ? ticksBetween(keys, k - 1, k) : 0.0;
            const double after = k + 1 < count ? ticksBetween(keys, k, k + 1) : 0.0;
            if (track.channel == TrackChannel::Rotation) {
                rotationShape(tcbOf(track, keys[k]), k, count, before, after, shape);
            } else if (track.form == TrackForm::Bezier) {
                // The tangents are slopes a tick, out of the key and into it from behind: the
                // segment's derivative over its whole length is the slope times its ticks.
                const float* const in = keys[k].numbers + keyValueCount(track.channel);
                const float* const out = in + 3;
                const Vec3d outgoing = {wide(out[0]) * after, wide(out[1]) * after,
                                        wide(out[2]) * after};
                const Vec3d incoming = {-wide(in[0]) * before, -wide(in[1]) * before,
                                        -wide(in[2]) * before};
                for (std::size_t i = 0; i < 3; ++i) {
                    shape[i] = toFloat(outgoing[i]);
                    shape[4 + i] = toFloat(incoming[i]);
                }
            } else {
                const Vec3d here = valueOf(motion, stride, k);
                Vec3d in{};
                Vec3d out{};
                if (k > 0) {
                    const Vec3d back = valueOf(motion, stride, k - 1);
                    in = {here[0] - back[0], here[1] - back[1], here[2] - back[2]};
                }
                if (k + 1 < count) {
                    const Vec3d next = valueOf(motion, stride, k + 1);
                    out = {next[0] - here[0], next[1] - here[1], next[2] - here[2]};
                }
                const Tangents tangents =
                    tcbTangents(tcbOf(track, keys[k]), k > 0 ? &in : nullptr,
                                k + 1 < count ? &out : nullptr, before, after);
                for (std::size_t i = 0; i < 3; ++i) {
                    shape[i] = toFloat(tangents.outgoing[i]);
                    shape[4 + i] = toFloat(tangents.incoming[i]);
                }
            }
            if (track.form == TrackForm::Tcb) {
                const float* const tcb = tcbOf(track, keys[k]);
                shape[8] = toFloat(clamped(tcb[4], 0.0, 1.0));
                shape[9] = toFloat(clamped(tcb[3], 0.0, 1.0));
            }
            table_.keyShapes.insert(table_.keyShapes.end(), shape.begin(), shape.end());
        }
    }

    // The squad controls of a rotation key: the TCB tangents of the logarithms of the turns
    // into and out of it, made into inner quaternions of the segments on either side.
    void rotationShape(const float* tcb, std::size_t k, std::size_t count, double before,
                       double after, std::array<float, kMotionShapeCount>& shape) const {
        const Quat& here = rotations_[k];
        const Quat inverse = conjugate(here);
        Vec3d in{};
        Vec3d out{};
        if (k > 0) {
            in = logQuat(multiplyQuat(conjugate(rotations_[k - 1]), here));
        }
        if (k + 1 < count) {
            out = logQuat(multiplyQuat(inverse, rotations_[k + 1]));
        }
        const bool hasIn = k > 0;
        const bool hasOut = k + 1 < count;
        Quat outgoing = here;
        Quat incoming = here;
        if (hasIn || hasOut) {
            const Tangents t =
                tcbTangents(tcb, hasIn ? &in : nullptr, hasOut ? &out : nullptr, before, after);
            const Vec3d& inSide = hasIn ? in : out;
            const Vec3d& outSide = hasOut ? out : in;
            outgoing = multiplyQuat(
                here, expQuat({(t.outgoing[0] - outSide[0]) / 2, (t.outgoing[1] - outSide[1]) / 2,
                               (t.outgoing[2] - outSide[2]) / 2}));
            incoming = multiplyQuat(
                here, expQuat({(inSide[0] - t.incoming[0]) / 2, (inSide[1] - t.incoming[1]) / 2,
                               (inSide[2] - t.incoming[2]) / 2}));
        }
        for (std::size_t i = 0; i < 4; ++i) {
            shape[i] = toFloat(outgoing[i]);
            shape[4 + i] = toFloat(incoming[i]);
        }
    }

    void addNode(std::size_t index, const std::vector<std::int32_t>& prepared) {
        const Node& node = animation_.nodes[index];
        NodeMotion& motion = table_.nodes[index];
        motion.parent = node.parent;
        for (std::size_t channel = 0; channel < 3; ++channel) {
            const std::int32_t track = node.tracks[channel];
            motion.tracks[channel] = track >= 0 ? prepared[static_cast<std::size_t>(track)] : -1;
        }
        const Affine world = affineOf(node.rest);
        Affine local = world;
        if (node.parent >= 0) {
            const Affine parent =
                affineOf(animation_.nodes[static_cast<std::size_t>(node.parent)].rest);
            if (const std::optional<Affine> inverse = inverseAffine(parent)) {
                local = multiplyAffine(*inverse, world);
            }
        }
        splitRest(local, motion);
        const Matrix4f rest = restMatrix(node.rest);
        table_.rest[index] = rest;
        Affine turned{};
        for (std::size_t column = 0; column < 4; ++column) {
            for (std::size_t row = 0; row < 3; ++row) {
                turned[column * 3 + row] = wide(rest[column * 4 + row]);
            }
        }
        const std::optional<Affine> inverse = inverseAffine(turned);
        if (!inverse) {
            return;
        }
        Matrix4f inverse4{};
        for (std::size_t column = 0; column < 4; ++column) {
            for (std::size_t row = 0; row < 3; ++row) {
                inverse4[column * 4 + row] = static_cast<float>((*inverse)[column * 3 + row]);
            }
            inverse4[column * 4 + 3] = column == 3 ? 1.0F : 0.0F;
        }
        if (std::all_of(inverse4.begin(), inverse4.end(),
                        [](float value) { return std::isfinite(value); })) {
            table_.restInverse[index] = inverse4;
            table_.restInvertible[index] = 1;
        }
    }

    const SceneAnimation& animation_;
    MotionTable& table_;
    std::vector<KeyView> keys_;   // the keys of the track being added
    std::vector<Quat> rotations_; // their absolute rotations, of a rotation track
};

} // namespace

MotionTable prepareMotion(const SceneAnimation& animation) {
    MotionTable table;
    MotionBuilder(animation, table).build();
    return table;
}

Matrix4f restMatrix(const NodeTransform& transform) {
    return turnedMatrix(affineOf(transform));
}

Matrix4f nodeWorld(const MotionTable& table, std::size_t node, double seconds) {
    if (node >= table.nodes.size()) {
        return kIdentity4;
    }
    const double ticks = seconds * table.ticksPerSecond;
    Affine world = localAt(table, table.nodes[node], ticks);
    // Parents are resolved without rings; the count bounds the walk all the same.
    std::size_t steps = table.nodes.size();
    for (std::int32_t parent = table.nodes[node].parent; parent >= 0 && steps > 0; --steps) {
        const NodeMotion& above = table.nodes[static_cast<std::size_t>(parent)];
        world = multiplyAffine(localAt(table, above, ticks), world);
        parent = above.parent;
    }
    return turnedMatrix(world);
}

Matrix4f objectTransform(const MotionTable& table, std::size_t node, double seconds) {
    if (node >= table.nodes.size() || table.restInvertible[node] == 0) {
        return kIdentity4;
    }
    const Matrix4f world = nodeWorld(table, node, seconds);
    const Matrix4f& inverse = table.restInverse[node];
    Matrix4f out{};
    for (std::size_t column = 0; column < 4; ++column) {
        for (std::size_t row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (std::size_t k = 0; k < 4; ++k) {
                sum += wide(world[k * 4 + row]) * wide(inverse[column * 4 + k]);
            }
            out[column * 4 + row] = static_cast<float>(sum);
        }
    }
    return out;
}

std::vector<std::int32_t> geometryNodes(const SceneAnimation& animation) {
    std::vector<std::int32_t> nodes;
    for (std::size_t i = 0; i < animation.nodes.size(); ++i) {
        if (animation.nodes[i].kind == NodeKind::Geometry) {
            nodes.push_back(static_cast<std::int32_t>(i));
        }
    }
    return nodes;
}

} // namespace tessarin
