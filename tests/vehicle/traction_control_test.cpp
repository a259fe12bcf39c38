/*
 * Checks the cap that traction control puts on the drive force, for a gripping and for a spinning
 * wheel.
 */
#include "platform/vehicle/traction_control.h"

#include <gtest/gtest.h>

using engine::TractionControl;

TEST(TractionControl, HoldsTheDriveUnderTheGripAndCutsItWhileAWheelSpins) {
  const engine::TyreModel::Grip grip{5000.f, 3500.f};
  struct Case {
    const char* what;
    float asked;
    bool spinning;
    float given;
  } cases[] = {
      {"within the grip: all of it", 3000.f, false, 3000.f},
      {"past the grip: just under the peak", 6000.f, false, 4750.f},
      {"spinning: half the sliding grip", 6000.f, true, 1750.f},
      {"spinning, little asked: what was asked", 1000.f, true, 1000.f},
  };
  TractionControl t;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The caps are 0.95 * 5000 = 4750 gripping and 0.5 * 3500 = 1750 spinning; a smaller request
    // passes unchanged.
    EXPECT_FLOAT_EQ(t.limit(c.asked, c.spinning, grip), c.given);
  }
}
