/*
 * Passes once the engine header compiles and the test program runs.
 */
#include <gtest/gtest.h>
#include "platform/engine/Engine.h"
TEST(Smoke, Builds) { SUCCEED(); }
