// The parts of stb the game uses, compiled into the browser build (the desktop links Debian's
// stb): the PNG writer for screenshots and the picture reader for textures (PNG alone, as the
// desktop's texture loader accepts no other kind).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
