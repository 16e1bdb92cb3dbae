// The browser build's stand-in for the desktop's GL loader: WebGL 2 is OpenGL ES 3.0, and every call
// the renderer makes is in it, linked directly.
#pragma once
#include <GLES3/gl3.h>
