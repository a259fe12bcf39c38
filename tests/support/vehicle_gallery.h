#pragma once
// Showroom scenes of the game's vehicles, to look at them side by side in the window test:
// the ten police cars, the ten career criminals' cars, and the civilian traffic.
namespace engine {
class Engine;
}

namespace demo {

inline constexpr const char* gallery_police = "GalleryPolice";
inline constexpr const char* gallery_criminals = "GalleryCriminals";
inline constexpr const char* gallery_traffic = "GalleryTraffic";

void register_vehicle_gallery(engine::Engine& e);

}  // namespace demo
