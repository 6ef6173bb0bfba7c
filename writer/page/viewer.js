// The viewer of a Tessarin page: reads the scene described and embedded above it, draws it with
// WebGL 2 as its code draws it, lit as the program's PNG preview lights it, and turns, zooms and
// moves it at the user's hand. The address's fragment names the view, as in
// #yaw=45&pitch=30&zoom=1&panx=0&pany=0, both to open the page at it and to link it. An animated
// page poses each object by its sampled transforms at the time of its slider, which plays on
// and which the fragment names too (t, in seconds).
//
// window.tessarinViewer tells scripts how far the page is: frames (drawn so far), view (the
// current one), seconds and sample (the time drawn and its sample; null without an animation),
// playing, and problem (why nothing can be drawn, or null).
"use strict";
(function () {
    // The preview's light, towards (0.3, 0.8, 0.5) in the model's axes, its background and the
    // tint of faces seen from their back.
    const LIGHT = unit([0.3, 0.8, 0.5]);
    const BACKGROUND = [34 / 255, 38 / 255, 46 / 255];
    const BACK_TINT = [224 / 255, 48 / 255, 72 / 255];
    // At zoom 1 the sphere around the selection's box fills the view's smaller side less this
    // share of it on each side, whichever way the model is turned.
    const MARGIN = 0.05;
    // Depth: the sphere takes the middle half of the depth range, which leaves room for objects
    // that a pose moves outside it.
    const DEPTH_SCALE = 0.5;
    const DEFAULT_VIEW = {yaw: 45, pitch: 30, zoom: 1, panx: 0, pany: 0};
    const DEGREES_PER_PIXEL = 0.4;
    const WHEEL_ZOOM_PER_PIXEL = 0.002;
    const LINE_PIXELS = 16;
    const ZOOM_LIMITS = [0.01, 1000];
    // The fragment is written once a gesture has rested this long (ms).
    const NAMING_DELAY = 300;
    const IDENTITY = new Float32Array([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]);
    // A sampled pose: the upper three rows of the model matrix, column by column.
    const POSE_FLOATS = 12;

    // Location 0 the position, 1 the normal, 2 the colour, as in the program's GL units. A corner
    // is lit by 0.3 + 0.7 max(0, n . l) on the side facing the viewer, interpolated over the
    // triangle; a normal without direction by 0.3 alone.
    const VERTEX_SHADER = `#version 300 es
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec3 colour;
uniform mat4 model;
uniform mat4 view;
uniform vec3 light;
out vec3 surface;
out vec3 direction;
out float frontShade;
out float backShade;
void main() {
    gl_Position = view * (model * vec4(position, 1.0));
    vec3 turned = mat3(model) * normal;
    float size = length(turned);
    float toward = size > 0.0 ? dot(turned, light) / size : 0.0;
    frontShade = 0.3 + 0.7 * max(0.0, toward);
    backShade = 0.3 + 0.7 * max(0.0, -toward);
    direction = size > 0.0 ? turned / size : vec3(0.0);
    surface = colour;
}`;

    // A face seen from its back (by its winding, or by normals that all point against it) is
    // drawn in the tint; seen by its winding it is also lit from its back side.
    const FRAGMENT_SHADER = `#version 300 es
precision highp float;
in vec3 surface;
in vec3 direction;
in float frontShade;
in float backShade;
uniform bool inward;
uniform bool showNormals;
uniform vec3 tint;
out vec4 fragment;
void main() {
    if (showNormals) {
        float size = length(direction);
        vec3 n = size > 0.0 ? direction / size : vec3(0.0);
        fragment = vec4(n * 0.5 + 0.5, 1.0);
        return;
    }
    bool back = !gl_FrontFacing || inward;
    float shade = gl_FrontFacing ? frontShade : backShade;
    fragment = vec4((back ? tint : surface) * shade, 1.0);
}`;

    const state = {frames: 0, view: Object.assign({}, DEFAULT_VIEW), seconds: null, sample: null,
        playing: false, problem: null};
    window.tessarinViewer = state;

    function unit(v) {
        const length = Math.hypot(v[0], v[1], v[2]);
        return [v[0] / length, v[1] / length, v[2] / length];
    }

    function cross(p, q) {
        return [p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]];
    }

    function clamp(value, low, high) {
        return Math.min(high, Math.max(low, value));
    }

    // Degrees in (-180, 180].
    function wrapped(degrees) {
        const turned = degrees % 360;
        return turned > 180 ? turned - 360 : turned <= -180 ? turned + 360 : turned;
    }

    function checkedView(view) {
        view.yaw = wrapped(view.yaw);
        view.pitch = clamp(view.pitch, -90, 90);
        view.zoom = clamp(view.zoom, ZOOM_LIMITS[0], ZOOM_LIMITS[1]);
        return view;
    }

    // The view the fragment names; what it leaves out or gives as no number stays the default.
    function viewOfFragment(fragment) {
        const view = Object.assign({}, DEFAULT_VIEW);
        for (const [key, value] of new URLSearchParams(fragment.replace(/^#/, ""))) {
            const number = Number(value);
            const known = Object.prototype.hasOwnProperty.call(DEFAULT_VIEW, key);
            if (known && value.trim() !== "" && Number.isFinite(number)) {
                view[key] = number;
            }
        }
        return checkedView(view);
    }

    function shortNumber(value, digits) {
        return String(Number(value.toFixed(digits)));
    }

    // The time the fragment names (t, in seconds), or null where it names none as a number.
    function timeOfFragment(fragment) {
        const value = new URLSearchParams(fragment.replace(/^#/, "")).get("t");
        const number = Number(value);
        return value !== null && value.trim() !== "" && Number.isFinite(number) ? number : null;
    }

    function fragmentOf(view, seconds) {
        let fragment = `yaw=${shortNumber(view.yaw, 1)}&pitch=${shortNumber(view.pitch, 1)}` +
            `&zoom=${shortNumber(view.zoom, 3)}`;
        if (view.panx !== 0 || view.pany !== 0) {
            fragment += `&panx=${shortNumber(view.panx, 4)}&pany=${shortNumber(view.pany, 4)}`;
        }
        if (seconds !== null) {
            fragment += `&t=${shortNumber(seconds, 3)}`;
        }
        return fragment;
    }

    // The animation's time, held to its span, and the sample drawn for it: the nearest one.
    function timeline(animation) {
        const last = animation.samples - 1;
        return {
            animation,
            sampleAt: (seconds) => clamp(Math.round((seconds - animation.start) * animation.rate),
                0, last),
            secondsOf: (sample) => animation.start + sample / animation.rate,
            held: (seconds) => clamp(seconds, animation.start,
                animation.start + last / animation.rate),
        };
    }

    // Pixels per unit of the page's frame, where the sphere around the box has radius 1.
    function pixelsPerUnit(view, width, height) {
        return Math.min(width, height) * (1 - 2 * MARGIN) / 2 * view.zoom;
    }

    // Page frame to clip space, column by column. The camera looks at the model from yaw
    // degrees about +Y (from +Z towards +X) and pitch degrees above the horizon, with +Y up, as
    // the preview's cameras do; orthographic, centred on (panx, pany) of the view's plane.
    function viewMatrix(view, width, height) {
        const yaw = view.yaw * Math.PI / 180;
        const pitch = view.pitch * Math.PI / 180;
        const toward = [Math.sin(yaw) * Math.cos(pitch), Math.sin(pitch),
            Math.cos(yaw) * Math.cos(pitch)];
        const right = [Math.cos(yaw), 0, -Math.sin(yaw)];
        const up = cross(toward, right);
        const scale = pixelsPerUnit(view, width, height);
        const sx = 2 * scale / width;
        const sy = 2 * scale / height;
        const sz = -DEPTH_SCALE;
        return new Float32Array([
            sx * right[0], sy * up[0], sz * toward[0], 0,
            sx * right[1], sy * up[1], sz * toward[1], 0,
            sx * right[2], sy * up[2], sz * toward[2], 0,
            -sx * view.panx, -sy * view.pany, 0, 1,
        ]);
    }

    // The binary data of the page's pieces, in one buffer.
    function embeddedData(description) {
        const bytes = new Uint8Array(description.bytes);
        let at = 0;
        for (const piece of document.querySelectorAll("script.tessarin-data")) {
            const text = atob(piece.textContent);
            if (at + text.length > bytes.length) {
                break;
            }
            for (let i = 0; i < text.length; ++i) {
                bytes[at + i] = text.charCodeAt(i);
            }
            at += text.length;
            piece.remove();
        }
        if (at !== description.bytes) {
            throw new Error(`the page's data holds ${at} bytes, not the ${description.bytes} ` +
                "its description names");
        }
        return bytes.buffer;
    }

    function compile(gl, type, source) {
        const shader = gl.createShader(type);
        gl.shaderSource(shader, source);
        gl.compileShader(shader);
        if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) {
            throw new Error("a shader does not compile: " + gl.getShaderInfoLog(shader));
        }
        return shader;
    }

    function makeProgram(gl) {
        const program = gl.createProgram();
        gl.attachShader(program, compile(gl, gl.VERTEX_SHADER, VERTEX_SHADER));
        gl.attachShader(program, compile(gl, gl.FRAGMENT_SHADER, FRAGMENT_SHADER));
        gl.linkProgram(program);
        if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
            throw new Error("the shaders do not link: " + gl.getProgramInfoLog(program));
        }
        const uniforms = {};
        for (const name of ["model", "view", "light", "inward", "showNormals", "tint"]) {
            uniforms[name] = gl.getUniformLocation(program, name);
        }
        return {program, uniforms};
    }

    function arrayBuffer(gl, data) {
        const buffer = gl.createBuffer();
        gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
        gl.bufferData(gl.ARRAY_BUFFER, data, gl.STATIC_DRAW);
        return buffer;
    }

    // One object's buffers and the vertex array that draws its triangles; the one of its edges
    // is made when the wireframe is first shown.
    function makeObject(gl, data, entry) {
        const floats = (offset) => new Float32Array(data, offset, 3 * entry.vertexCount);
        const IndexArray = entry.indexSize === 2 ? Uint16Array : Uint32Array;
        const object = {
            entry,
            attributes: [arrayBuffer(gl, floats(entry.positions))],
            indices: new IndexArray(data, entry.indices, entry.indexCount),
            indexType: entry.indexSize === 2 ? gl.UNSIGNED_SHORT : gl.UNSIGNED_INT,
            poses: entry.poseCount > 0 ?
                new Float32Array(data, entry.poses, POSE_FLOATS * entry.poseCount) : null,
            model: new Float32Array(IDENTITY),
            edges: null,
        };
        object.attributes[1] = entry.normals === null ? null : arrayBuffer(gl, floats(entry.normals));
        object.attributes[2] = entry.colours === null ? null : arrayBuffer(gl, floats(entry.colours));
        object.triangles = vertexArray(gl, object, object.indices);
        return object;
    }

    // The object's model matrix at the sample: its pose there (the last one it has, since an
    // object standing still keeps one), or the identity where it has none.
    function pose(object, sample) {
        if (object.poses === null) {
            return IDENTITY;
        }
        const at = POSE_FLOATS * Math.min(sample, object.entry.poseCount - 1);
        for (let column = 0; column < 4; ++column) {
            for (let row = 0; row < 3; ++row) {
                object.model[4 * column + row] = object.poses[at + 3 * column + row];
            }
        }
        return object.model;
    }

    function vertexArray(gl, object, indices) {
        const array = gl.createVertexArray();
        gl.bindVertexArray(array);
        object.attributes.forEach((buffer, location) => {
            if (buffer === null) {
                gl.disableVertexAttribArray(location);
                return;
            }
            gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
            gl.enableVertexAttribArray(location);
            gl.vertexAttribPointer(location, 3, gl.FLOAT, false, 0, 0);
        });
        gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, gl.createBuffer());
        gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, indices, gl.STATIC_DRAW);
        gl.bindVertexArray(null);
        return array;
    }

    // Each triangle's three edges as lines, so that edge indices 2i to 2i + 6 are those of the
    // triangle at index i: a group's range of lines is twice its range of triangles.
    function edgeArray(gl, object) {
        const indices = object.indices;
        const edges = new indices.constructor(indices.length * 2);
        for (let t = 0; t < indices.length; t += 3) {
            const e = 2 * t;
            edges[e] = edges[e + 5] = indices[t];
            edges[e + 1] = edges[e + 2] = indices[t + 1];
            edges[e + 3] = edges[e + 4] = indices[t + 2];
        }
        return vertexArray(gl, object, edges);
    }

    function start() {
        const canvas = document.getElementById("view");
        const description = JSON.parse(document.getElementById("tessarin-scene").textContent);
        if (description.format !== 1) {
            throw new Error(`this viewer reads data of format 1, not ${description.format}`);
        }
        const gl = canvas.getContext("webgl2", {antialias: false});
        if (!gl) {
            throw new Error("this browser gives the page no WebGL 2 context");
        }
        const data = embeddedData(description);
        const program = makeProgram(gl);
        const objects = description.objects.map((entry) => makeObject(gl, data, entry));
        const boxes = Array.from(document.querySelectorAll("#objects input[data-object]"));
        const wireframe = document.getElementById("wireframe");
        const normals = document.getElementById("normals");
        const shown = objects.map(() => true);
        boxes.forEach((box) => {
            shown[Number(box.dataset.object)] = box.checked;
        });

        let view = viewOfFragment(location.hash);
        let pending = false;
        const time = description.animation ? timeline(description.animation) : null;
        let seconds = null;
        let sample = 0;
        if (time !== null) {
            seconds = time.held(timeOfFragment(location.hash) ?? time.animation.start);
            sample = time.sampleAt(seconds);
        }

        function draw() {
            pending = false;
            const ratio = window.devicePixelRatio || 1;
            const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
            const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
            if (canvas.width !== width || canvas.height !== height) {
                canvas.width = width;
                canvas.height = height;
            }
            gl.viewport(0, 0, width, height);
            gl.clearColor(BACKGROUND[0], BACKGROUND[1], BACKGROUND[2], 1);
            gl.enable(gl.DEPTH_TEST);
            gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
            gl.useProgram(program.program);
            const u = program.uniforms;
            gl.uniformMatrix4fv(u.view, false, viewMatrix(view, width, height));
            gl.uniform3fv(u.light, LIGHT);
            gl.uniform3fv(u.tint, BACK_TINT);
            gl.uniform1i(u.showNormals, normals.checked ? 1 : 0);
            objects.forEach((object, index) => {
                if (shown[index]) {
                    drawObject(object);
                }
            });
            gl.bindVertexArray(null);
            state.frames += 1;
            state.view = Object.assign({}, view);
            state.seconds = seconds;
            state.sample = time === null ? null : sample;
        }

        function drawObject(object) {
            const u = program.uniforms;
            gl.uniformMatrix4fv(u.model, false, pose(object, sample));
            if (object.attributes[1] === null) {
                gl.vertexAttrib3f(1, 0, 0, 1); // OpenGL's one current normal
            }
            const lines = wireframe.checked;
            if (lines && object.edges === null) {
                object.edges = edgeArray(gl, object);
            }
            gl.bindVertexArray(lines ? object.edges : object.triangles);
            const size = object.entry.indexSize;
            for (const group of object.entry.groups) {
                if (object.attributes[2] === null) {
                    gl.vertexAttrib3fv(2, group.colour);
                }
                if (lines) {
                    gl.uniform1i(u.inward, 0);
                    gl.drawElements(gl.LINES, 2 * group.count, object.indexType,
                        2 * group.first * size);
                    continue;
                }
                const outward = group.count - group.inward;
                gl.uniform1i(u.inward, 0);
                gl.drawElements(gl.TRIANGLES, outward, object.indexType, group.first * size);
                if (group.inward > 0) {
                    gl.uniform1i(u.inward, 1);
                    gl.drawElements(gl.TRIANGLES, group.inward, object.indexType,
                        (group.first + outward) * size);
                }
            }
        }

        function redraw() {
            if (!pending) {
                pending = true;
                requestAnimationFrame(draw);
            }
        }

        let naming = 0;
        function nameView(delay) {
            clearTimeout(naming);
            naming = setTimeout(() => {
                history.replaceState(null, "", "#" + fragmentOf(view, seconds));
            }, delay);
        }

        let drag = null;
        canvas.addEventListener("pointerdown", (event) => {
            const moving = event.button === 2 || event.button === 1 ||
                (event.button === 0 && event.shiftKey);
            if (drag !== null || (event.button !== 0 && !moving)) {
                return;
            }
            drag = {pointer: event.pointerId, x: event.clientX, y: event.clientY, moving};
            canvas.setPointerCapture(event.pointerId);
            canvas.classList.add("dragging");
            event.preventDefault();
        });
        canvas.addEventListener("pointermove", (event) => {
            if (drag === null || event.pointerId !== drag.pointer) {
                return;
            }
            const dx = event.clientX - drag.x;
            const dy = event.clientY - drag.y;
            drag.x = event.clientX;
            drag.y = event.clientY;
            if (drag.moving) {
                const scale = pixelsPerUnit(view, canvas.clientWidth, canvas.clientHeight);
                view.panx -= dx / scale;
                view.pany += dy / scale;
            } else {
                view.yaw -= dx * DEGREES_PER_PIXEL;
                view.pitch += dy * DEGREES_PER_PIXEL;
                checkedView(view);
            }
            redraw();
        });
        function endDrag(event) {
            if (drag !== null && event.pointerId === drag.pointer) {
                drag = null;
                canvas.classList.remove("dragging");
                nameView(0);
            }
        }
        canvas.addEventListener("pointerup", endDrag);
        canvas.addEventListener("pointercancel", endDrag);
        canvas.addEventListener("contextmenu", (event) => event.preventDefault());
        // Zooms about the point under the pointer.
        canvas.addEventListener("wheel", (event) => {
            event.preventDefault();
            const pixels = event.deltaY * (event.deltaMode === 1 ? LINE_PIXELS :
                event.deltaMode === 2 ? canvas.clientHeight : 1);
            const bounds = canvas.getBoundingClientRect();
            const x = event.clientX - bounds.left - bounds.width / 2;
            const y = event.clientY - bounds.top - bounds.height / 2;
            const before = pixelsPerUnit(view, bounds.width, bounds.height);
            const pointed = [view.panx + x / before, view.pany - y / before];
            view.zoom = clamp(view.zoom * Math.exp(-pixels * WHEEL_ZOOM_PER_PIXEL),
                ZOOM_LIMITS[0], ZOOM_LIMITS[1]);
            const after = pixelsPerUnit(view, bounds.width, bounds.height);
            view.panx = pointed[0] - x / after;
            view.pany = pointed[1] + y / after;
            redraw();
            nameView(NAMING_DELAY);
        }, {passive: false});

        boxes.forEach((box) => box.addEventListener("change", () => {
            shown[Number(box.dataset.object)] = box.checked;
            redraw();
        }));
        wireframe.addEventListener("change", redraw);
        normals.addEventListener("change", redraw);
        document.getElementById("reset").addEventListener("click", () => {
            view = Object.assign({}, DEFAULT_VIEW);
            redraw();
            nameView(0);
        });
        const timeControls = time === null ? null : startTimeControls();
        window.addEventListener("hashchange", () => {
            view = viewOfFragment(location.hash);
            const named = timeOfFragment(location.hash);
            if (timeControls !== null && named !== null) {
                timeControls.pause();
                timeControls.show(named);
            }
            redraw();
        });
        new ResizeObserver(redraw).observe(canvas);
        canvas.addEventListener("webglcontextlost", (event) => {
            event.preventDefault();
            report("the WebGL context was lost: reload the page to draw it again");
        });
        redraw();

        // The slider steps through the samples; play runs the time on at its pace from where
        // the slider stands, round again at the end, and pausing names the time reached.
        function startTimeControls() {
            const slider = document.getElementById("time");
            const text = document.getElementById("time-text");
            const play = document.getElementById("play");
            slider.max = String(time.animation.samples - 1);
            let playing = 0;
            let last = 0;

            function show(at) {
                seconds = time.held(at);
                sample = time.sampleAt(seconds);
                slider.value = String(sample);
                text.textContent = `${seconds.toFixed(2)} s`;
                redraw();
            }
            function pause() {
                if (playing !== 0) {
                    cancelAnimationFrame(playing);
                    playing = 0;
                    state.playing = false;
                    play.textContent = "Play";
                    nameView(0);
                }
            }
            function step(now) {
                const end = time.secondsOf(time.animation.samples - 1);
                const span = end - time.animation.start;
                let next = seconds + (now - last) / 1000;
                last = now;
                if (next > end) {
                    next = span > 0 ? time.animation.start + (next - time.animation.start) % span :
                        time.animation.start;
                }
                show(next);
                playing = requestAnimationFrame(step);
            }
            play.addEventListener("click", () => {
                if (playing !== 0) {
                    pause();
                    return;
                }
                state.playing = true;
                play.textContent = "Pause";
                playing = requestAnimationFrame((now) => {
                    last = now;
                    playing = requestAnimationFrame(step);
                });
            });
            slider.addEventListener("input", () => {
                pause();
                show(time.secondsOf(Number(slider.value)));
                nameView(NAMING_DELAY);
            });
            show(seconds);
            return {show, pause};
        }
    }

    function report(problem) {
        state.problem = problem;
        document.getElementById("status").textContent = "Cannot draw the model: " + problem;
        console.error("Tessarin viewer: " + problem);
    }

    try {
        start();
    } catch (error) {
        report(error.message);
    }
})();
