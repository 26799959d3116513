// The part procedures the timeline calls, one for each scene of the show.
// Each draws frames into WorkScreen and presents them until the music
// reaches endTime or Esc is read, and returns with its last frame on the
// screen and its palette loaded.
#pragma once

#include <cstdint>

namespace parts {

void SnowLandscapePart(int32_t endTime, int32_t fadeRow, int32_t fadeStep, uint8_t* picture,
                       uint8_t growLights, uint8_t firstCredit);
void NoisePicturePart(int32_t endTime, uint8_t* bitmap);
void BumpMapPart(int32_t endTime, uint8_t* map);
void HouseSnowfallPart(int32_t endTime, uint8_t* picture);
void TwoLightBumpMapPart(int32_t endTime, uint8_t* map);
void DateCounterPart(int32_t endTime, uint8_t* picture, uint8_t* dayStrip, uint8_t* monthStrip,
                     uint8_t* yearStrip, uint8_t mode);
void FireworksPart(int32_t endTime);
void PlasmaPicturePart(int32_t endTime, uint8_t* bitmap);
void SparklersPart(int32_t endTime);
void GreetingsPart(int32_t endTime);
void SparkFirePart(int32_t endTime, uint8_t* pictureOne, uint8_t* pictureTwo);
void ScrollerPart(int32_t endTime);

// Two parts carry values from one run to the next: the snow landscape its
// fades, glow and credits, the sparks and fire its text. These set them to
// what the program starts with.
void ResetSnowLandscapeState();
void ResetSparkFireState();

}  // namespace parts
