#pragma once
// The menu's pictures of the modes and levels: cameras that draw the game's own city and cars
// into textures when their panel opens, for a couple of frames, then rest; the pictures stay in
// their textures. Without a window nothing draws and the panels show the images' own colour.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/camera.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

class ThumbnailCameras : public engine::Behaviour {
 public:
  struct Shot {
    engine::Ref<engine::Object> panel;
    std::vector<engine::Ref<engine::Camera>> cameras;
    int open_frames = 0;
  };
  std::vector<Shot> shots;
  int frames_per_shot = 2;

  void on_frame() override;
};
