// A fast zlib encoder for PNG rows: it finds runs only (matches at distance 1), like
// zlib's Z_RLE strategy, which suits filtered rows of flat placeholder colours. It is
// many times faster than stb's own encoder on such images and compresses them about as well.
#pragma once

namespace make_assets {

/// A zlib stream of `data`, allocated with malloc (stb frees it); the signature is the one
/// stb_image_write expects of STBIW_ZLIB_COMPRESS. `quality` is ignored.
unsigned char* zlib_compress_runs(unsigned char* data, int data_len, int* out_len, int quality);

}  // namespace make_assets
