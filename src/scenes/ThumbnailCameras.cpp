/*
 * Counts how many frames in a row each panel has been open and enables its cameras just for frames
 * 1 to frames_per_shot.
 */
#include "scenes/ThumbnailCameras.h"

void ThumbnailCameras::on_frame() {
  for (Shot& s : shots) {
    const engine::Object* p = s.panel.get();
    s.open_frames = p && p->active() ? s.open_frames + 1 : 0;
    const bool drawing = s.open_frames >= 1 && s.open_frames <= frames_per_shot;
    for (auto& c : s.cameras)
      if (engine::Camera* cam = c.get(); cam && cam->enabled() != drawing) cam->set_enabled(drawing);
  }
}
