#pragma once
// A small procedural vehicle modeller. A body is lofted along the car from its side profile
// (heights above the ground at lengths from the nose) and its plan outline (the half width,
// tapered at nose and tail, the roof drawn in by the tumblehome), with bevelled edges and wheel
// arches cut into its underside; glass, lamps, a livery band, bumpers and mirrors sit on it as
// their own parts. Wheels are their own meshes (a tyre and a rim with spokes), so they roll and
// steer as separate objects. All CPU side: it builds headless.
//
// Frame: x right, y up, z forward (the car's own); the ground is at `ground`.
#include <cstddef>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/mesh_asset.h"

namespace engine::modeller {

// The material slots of a body mesh, in part order.
enum Slot : std::size_t { paint = 0, accent, glass, trim, head_lights, tail_lights, body_slots };
// The slots of a wheel mesh.
enum WheelSlot : std::size_t { tyre = 0, rim, wheel_slots };

struct BodySpec {
  // Overall size: length and width of the body, height from the ground to the roof.
  float length = 4.9f, width = 1.9f, height = 1.5f;
  float ground = 0.f;    // y of the ground
  float centre_z = 0.f;  // z of the middle of the body
  float clearance = 0.2f;
  // Side profile, heights above the ground.
  float nose_height = 0.78f;  // top of the front face (lamps and grille)
  float hood_height = 0.98f;  // hood at the windscreen's foot
  float belt_height = 1.0f;   // foot of the side windows
  float deck_height = 1.02f;  // boot lid, or the rim of a pickup's bed
  float tail_height = 0.95f;  // top of the rear face
  // ...and lengths along it, from the nose back.
  float nose_length = 0.35f;  // the front face's slope up to the hood
  float hood_length = 1.35f;  // nose to the windscreen's foot
  float windscreen_length = 0.75f;
  float roof_length = 1.6f;
  float rear_window_length = 0.6f;  // the rest down to the tail is the boot
  float tail_length = 0.2f;         // the rear face's slope
  // Plan outline.
  float nose_taper = 0.1f;   // half width given up at the nose
  float tail_taper = 0.05f;  // and at the tail
  float tumblehome = 0.16f;  // the roof is this much narrower than the body, each side
  float bevel = 0.07f;
  // Open bed behind the cab (a pickup): from the rear window's foot to the tail.
  bool open_bed = false;
  // Wheels: the arches are cut round them.
  float wheel_radius = 0.36f;
  float front_axle = 1.4f, rear_axle = -1.4f;  // z
  float track_half_width = 0.8f;
  float wheel_width = 0.26f;
  // Details.
  glm::vec2 band{0.f, 0.f};  // the livery band's foot and top above the ground; equal: none
  bool roof_mount = false;
  float side_glass = 1.f;  // the share of the cabin's length with side windows (a box body: the cab's)
  bool mirrors = true;
  bool spoiler = false;
};

struct WheelSpec {
  float radius = 0.36f;
  float width = 0.26f;
  int spokes = 5;
};

MeshData build_body(const BodySpec& s, bool coarse = false);
MeshData build_wheel(const WheelSpec& w, bool coarse = false);
// A lamp lens: a bevelled box of `size` about its centre, one part.
MeshData build_lamp(glm::vec3 size);

// The meshes with their far copies.
std::shared_ptr<const MeshAsset> body_mesh(const std::string& name, const BodySpec& s);
std::shared_ptr<const MeshAsset> wheel_mesh(const std::string& name, const WheelSpec& w);
std::shared_ptr<const MeshAsset> lamp_mesh(const std::string& name, glm::vec3 size);

// Where the roof's mount sits (the middle of its underside), and its size: the base of what the
// game stands on the roof.
glm::vec3 roof_mount_position(const BodySpec& s);
glm::vec3 roof_mount_size(const BodySpec& s);

}  // namespace engine::modeller
