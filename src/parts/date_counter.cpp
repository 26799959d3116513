#include "parts/date_counter.h"

#include "parts/blank_part.h"

namespace parts {

void DateCounterPart(int32_t endTime, uint8_t* /*picture*/, uint8_t* /*dayStrip*/,
                     uint8_t* /*monthStrip*/, uint8_t* /*yearStrip*/, uint8_t /*mode*/) {
  BlankPart(endTime);
}

}  // namespace parts
