// The PNG writer the tests make their pictures with.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
