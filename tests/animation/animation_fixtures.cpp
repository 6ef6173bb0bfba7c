// Small scene texts for the animation tests.
#include "tests/animation/animation_fixtures.h"

namespace tessarin::test {

// Builds ASE scene text in memory by plain concatenation. A scene is the time header followed by
// node blocks, and a node's tracks travel as finished text: animationBlock wraps them, and
// nodeBlock appends the result after the node's transform. Nothing is escaped or checked, so
// callers pass text with its own tabs, newlines and balanced braces. everyFormScene puts these
// pieces together into one hierarchy whose node order and numbers the pose tests rely on.
std::string sceneHeader(int firstFrame, int lastFrame) {
    // The range is in frames but keys are in ticks: at 160 ticks a frame, a key at 1600 falls on
    // frame 10, and the default last frame 100 is tick 16000.
    return "*3DSMAX_ASCIIEXPORT 200\n*SCENE {\n\t*SCENE_FIRSTFRAME " + std::to_string(firstFrame) +
           "\n\t*SCENE_LASTFRAME " + std::to_string(lastFrame) +
           "\n\t*SCENE_FRAMESPEED 30\n\t*SCENE_TICKSPERFRAME 160\n}\n";
}

// The name goes in twice, on the node and inside its *NODE_TM, and both must match: a camera's
// body may bring a second *NODE_TM that only its name tells apart. A quote in a name would end the
// string early.
std::string nodeBlock(std::string_view keyword, std::string_view name, std::string_view parent,
                      std::string_view rows, std::string_view body) {
    std::string text(keyword);
    text += " {\n\t*NODE_NAME \"";
    text += name;
    text += "\"\n";
    // A root gets no *NODE_PARENT line at all, rather than one with an empty name.
    if (!parent.empty()) {
        text += "\t*NODE_PARENT \"";
        text += parent;
        text += "\"\n";
    }
    text += "\t*NODE_TM {\n\t\t*NODE_NAME \"";
    text += name;
    text += "\"\n";
    // Given rows replace the whole default, so they must hold all four lines, each ending in a
    // newline, or the closing brace joins the last row.
    text += rows.empty() ? "\t\t*TM_ROW0 1 0 0\n\t\t*TM_ROW1 0 1 0\n\t\t*TM_ROW2 0 0 1\n"
                           "\t\t*TM_ROW3 0 0 0\n"
                         : std::string(rows);
    text += "\t}\n";
    text += body;
    text += "}\n";
    return text;
}

// The name is the node's own, or that of a camera's target, as with "Eye.Target" below.
std::string animationBlock(std::string_view name, std::string_view tracks) {
    std::string text = "\t*TM_ANIMATION {\n\t\t*NODE_NAME \"";
    text += name;
    text += "\"\n";
    text += tracks;
    text += "\t}\n";
    return text;
}

std::string everyFormScene() {
    // The first keys repeat Root's rest: position 1 2 3, no turn, scale 1. Bezier tangents are
    // slopes a tick, the in tangent pointing back: X goes from 1 to 11 in 1600 ticks, leaving at
    // 0.01 and arriving at 0.02, so at tick 800 it is 6 + 2 - 4 = 4. Keys are unevenly spaced, and
    // the position ends at 4000, before the other channels.
    const std::string rootTracks =
        "\t\t*CONTROL_POS_BEZIER {\n"
        "\t\t\t*CONTROL_BEZIER_POS_KEY 0 1 2 3 0 0 0 0.01 0 0 0\n"
        "\t\t\t*CONTROL_BEZIER_POS_KEY 1600 11 2 3 -0.02 0 0.01 0.02 0 -0.01 0\n"
        "\t\t\t*CONTROL_BEZIER_POS_KEY 4000 11 12 -3 0 -0.01 0 0 0 0 0\n"
        "\t\t}\n"
        "\t\t*CONTROL_ROT_TCB {\n"
        "\t\t\t*CONTROL_TCB_ROT_KEY 0 0 0 1 0 0 0 0 0 0\n"
        "\t\t\t*CONTROL_TCB_ROT_KEY 1600 0 0 1 0.8 0.2 -0.3 0.1 0.5 0\n"
        "\t\t\t*CONTROL_TCB_ROT_KEY 3200 1 0 0 0.6 0 0 0 0 0.4\n"
        "\t\t\t*CONTROL_TCB_ROT_KEY 4800 0 1 0 -1.1 -0.5 0.4 0.6 0 0\n"
        "\t\t}\n"
        "\t\t*CONTROL_SCALE_TCB {\n"
        "\t\t\t*CONTROL_TCB_SCALE_KEY 0 1 1 1 0 0 0 0 0 0 0 0 0\n"
        "\t\t\t*CONTROL_TCB_SCALE_KEY 2400 2 1 0.5 0 0 1 0.3 0 0 0 0.2 0.2\n"
        "\t\t\t*CONTROL_TCB_SCALE_KEY 4800 1.5 1.5 1.5 0 0 1 0.3 0.3 0.1 0 0 0\n"
        "\t\t}\n";
    // Positions are relative to the parent: 5 0 0 is the rest 6 2 3 less Root's 1 2 3. The
    // rotation already starts at 0.5, so frame 0 is not the rest pose here. The last rotation
    // axis, 1 1 0, is not of unit length.
    const std::string childTracks = "\t\t*CONTROL_POS_TCB {\n"
                                    "\t\t\t*CONTROL_TCB_POS_KEY 0 5 0 0 0 0 0 0 0\n"
                                    "\t\t\t*CONTROL_TCB_POS_KEY 800 5 5 0 0.3 -0.2 0.1 0 0\n"
                                    "\t\t\t*CONTROL_TCB_POS_KEY 2400 0 5 5 0 0 0 0.5 0.5\n"
                                    "\t\t\t*CONTROL_TCB_POS_KEY 3200 -5 0 5 0 0.7 0 0 0\n"
                                    "\t\t}\n"
                                    "\t\t*CONTROL_SCALE_BEZIER {\n"
                                    "\t\t\t*CONTROL_BEZIER_SCALE_KEY 0 1 1 1 0 0 0 0 0 0 0 "
                                    "0.001 0 0 0\n"
                                    "\t\t\t*CONTROL_BEZIER_SCALE_KEY 3200 1 2 1 1 0 0 0.5 0 "
                                    "-0.001 0 0 0 0 0\n"
                                    "\t\t}\n"
                                    "\t\t*CONTROL_ROT_BEZIER {\n"
                                    "\t\t\t*CONTROL_BEZIER_ROT_KEY 0 0 1 0 0.5\n"
                                    "\t\t\t*CONTROL_BEZIER_ROT_KEY 1600 0 1 0 0.5\n"
                                    "\t\t\t*CONTROL_BEZIER_ROT_KEY 3200 1 1 0 0.5\n"
                                    "\t\t}\n";
    // Linear keys carry no tangents or easing: Y is 2 at tick 2400, halfway from 0 to 4. The
    // rotation has its last key there, while position and scale run on to 4800.
    const std::string grandchildTracks = "\t\t*CONTROL_POS_LINEAR {\n"
                                         "\t\t\t*CONTROL_POS_KEY 0 0 0 2\n"
                                         "\t\t\t*CONTROL_POS_KEY 4800 0 4 2\n"
                                         "\t\t}\n"
                                         "\t\t*CONTROL_ROT_LINEAR {\n"
                                         "\t\t\t*CONTROL_ROT_KEY 0 1 0 0 0.2\n"
                                         "\t\t\t*CONTROL_ROT_KEY 2400 1 0 0 0.4\n"
                                         "\t\t}\n"
                                         "\t\t*CONTROL_SCALE_LINEAR {\n"
                                         "\t\t\t*CONTROL_SCALE_KEY 0 1 1 1 0 0 0 0\n"
                                         "\t\t\t*CONTROL_SCALE_KEY 4800 1 1 3 1 0 0 0.7\n"
                                         "\t\t}\n";
    // The second *NODE_TM places the target at 0 50 0, ahead of the eye at 0 -40 0. The target's
    // samples skip frames 2 to 4, so its X stays 1 up to tick 640 and only then moves to 2 at 800.
    const std::string cameraBody =
        "\t*NODE_TM {\n\t\t*NODE_NAME \"Eye.Target\"\n\t\t*TM_ROW0 1 0 0\n\t\t*TM_ROW1 0 1 0\n"
        "\t\t*TM_ROW2 0 0 1\n\t\t*TM_ROW3 0 50 0\n\t}\n"
        "\t*CAMERA_SETTINGS {\n\t\t*TIMEVALUE 0\n\t\t*CAMERA_NEAR 0.5\n\t\t*CAMERA_FAR 900\n"
        "\t\t*CAMERA_FOV 0.7854\n\t}\n" +
        animationBlock("Eye.Target", "\t\t*CONTROL_POS_TRACK {\n"
                                     "\t\t\t*CONTROL_POS_SAMPLE 0 0 50 0\n"
                                     "\t\t\t*CONTROL_POS_SAMPLE 160 1 50 0\n"
                                     "\t\t\t*CONTROL_POS_SAMPLE 800 2 50 0\n"
                                     "\t\t}\n");
    const std::string lightBody = "\t*LIGHT_SETTINGS {\n\t\t*LIGHT_COLOR 0.9 0.8 0.7\n"
                                  "\t\t*LIGHT_INTENS 1.5\n\t}\n";
    // Parents come before their children, and Flat must stay fourth, since a pose test looks it up
    // as node 3. Its zero third row leaves the matrix without an inverse. The lamp's name mixes a
    // backslash, question marks and non-ASCII letters; the escaped question mark keeps the
    // compiler from reading a trigraph.
    return sceneHeader() +
           nodeBlock("*GEOMOBJECT", "Root", "",
                     "\t\t*TM_ROW0 1 0 0\n\t\t*TM_ROW1 0 1 0\n\t\t*TM_ROW2 0 0 1\n"
                     "\t\t*TM_ROW3 1 2 3\n",
                     animationBlock("Root", rootTracks)) +
           nodeBlock("*HELPEROBJECT", "Child", "Root",
                     "\t\t*TM_ROW0 1 0 0\n\t\t*TM_ROW1 0 1 0\n\t\t*TM_ROW2 0 0 1\n"
                     "\t\t*TM_ROW3 6 2 3\n",
                     animationBlock("Child", childTracks)) +
           nodeBlock("*GEOMOBJECT", "Grandchild", "Child",
                     "\t\t*TM_ROW0 0 2 0\n\t\t*TM_ROW1 -1 0 0\n\t\t*TM_ROW2 0 0 1\n"
                     "\t\t*TM_ROW3 6 2 5\n",
                     animationBlock("Grandchild", grandchildTracks)) +
           nodeBlock("*GEOMOBJECT", "Flat", "Root",
                     "\t\t*TM_ROW0 1 0 0\n\t\t*TM_ROW1 0 1 0\n\t\t*TM_ROW2 0 0 0\n"
                     "\t\t*TM_ROW3 3 3 3\n",
                     "") +
           nodeBlock("*CAMERAOBJECT", "Eye", "",
                     "\t\t*TM_ROW0 1 0 0\n\t\t*TM_ROW1 0 0 1\n\t\t*TM_ROW2 0 -1 0\n"
                     "\t\t*TM_ROW3 0 -40 0\n",
                     cameraBody) +
           nodeBlock("*LIGHTOBJECT", "Lamp \\ ?\?/ 日本", "Eye", "", lightBody);
}

} // namespace tessarin::test
