#include "garage/CarTuningController.h"
