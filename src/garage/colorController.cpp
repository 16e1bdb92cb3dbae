/*
 * Exposes the colour's five fields to the Reflector under their own names.
 */
#include "garage/colorController.h"

namespace roamer {

void colorController::Reflect(Reflector& r) {
    r("id", id)("pretMultiplication", pretMultiplication)("pret", pret)("tip", tip)("material", material);
}

} // namespace roamer
