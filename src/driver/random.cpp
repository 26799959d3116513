#include "driver/random.h"

namespace driver {

uint32_t RandomSeed = 0;

}  // namespace driver
