// The one translation unit that compiles the stb libraries the generator uses.
#include "deflate.h"

// stb's own deflate is slow on large flat images; ours finds the runs they consist of.
#define STBIW_ZLIB_COMPRESS make_assets::zlib_compress_runs
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
