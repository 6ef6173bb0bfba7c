// Writes a scene's animation as C++: the tables of the prepared motion and the steps of
// mesh/animation_pose.cpp's evaluation over them, for data units and GL units.
#include "writer/animation_code.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace tessarin {
namespace {

// The records of the prepared motion (see MotionTrack and NodeMotion).
constexpr std::string_view kMotionTypes =
    R"code(// A track: its keys' ticks, values and (cubic only) shapes from the first of each, and how it
// goes from key to key: 0 linear over the sampling step (a longer gap holds the sample before), 1
// linear, 2 cubic with ease.
struct track_record {
	int interpolation;
	int first_key;
	int key_count;
	int first_value;
	int first_shape;
	int step;
};
// A node: its parent, its position, rotation and scale tracks (-1: none), the parts of its rest
// relative to its parent that stand in for missing tracks, and the inverse of its rest.
struct node_motion {
	int parent;
	int tracks[3];
	float translation[3];
	float rotation[4];
	float stretch[9];
	int invertible;
	float rest_inverse[16];
};
)code";

// The evaluation, over the arrays of the enclosing namespace.
constexpr std::string_view kEvaluation = R"code(
struct place {
	int index;
	double s;
};

inline double dot4(const double* a, const double* b) {
	return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

// The rotation from a to b at s, the shorter way round.
inline void slerp(const double* a, const double* b, double s, double* out) {
	double cosine = dot4(a, b);
	double sign = 1.0;
	if (cosine < 0.0) {
		sign = -1.0;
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
	for (int i = 0; i < 4; ++i) {
		out[i] = wa * a[i] + wb * (sign * b[i]);
	}
	const double length = std::sqrt(dot4(out, out));
	if (length > 0.0) {
		for (int i = 0; i < 4; ++i) {
			out[i] /= length;
		}
	}
}

inline double hermite(double a, double outgoing, double b, double incoming, double s) {
	const double s2 = s * s;
	const double s3 = s2 * s;
	return (2 * s3 - 3 * s2 + 1) * a + (s3 - 2 * s2 + s) * outgoing + (-2 * s3 + 3 * s2) * b +
	       (s3 - s2) * incoming;
}

// The ease of a cubic segment out of its first key (from) and into its last (to).
inline double ease(double s, double from, double to) {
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

// Between key index and index + 1 at s: a binary search of the track's ticks.
inline place place_in(const track_record& track, double ticks) {
	const int* const first = key_ticks + track.first_key;
	const int count = track.key_count;
	place at = {0, 0.0};
	if (count < 2 || ticks <= static_cast<double>(first[0])) {
		return at;
	}
	if (ticks >= static_cast<double>(first[count - 1])) {
		at.index = count - 2;
		at.s = 1.0;
		return at;
	}
	int low = 0;
	int high = count - 1;
	while (high - low > 1) {
		const int middle = low + (high - low) / 2;
		if (static_cast<double>(first[middle]) <= ticks) {
			low = middle;
		} else {
			high = middle;
		}
	}
	double start = static_cast<double>(first[low]);
	const double end = static_cast<double>(first[low + 1]);
	at.index = low;
	if (track.interpolation == 0 && track.step > 0 && end - start > static_cast<double>(track.step)) {
		start = end - static_cast<double>(track.step);
		if (ticks <= start) {
			return at;
		}
	}
	at.s = (ticks - start) / (end - start);
	return at;
}

inline const float* shape_of(const track_record& track, int key) {
	return key_shapes + track.first_shape + key * 10;
}

inline double segment_parameter(const track_record& track, const place& at) {
	if (!cubic_tracks || track.interpolation != 2 || track.key_count < 2) {
		return at.s;
	}
	const float* const a = shape_of(track, at.index);
	return ease(at.s, static_cast<double>(a[8]), static_cast<double>(a[10 + 9]));
}

// The first three values of the track's keys at the place.
inline void vector_at(const track_record& track, int stride, const place& at, double s,
                      double* out) {
	const float* const a = key_values + track.first_value + at.index * stride;
	if (track.key_count < 2) {
		for (int i = 0; i < 3; ++i) {
			out[i] = static_cast<double>(a[i]);
		}
		return;
	}
	const float* const b = a + stride;
	if (cubic_tracks && track.interpolation == 2) {
		const float* const shape_a = shape_of(track, at.index);
		const float* const shape_b = shape_a + 10;
		for (int i = 0; i < 3; ++i) {
			out[i] = hermite(static_cast<double>(a[i]), static_cast<double>(shape_a[i]),
			                 static_cast<double>(b[i]), static_cast<double>(shape_b[4 + i]), s);
		}
		return;
	}
	for (int i = 0; i < 3; ++i) {
		out[i] = static_cast<double>(a[i]) +
		         (static_cast<double>(b[i]) - static_cast<double>(a[i])) * s;
	}
}

inline void quat_from(const float* q, double* out) {
	for (int i = 0; i < 4; ++i) {
		out[i] = static_cast<double>(q[i]);
	}
}

// A quaternion of the track's keys (at offset in their values) at the place: squad for a cubic
// rotation, the shorter arc otherwise.
inline void quat_at(const track_record& track, int stride, int offset, const place& at, double s,
                    bool cubic, double* out) {
	const float* const a = key_values + track.first_value + at.index * stride + offset;
	if (track.key_count < 2) {
		quat_from(a, out);
		return;
	}
	double qa[4];
	double qb[4];
	quat_from(a, qa);
	quat_from(a + stride, qb);
	if (!cubic_tracks || !cubic) {
		slerp(qa, qb, s, out);
		return;
	}
	const float* const shape_a = shape_of(track, at.index);
	double ca[4];
	double cb[4];
	quat_from(shape_a, ca);
	quat_from(shape_a + 10 + 4, cb);
	double outer[4];
	double inner[4];
	slerp(qa, qb, s, outer);
	slerp(ca, cb, s, inner);
	slerp(outer, inner, 2.0 * s * (1.0 - s), out);
}

// Column-major 3 by 3 matrices.
inline void rotation_matrix(const double* q, double* m) {
	const double x = q[0];
	const double y = q[1];
	const double z = q[2];
	const double w = q[3];
	m[0] = 1 - 2 * (y * y + z * z);
	m[1] = 2 * (x * y + w * z);
	m[2] = 2 * (x * z - w * y);
	m[3] = 2 * (x * y - w * z);
	m[4] = 1 - 2 * (x * x + z * z);
	m[5] = 2 * (y * z + w * x);
	m[6] = 2 * (x * z + w * y);
	m[7] = 2 * (y * z - w * x);
	m[8] = 1 - 2 * (x * x + y * y);
}

inline void multiply3(const double* a, const double* b, double* m) {
	for (int column = 0; column < 3; ++column) {
		for (int row = 0; row < 3; ++row) {
			m[column * 3 + row] = a[row] * b[column * 3] + a[3 + row] * b[column * 3 + 1] +
			                      a[6 + row] * b[column * 3 + 2];
		}
	}
}

// The stretch of a scale: its axis turned to the scale's axes, scaled, turned back.
inline void stretch_matrix(const double* scale, const double* axis, double* m) {
	double u[9];
	rotation_matrix(axis, u);
	double scaled[9];
	for (int column = 0; column < 3; ++column) {
		for (int row = 0; row < 3; ++row) {
			scaled[column * 3 + row] = u[column * 3 + row] * scale[column];
		}
	}
	const double transposed[9] = {u[0], u[3], u[6], u[1], u[4], u[7], u[2], u[5], u[8]};
	multiply3(scaled, transposed, m);
}

// The node's transform relative to its parent: the 3 by 3 part column-major, then the
// translation.
inline void local_at(const node_motion& node, double ticks, double* local) {
	double translation[3];
	for (int i = 0; i < 3; ++i) {
		translation[i] = static_cast<double>(node.translation[i]);
	}
	double rotation[4];
	quat_from(node.rotation, rotation);
	double stretch[9];
	for (int i = 0; i < 9; ++i) {
		stretch[i] = static_cast<double>(node.stretch[i]);
	}
	if (node.tracks[0] >= 0) {
		const track_record& track = tracks[node.tracks[0]];
		const place at = place_in(track, ticks);
		vector_at(track, 3, at, segment_parameter(track, at), translation);
	}
	if (node.tracks[1] >= 0) {
		const track_record& track = tracks[node.tracks[1]];
		const place at = place_in(track, ticks);
		quat_at(track, 4, 0, at, segment_parameter(track, at),
		        cubic_tracks && track.interpolation == 2, rotation);
	}
	if (node.tracks[2] >= 0) {
		const track_record& track = tracks[node.tracks[2]];
		const place at = place_in(track, ticks);
		double scale[3];
		vector_at(track, 7, at, segment_parameter(track, at), scale);
		double axis[4];
		quat_at(track, 7, 3, at, at.s, false, axis);
		stretch_matrix(scale, axis, stretch);
	}
	double turn[9];
	rotation_matrix(rotation, turn);
	multiply3(turn, stretch, local);
	for (int i = 0; i < 3; ++i) {
		local[9 + i] = translation[i];
	}
}

// a times b, affine transforms as local_at gives them.
inline void multiply_affine(const double* a, const double* b, double* m) {
	for (int column = 0; column < 4; ++column) {
		for (int row = 0; row < 3; ++row) {
			m[column * 3 + row] = a[row] * b[column * 3] + a[3 + row] * b[column * 3 + 1] +
			                      a[6 + row] * b[column * 3 + 2] + (column == 3 ? a[9 + row] : 0.0);
		}
	}
}

inline void identity(float out[16]) {
	for (int i = 0; i < 16; ++i) {
		out[i] = i % 5 == 0 ? 1.0f : 0.0f;
	}
}

// The node's axes into the world at that time, turned from Z up to Y up: (x, y, z) to
// (x, z, -y). Walks up the parents, one search per track.
inline void world_of(std::size_t node, double seconds, float out[16]) {
	if (node >= motion_count) {
		identity(out);
		return;
	}
	const double ticks = seconds * ticks_per_second;
	double world[12];
	local_at(motions[node], ticks, world);
	std::size_t steps = motion_count;
	for (int parent = motions[node].parent; parent >= 0 && steps > 0; --steps) {
		double local[12];
		local_at(motions[parent], ticks, local);
		double product[12];
		multiply_affine(local, world, product);
		for (int i = 0; i < 12; ++i) {
			world[i] = product[i];
		}
		parent = motions[parent].parent;
	}
	for (int column = 0; column < 4; ++column) {
		out[column * 4 + 0] = static_cast<float>(world[column * 3 + 0]);
		out[column * 4 + 1] = static_cast<float>(world[column * 3 + 2]);
		out[column * 4 + 2] = static_cast<float>(-world[column * 3 + 1]);
		out[column * 4 + 3] = column == 3 ? 1.0f : 0.0f;
	}
}

// world_of times the inverse of the node's rest.
inline void transform_of(std::size_t object, double seconds, float out[16]) {
	if (object >= object_count || object_node[object] < 0 ||
	    motions[object_node[object]].invertible == 0) {
		identity(out);
		return;
	}
	const node_motion& node = motions[object_node[object]];
	float world[16];
	world_of(static_cast<std::size_t>(object_node[object]), seconds, world);
	for (int column = 0; column < 4; ++column) {
		for (int row = 0; row < 4; ++row) {
			double sum = 0.0;
			for (int k = 0; k < 4; ++k) {
				sum += static_cast<double>(world[k * 4 + row]) *
				       static_cast<double>(node.rest_inverse[column * 4 + k]);
			}
			out[column * 4 + row] = static_cast<float>(sum);
		}
	}
}
)code";

// Describes the fields of the records that putRecordTypes declares and putConstants fills by
// position.
constexpr std::string_view kRecordComment =
    "// The scene's nodes in file order: *NODE_NAME; the parent's index (-1: none); the rest, the "
    "node's\n// axes into the world at the first frame (Y up, column-major). Cameras and lights "
    "name their\n// node: field of view (radians), near and far planes; colour r, g, b and "
    "intensity.\n";

// Writes count entries, perLine to a line, each by put(i), separated by commas.
template <typename Put>
void putList(SourceSink& sink, std::size_t count, std::size_t perLine, Put put) {
    // Line breaks depend on the index: with 5 entries and perLine 2, entries 0, 2 and 4 start a
    // new line and entries 1 and 3 follow after a space. The comma is written after an entry, and
    // the last one gets none.
    sink.putText("{");
    // An empty list becomes "{}", which zero-initializes the single entry that extentOf gives a
    // table without entries.
    if (count == 0) {
        sink.putText("}");
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        sink.putText(i % perLine == 0 ? "\n\t" : " ");
        put(i);
        if (i + 1 < count) {
            sink.putChar(',');
        }
    }
    sink.putText("\n}");
}

// Takes a range of floats, be it an array or a container, so the separator depends on a flag and
// not on an index. The values 1, 0, 0 come out as one braced list, which fills an array field of a
// record.
template <typename Floats> void putFloats(SourceSink& sink, const Floats& values) {
    sink.putChar('{');
    bool first = true;
    for (const float value : values) {
        sink.putText(first ? "" : ", ");
        sink.putFloat(value);
        first = false;
    }
    sink.putChar('}');
}

void putInt(SourceSink& sink, std::int64_t value) {
    sink.putInt64(value);
}

// "[N]", at least one entry (a table without entries holds a zeroed one that its count leaves out).
std::string extentOf(std::size_t count) {
    // C++ has no arrays of length zero, so a count of 0 gives "[1]" while 3 gives "[3]". The count
    // constant written beside the table still says 0, and readers must go by that.
    std::string extent(1, '[');
    extent += std::to_string(std::max<std::size_t>(count, 1));
    extent += ']';
    return extent;
}

// The definitions and declarations of the public constants, by style: for data units always
// inline definitions.
class Constants {
public:
    // Holds a reference to the sink and a view of the prefix, so both must outlive the object;
    // putConstants uses it within one call.
    Constants(SourceSink& sink, std::string_view prefix, ConstantStyle style)
        : sink_(sink), prefix_(prefix), style_(style) {}

    // Writes one constant in the chosen style. For type int, prefix "ship_" and name "node_count",
    // an inline definition reads "inline constexpr int ship_node_count = 3;" and an extern
    // declaration "extern const int ship_node_count;". The extent follows the name, as C++ wants
    // for arrays, and is empty for a single value.
    template <typename PutValue>
    void put(std::string_view type, std::string_view name, std::string_view extent,
             PutValue putValue) {
        sink_.putText(style_ == ConstantStyle::InlineDefinition ? "inline constexpr "
                                                                : "extern const ");
        sink_.putText(type);
        sink_.putChar(' ');
        sink_.putText(prefix_);
        sink_.putText(name);
        sink_.putText(extent);
        // A declaration takes no initializer, so putValue is not called for it. ExternDefinition
        // gets both the keyword and the value, which makes it a definition with external linkage.
        if (style_ != ConstantStyle::ExternDeclaration) {
            sink_.putText(" = ");
            putValue();
        }
        sink_.putText(";\n");
    }

private:
    SourceSink& sink_;
    std::string_view prefix_;
    ConstantStyle style_;
};

// Text pieces one after the other.
void putPieces(SourceSink& sink, std::initializer_list<std::string_view> pieces) {
    // Lets a prefix stand between literals without joining them into a string first.
    for (const std::string_view piece : pieces) {
        sink.putText(piece);
    }
}

// An empty prefix gives plain names such as node_record, as data units use them. The order of the
// fields is a contract with putConstants, whose initializers are positional: a field moved here
// must move there too.
void putRecordTypes(SourceSink& sink, std::string_view prefix) {
    sink.putText(kRecordComment);
    putPieces(sink, {"struct ", prefix,
                     "node_record {\n\tconst char* name;\n\tint parent;\n"
                     "\tfloat rest[16];\n};\n"});
    putPieces(sink, {"struct ", prefix,
                     "camera_record {\n\tint node;\n\tfloat field_of_view;\n"
                     "\tfloat near_plane;\n\tfloat far_plane;\n};\n"});
    putPieces(sink, {"struct ", prefix,
                     "light_record {\n\tint node;\n\tfloat color[3];\n"
                     "\tfloat intensity;\n};\n"});
}

// The frames over the frames a second, as the double the evaluation computes.
void putSeconds(SourceSink& sink, std::int32_t frame, std::int32_t frameSpeed) {
    // Writes a quotient and leaves the division to the compiler, so no decimal rounding comes in:
    // frame 10 at 30 frames a second becomes "10.0 / 30.0". The ".0" on both sides keeps it from
    // being an integer division, which would give 0. frameSpeed must not be 0, since a constexpr
    // value cannot be a division by zero.
    sink.putInt64(frame);
    sink.putText(".0 / ");
    sink.putInt64(frameSpeed);
    sink.putText(".0");
}

// Writes the public tables: nodes, cameras, lights and the time span, each array after its count.
// The style decides between inline and extern; countType is std::size_t for data units and int for
// GL units, where it has to agree with the extern declarations of the legacy header.
void putConstants(SourceSink& sink, std::string_view prefix, const AnimationSource& source,
                  ConstantStyle style, std::string_view countType) {
    const SceneAnimation& animation = source.animation;
    const std::string p(prefix);
    const std::string nodeType = p + "node_record";
    const std::string cameraType = p + "camera_record";
    const std::string lightType = p + "light_record";
    Constants constants(sink, prefix, style);
    const std::size_t count = animation.nodes.size();
    constants.put(countType, "node_count", "", [&] { putInt(sink, std::int64_t(count)); });
    // One line per node, in the order of animation.nodes. Parents, cameras and lights refer to
    // nodes by their index in this table, so no node may be left out or moved.
    constants.put(nodeType, "nodes", extentOf(count), [&] {
        putList(sink, count, 1, [&](std::size_t i) {
            sink.putChar('{');
            // The name becomes a C++ string literal, where a bare quote or backslash would end or
            // alter the text.
            sink.putText(escapedStringLiteral(animation.nodes[i].name));
            sink.putText(", ");
            putInt(sink, animation.nodes[i].parent);
            sink.putText(", ");
            // Indexed by the same i as the nodes, so motion.rest needs one matrix per node, in the
            // same order.
            putFloats(sink, source.motion.rest[i]);
            sink.putChar('}');
        });
    });
    const std::vector<CameraNode>& cameras = animation.cameras;
    constants.put(countType, "camera_count", "",
                  [&] { putInt(sink, std::int64_t(cameras.size())); });
    constants.put(cameraType, "cameras", extentOf(cameras.size()), [&] {
        putList(sink, cameras.size(), 1, [&](std::size_t i) {
            const CameraSettings& camera = cameras[i].settings;
            sink.putChar('{');
            putInt(sink, std::int64_t(cameras[i].node));
            // The order is that of camera_record after its node: field of view, near plane, far
            // plane.
            const float values[] = {camera.fieldOfView, camera.nearPlane, camera.farPlane};
            for (const float value : values) {
                sink.putText(", ");
                sink.putFloat(value);
            }
            sink.putChar('}');
        });
    });
    const std::vector<LightNode>& lights = animation.lights;
    constants.put(countType, "light_count", "", [&] { putInt(sink, std::int64_t(lights.size())); });
    constants.put(lightType, "lights", extentOf(lights.size()), [&] {
        putList(sink, lights.size(), 1, [&](std::size_t i) {
            const LightSettings& light = lights[i].settings;
            sink.putChar('{');
            putInt(sink, std::int64_t(lights[i].node));
            sink.putText(", ");
            // The colour goes into a nested braced list because light_record holds it as an array
            // of three, unlike the intensity after it.
            const float color[] = {light.color.x, light.color.y, light.color.z};
            putFloats(sink, color);
            sink.putText(", ");
            sink.putFloat(light.intensity);
            sink.putChar('}');
        });
    });
    sink.putText("// The span of the scene's frames, in seconds.\n");
    const SceneTime& time = animation.time;
    // The type is double in every style, so that user code can pass these values straight on as
    // the seconds argument of the pose functions.
    constants.put("double", "start_seconds", "",
                  [&] { putSeconds(sink, time.firstFrame, time.frameSpeed); });
    constants.put("double", "end_seconds", "",
                  [&] { putSeconds(sink, time.lastFrame, time.frameSpeed); });
}

// The arrays of the prepared motion and the evaluation, in the current namespace; storage is
// what each array's definition begins with.
void putMotion(SourceSink& sink, const AnimationSource& source, std::string_view storage) {
    const MotionTable& motion = source.motion;
    // The struct types come first because the arrays below are made of them, and kEvaluation comes
    // last because its functions name the arrays, which must be declared by then.
    sink.putText(kMotionTypes);
    // Writes the start of an array definition, for instance "static const int key_ticks[12] = ".
    // The caller adds the list and the closing semicolon, and has to give both the same count.
    const auto open = [&](std::string_view type, std::string_view name, std::size_t count) {
        sink.putText(storage);
        sink.putText(type);
        sink.putChar(' ');
        sink.putText(name);
        sink.putText(extentOf(count));
        sink.putText(" = ");
    };
    sink.putText(storage);
    sink.putText("double ticks_per_second = ");
    // Frames a second times ticks a frame: 30 and 160 give "4800.0", with which world_of turns 0.5
    // seconds into tick 2400. Both factors are widened before the product, so it cannot overflow
    // 32 bits.
    putInt(sink, std::int64_t(source.animation.time.frameSpeed) *
                     std::int64_t(source.animation.time.ticksPerFrame));
    sink.putText(".0;\n");
    sink.putText(storage);
    sink.putText("std::size_t motion_count = ");
    // The count bounds the node index in world_of and also limits its walk up the parents, so the
    // walk ends even if the parents formed a loop.
    putInt(sink, std::int64_t(motion.nodes.size()));
    sink.putText(";\n");
    sink.putText(storage);
    sink.putText("std::size_t object_count = ");
    putInt(sink, std::int64_t(source.objectNodes.size()));
    sink.putText(";\n");
    // The node of each object by the object's index. transform_of answers a negative entry with
    // the identity and uses the others directly as indexes into motions, so they must be below
    // motion_count.
    open("int", "object_node", source.objectNodes.size());
    putList(sink, source.objectNodes.size(), 16,
            [&](std::size_t i) { putInt(sink, source.objectNodes[i]); });
    sink.putText(";\n");
    open("node_motion", "motions", motion.nodes.size());
    // The values follow the order of node_motion's fields: parent, tracks, translation, rotation,
    // stretch, invertible, rest_inverse. The initializers are positional, so a change to the
    // struct in kMotionTypes needs the same change here.
    putList(sink, motion.nodes.size(), 1, [&](std::size_t i) {
        const NodeMotion& node = motion.nodes[i];
        sink.putChar('{');
        putInt(sink, node.parent);
        sink.putText(", {");
        // Position, rotation and scale track, in that order, as local_at reads them. With {4, -1,
        // 5} the node moves by track 4 and scales by track 5, while its rotation stays the one
        // written in the rest parts that follow.
        for (std::size_t c = 0; c < 3; ++c) {
            sink.putText(c == 0 ? "" : ", ");
            putInt(sink, node.tracks[c]);
        }
        sink.putText("}, ");
        putFloats(sink, node.translation);
        sink.putText(", ");
        putFloats(sink, node.rotation);
        sink.putText(", ");
        putFloats(sink, node.stretch);
        sink.putText(", ");
        // A 0 here makes transform_of return the identity without reading the inverse. The inverse
        // is written even so, to keep the entry complete. Both restInvertible and restInverse need
        // an entry for each node of the motion.
        putInt(sink, motion.restInvertible[i]);
        sink.putText(", ");
        putFloats(sink, motion.restInverse[i]);
        sink.putChar('}');
    });
    sink.putText(";\n");
    open("track_record", "tracks", motion.tracks.size());
    putList(sink, motion.tracks.size(), 1, [&](std::size_t i) {
        const MotionTrack& track = motion.tracks[i];
        // The interpolation goes out as its number, and the evaluation compares it with 0 and 2.
        // Renumbering its values in MotionTrack would therefore change how the written tracks are
        // read. The remaining fields follow the order of track_record.
        const std::int64_t fields[] = {static_cast<std::int64_t>(track.interpolation),
                                       track.firstKey,
                                       track.keyCount,
                                       track.firstValue,
                                       track.firstShape,
                                       track.step};
        sink.putChar('{');
        for (std::size_t f = 0; f < std::size(fields); ++f) {
            sink.putText(f == 0 ? "" : ", ");
            putInt(sink, fields[f]);
        }
        sink.putChar('}');
    });
    sink.putText(";\n");
    // The keys of all tracks lie in one array, a track's from first_key on. place_in searches them
    // by halving, so ticks must ascend within a track. For keys at 0, 160 and 320, tick 200 falls
    // after key 1 with s = 40 / 160 = 0.25. Were the track sampled (interpolation 0) with step 40,
    // it would hold key 1 until tick 280.
    open("int", "key_ticks", motion.keyTicks.size());
    putList(sink, motion.keyTicks.size(), 16,
            [&](std::size_t i) { putInt(sink, motion.keyTicks[i]); });
    sink.putText(";\n");
    // Eight to a line is layout alone. The evaluation steps by 3 floats a key for positions, 4 for
    // rotations and 7 for scales, which are three factors and then the quaternion of their axes.
    // In a scale track with first_value 20, the quaternion of key 2 starts at 20 + 2 * 7 + 3 = 37.
    open("float", "key_values", motion.keyValues.size());
    putList(sink, motion.keyValues.size(), 8,
            [&](std::size_t i) { sink.putFloat(motion.keyValues[i]); });
    sink.putText(";\n");
    // Without cubic tracks the steps that read shapes fold away, so that no compiler sees them
    // index the one zeroed entry of an empty table.
    sink.putText(storage);
    // One flag for the whole motion: a single cubic track sets it, and the evaluation then still
    // looks at each track's own interpolation.
    sink.putText(motion.keyShapes.empty() ? "bool cubic_tracks = false;\n"
                                          : "bool cubic_tracks = true;\n");
    // shape_of steps 10 floats a key, a number written out in kEvaluation: a track with
    // first_shape 30 has the shape of key 2 at 50. Floats 0 to 3 serve the segment leaving the key
    // and 4 to 7 the one arriving; positions and scales use three of each four. Floats 8 and 9 are
    // the ease out of and into the key.
    open("float", "key_shapes", motion.keyShapes.size());
    putList(sink, motion.keyShapes.size(), kMotionShapeCount,
            [&](std::size_t i) { sink.putFloat(motion.keyShapes[i]); });
    sink.putText(";\n");
    // The text has no prefix or qualification of its own and takes the tables by bare name, so it
    // works in whichever namespace the caller has opened.
    sink.putText(kEvaluation);
}

constexpr std::string_view kFunctionComment =
    "// node_world: the node's axes into the world (Y up) at that time, column-major, each track "
    "held\n// at its ends outside its span; object_transform: what takes the object's vertices "
    "from their\n// rest place to that time (node_world times the inverse of the node's rest). "
    "A node or object\n// out of range gives the identity.\n";

} // namespace

// For std::acos, std::sin and std::sqrt in the evaluation. It is kept apart from the functions so
// that callers can write it at file scope, before a namespace is opened.
void putAnimationIncludes(SourceSink& sink) {
    sink.putText("#include <cmath>\n");
}

// Writes everything as inline, so the text can be included from several translation units. The
// tables and helpers go into a nested namespace, which keeps common names such as tracks, dot4 and
// identity away from the public ones; the two functions at the end forward into it.
void putDataAnimation(SourceSink& sink, const AnimationSource& source) {
    putRecordTypes(sink, "");
    putConstants(sink, "", source, ConstantStyle::InlineDefinition, "std::size_t");
    sink.putText("\nnamespace animation {\n\n");
    putMotion(sink, source, "inline constexpr ");
    sink.putText("\n} // namespace animation\n\n");
    sink.putText(kFunctionComment);
    sink.putText("inline void node_world(std::size_t node, double seconds, float out[16]) {\n"
                 "\tanimation::world_of(node, seconds, out);\n}\n"
                 "inline void object_transform(std::size_t object, double seconds, "
                 "float out[16]) {\n\tanimation::transform_of(object, seconds, out);\n}\n");
}

// Types, constants, declarations and functions are separate calls because a unit with a header
// splits them between two files. The types have to be written before the constants that use them.
void putGlAnimationTypes(SourceSink& sink, std::string_view prefix) {
    putRecordTypes(sink, prefix);
}

// The counts are int here, the type that putLegacyAnimationDeclarations declares them with.
void putGlAnimationConstants(SourceSink& sink, std::string_view prefix,
                             const AnimationSource& source, ConstantStyle style) {
    putConstants(sink, prefix, source, style, "int");
}

// The signatures must stay equal to the definitions in putGlAnimationFunctions; a differing
// parameter type would declare an overload that nothing defines.
void putGlAnimationDeclarations(SourceSink& sink, std::string_view prefix) {
    sink.putText(kFunctionComment);
    putPieces(sink,
              {"void ", prefix, "node_world(std::size_t node, double seconds, float out[16]);\n"});
    putPieces(sink, {"void ", prefix,
                     "object_transform(std::size_t object, double seconds, float out[16]);\n"});
}

// The evaluation's helpers are inline functions with external linkage, so the prefix in the
// namespace's name matters: two animated units in one program would otherwise define the same
// functions over different tables. The tables are static const and stay private to the unit.
void putGlAnimationFunctions(SourceSink& sink, std::string_view prefix,
                             const AnimationSource& source) {
    putPieces(sink, {"namespace ", prefix, "animation {\n\n"});
    putMotion(sink, source, "static const ");
    putPieces(sink, {"\n} // namespace ", prefix, "animation\n\n"});
    // These two stand outside the namespace and are not inline, so they are defined once, in the
    // unit, and other files reach them through the declarations.
    putPieces(sink,
              {"void ", prefix, "node_world(std::size_t node, double seconds, float out[16]) {\n\t",
               prefix, "animation::world_of(node, seconds, out);\n}\n"});
    putPieces(sink, {"void ", prefix,
                     "object_transform(std::size_t object, double seconds, float out[16]) {\n\t",
                     prefix, "animation::transform_of(object, seconds, out);\n}\n"});
}

} // namespace tessarin
