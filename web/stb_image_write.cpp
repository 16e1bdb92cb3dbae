// The PNG writer for screenshots, compiled into the browser build (the desktop links Debian's stb).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
