// What the web front end's C interface needs of emscripten's header, for a
// native build of it: exports are plain functions, and the page's JavaScript
// callbacks do nothing.
#pragma once

#define EMSCRIPTEN_KEEPALIVE
#define EM_JS(ret, name, params, ...) \
    ret name params {}
