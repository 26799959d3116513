#include "parts/spark_fire.h"

#include "parts/blank_part.h"

namespace parts {

void SparkFirePart(int32_t endTime, uint8_t* /*pictureOne*/, uint8_t* /*pictureTwo*/) {
  BlankPart(endTime);
}

}  // namespace parts
