// What the web front end's C interface needs of emscripten's WebGL header, for
// a native build of it: there is never a canvas to draw on, so the game runs
// and draws nothing, as a page without WebGL does.
#pragma once

typedef int EMSCRIPTEN_WEBGL_CONTEXT_HANDLE;

struct EmscriptenWebGLContextAttributes {
    bool alpha, depth, stencil, antialias, premultipliedAlpha;
    int majorVersion;
};

inline void emscripten_webgl_init_context_attributes(EmscriptenWebGLContextAttributes* a) {
    *a = {};
}
inline EMSCRIPTEN_WEBGL_CONTEXT_HANDLE emscripten_webgl_create_context(
    const char*, const EmscriptenWebGLContextAttributes*) {
    return 0;
}
inline int emscripten_webgl_make_context_current(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE) { return -1; }
