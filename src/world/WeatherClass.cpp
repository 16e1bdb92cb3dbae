/*
 * Gives the reflector the entry's four fields, each under its member name; the entry does nothing
 * else itself.
 */
#include "world/WeatherClass.h"

namespace roamer {

void WeatherClass::Reflect(Reflector& r) {
    r("Denumire", Denumire)("WeatherMat", WeatherMat)("SceneIntensity", SceneIntensity)("SceneLight",
                                                                                        SceneLight);
}

} // namespace roamer
