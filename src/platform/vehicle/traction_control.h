#pragma once
// Traction control: keeps a driven wheel's drive under its peak grip so it does not break
// loose, and, once it spins all the same, cuts the drive well under its sliding grip until the
// tread catches the ground again.
#include "platform/vehicle/tyre_model.h"

namespace engine {

class TractionControl {
 public:
  struct Params {
    float grip_share = 0.95f;  // the drive is held to this share of the wheel's peak grip
    float spin_share = 0.5f;   // and of its sliding grip while the wheel spins
  };
  Params params;

  // The drive (N, unsigned) a wheel gets of `asked`.
  float limit(float asked, bool spinning, TyreModel::Grip grip) const;
};

}  // namespace engine
