/*
 * Turns a car's look and the position of its wheels into objects in the scene. The look functions
 * pick a body type, colours and size from fixed tables; the frame functions place the ground and
 * axles, from a vehicle controller or from the size alone. dress_car joins the two: body_spec fits
 * the type's proportions to the look, then the body, wheels and roof lenses are made as children
 * of the car. The proportions and the names are both indexed by the Body enum, so a new body type
 * needs a row in each, at its place in the enum.
 */
#include "scenes/VehicleBodies.h"

#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/mesh_renderer.h"
#include "platform/core/object.h"
#include "platform/vehicle/vehicle_controller.h"
#include "scenes/MaterialSlot.h"

namespace scenes {
namespace {

using engine::modeller::BodySpec;

// Proportions per body type, heights above the ground and lengths from the nose, for a body of
// the type's own length; body_spec stretches the lengths to the car's.
struct Proportions {
  // The table's rows fill these fields by position, so a field added or moved here shifts every
  // row. The two bools come last with defaults so that most rows can leave them out.
  float length, height, clearance;
  float nose_h, hood_h, belt_h, deck_h, tail_h;
  float nose_l, hood_l, screen_l, roof_l, rear_l, tail_l;
  float tumblehome, nose_taper;
  bool bed = false, spoiler = false;
};

const Proportions& proportions(Body b) {
  static const Proportions table[] = {
      // pickup: a tall cab, an open bed behind it
      {5.2f, 1.88f, 0.30f, 0.98f, 1.16f, 1.20f, 1.18f, 1.12f, 0.22f, 1.45f, 0.62f, 1.0f, 0.04f, 0.08f, 0.10f, 0.06f, true},
      // van: one box with a short nose
      {5.4f, 2.30f, 0.24f, 0.88f, 1.12f, 1.16f, 2.22f, 2.18f, 0.30f, 0.85f, 0.75f, 3.4f, 0.04f, 0.05f, 0.07f, 0.08f},
      // saloon: three boxes
      {4.8f, 1.48f, 0.17f, 0.74f, 0.92f, 0.98f, 1.02f, 0.96f, 0.32f, 1.32f, 0.78f, 1.45f, 0.62f, 0.22f, 0.15f, 0.10f},
      // SUV: tall, two boxes
      {4.9f, 1.80f, 0.26f, 0.90f, 1.10f, 1.14f, 1.66f, 1.55f, 0.28f, 1.30f, 0.70f, 2.0f, 0.30f, 0.10f, 0.12f, 0.08f},
      // muscle car: a long hood, a short deck with a spoiler
      {4.9f, 1.34f, 0.15f, 0.70f, 0.90f, 0.92f, 0.96f, 0.92f, 0.30f, 1.65f, 0.72f, 1.15f, 0.72f, 0.20f, 0.17f, 0.08f,
       false, true},
      // sports car: low, the cabin set back
      {4.5f, 1.24f, 0.13f, 0.56f, 0.78f, 0.86f, 0.90f, 0.88f, 0.40f, 1.40f, 0.85f, 0.85f, 0.85f, 0.18f, 0.20f, 0.14f,
       false, true},
      // supercar: lower still, a wedge
      {4.6f, 1.14f, 0.12f, 0.50f, 0.72f, 0.80f, 0.86f, 0.84f, 0.45f, 1.50f, 0.95f, 0.70f, 0.95f, 0.15f, 0.22f, 0.16f,
       false, true},
      // hatchback: two boxes, short
      {4.2f, 1.50f, 0.16f, 0.74f, 0.94f, 0.98f, 1.34f, 1.20f, 0.30f, 1.12f, 0.82f, 1.35f, 0.48f, 0.10f, 0.14f, 0.10f},
      // coupe: a saloon's nose, a sloping back
      {4.5f, 1.34f, 0.15f, 0.66f, 0.86f, 0.92f, 0.98f, 0.94f, 0.32f, 1.35f, 0.85f, 1.05f, 0.85f, 0.18f, 0.18f, 0.10f},
      // ambulance: a van's cab and a tall box behind it, glazed only at the cab
      {5.4f, 2.55f, 0.26f, 0.92f, 1.16f, 1.42f, 2.50f, 2.45f, 0.30f, 0.95f, 0.80f, 3.2f, 0.04f, 0.05f, 0.05f, 0.08f},
  };
  const std::size_t i = std::size_t(b);
  // Row 2 is the saloon, and body_name falls back to the same type, so the mesh's key still agrees
  // with its shape. Moving the saloon in the enum means changing this index too.
  if (i >= std::size(table)) {
    engine::log_error("vehicle body " + std::to_string(i) + " is not in the table: drawing a saloon");
    return table[2];
  }
  return table[i];
}

const char* body_name(Body b) {
  // These names go into the mesh keys, so they must differ: two types with one name and equal
  // sizes would share a mesh.
  static const char* names[] = {"pickup", "van",      "saloon",    "suv",   "muscle",
                                "sports", "supercar", "hatchback", "coupe", "ambulance"};
  const std::size_t i = std::size_t(b);
  return i < std::size(names) ? names[i] : "saloon";
}

}  // namespace

CarFrame driven_frame(const engine::VehicleController& v) {
  CarFrame f;
  f.wheel_radius = v.wheel_radius;
  // The controller gives the height of the wheel's centre, so the ground lies one radius below it.
  // With a rest height of 0.10 and a radius of 0.36 the ground is at -0.26 in the car's frame;
  // dress_car adds the radius again and puts the wheel back at 0.10.
  f.ground = v.wheel_rest_height() - v.wheel_radius;
  f.front_axle = v.front_axle;
  f.rear_axle = v.rear_axle;
  f.track_half_width = v.track_half_width;
  return f;
}

CarFrame parked_frame(glm::vec3 size) {
  CarFrame f;
  f.ground = 0.f;
  f.wheel_radius = 0.36f;
  // Without a controller the axles sit 30% of the length either side of the middle, and the wheels
  // 0.15 in from the sides. A car 1.9 wide and 4.5 long gets axles at 1.35 and -1.35 and a half
  // track of 0.8.
  f.front_axle = size.z * 0.3f;
  f.rear_axle = -size.z * 0.3f;
  f.track_half_width = size.x * 0.5f - 0.15f;
  return f;
}

BodySpec body_spec(const CarLook& look, const CarFrame& f) {
  const Proportions& p = proportions(look.body);
  BodySpec s;
  s.length = look.size.z;
  s.width = look.size.x;
  // Only lengths are scaled; heights come straight from the table, and the collider's height,
  // look.size.y, plays no part. A coupe 4.9 long against the table's 4.5 gives k = 1.089, so its
  // hood grows from 1.35 to 1.47 while its roof stays at 1.34.
  const float k = s.length / p.length;  // lengths stretch with the car
  s.height = p.height;
  s.ground = f.ground;
  s.clearance = p.clearance;
  s.nose_height = p.nose_h;
  s.hood_height = p.hood_h;
  s.belt_height = p.belt_h;
  s.deck_height = p.deck_h;
  s.tail_height = p.tail_h;
  s.nose_length = p.nose_l * k;
  s.hood_length = p.hood_l * k;
  s.windscreen_length = p.screen_l * k;
  s.roof_length = p.roof_l * k;
  s.rear_window_length = p.rear_l * k;
  s.tail_length = p.tail_l * k;
  s.tumblehome = p.tumblehome;
  s.nose_taper = p.nose_taper;
  s.open_bed = p.bed;
  // Police versions of the muscle, sports and supercar bodies lose the spoiler their row asks for.
  s.spoiler = p.spoiler && !look.police;
  s.wheel_radius = f.wheel_radius;
  s.front_axle = f.front_axle;
  s.rear_axle = f.rear_axle;
  s.track_half_width = f.track_half_width;
  s.wheel_width = 0.26f;
  const bool ambulance = look.body == Body::ambulance;
  // The band is a low and a high edge, set for the saloon's belt height of 0.98 and moved in
  // proportion for other types: the pickup's belt of 1.20 turns 0.55 to 0.74 into about 0.67 to
  // 0.91. The ambulance has its own fixed edges. Without a livery the BodySpec's default band
  // stays.
  if (look.livery) s.band = ambulance ? glm::vec2(0.8f, 1.3f) : glm::vec2(0.55f, 0.74f) * (p.belt_h / 0.98f);
  // An ambulance gets the roof mount without being marked as police, so dress_car gives it a bar
  // too.
  s.roof_mount = look.police || ambulance;
  s.side_glass = ambulance ? 0.3f : 1.f;
  return s;
}

const CarLook& police_look(int i) {
  static const glm::vec4 white{0.95f, 0.95f, 0.96f, 1}, blue{0.10f, 0.28f, 0.80f, 1};
  // The array's size is police_look_count, so a row too many does not compile, while a row too few
  // would quietly leave a default white saloon at the end. The row order is the garage order. The
  // second flag, false in one row, removes the side band but not the light bar.
  static const CarLook looks[police_look_count] = {
      {Body::pickup, white, blue, {2.0f, 1.1f, 5.2f}, true},
      {Body::van, {0.96f, 0.96f, 0.93f, 1}, blue, {2.1f, 1.6f, 5.4f}, true},
      {Body::saloon, {0.08f, 0.08f, 0.10f, 1}, white, {1.9f, 0.9f, 4.7f}, true},
      {Body::saloon, {0.10f, 0.16f, 0.35f, 1}, {0.90f, 0.90f, 0.95f, 1}, {1.9f, 0.9f, 4.8f}, true},
      {Body::suv, {0.12f, 0.12f, 0.14f, 1}, {0.85f, 0.85f, 0.85f, 1}, {2.0f, 1.3f, 4.9f}, true},
      {Body::muscle, {0.08f, 0.12f, 0.30f, 1}, {0.98f, 0.98f, 0.98f, 1}, {1.95f, 0.85f, 4.9f}, true},
      {Body::sports, white, {0.12f, 0.40f, 0.90f, 1}, {1.9f, 0.75f, 4.5f}, true},
      {Body::saloon, {0.42f, 0.44f, 0.46f, 1}, {0.30f, 0.31f, 0.33f, 1}, {1.9f, 0.9f, 4.8f}, true, false},
      {Body::coupe, {0.78f, 0.80f, 0.84f, 1}, {0.05f, 0.22f, 0.65f, 1}, {1.95f, 0.8f, 4.9f}, true},
      {Body::supercar, {0.06f, 0.06f, 0.07f, 1}, {0.99f, 0.64f, 0.07f, 1}, {2.0f, 0.7f, 4.6f}, true},
  };
  if (i < 0 || i >= police_look_count) {
    engine::log_error("police car " + std::to_string(i) + " has no look: drawing the first");
    return looks[0];
  }
  return looks[i];
}

const CarLook& criminal_look(int level) {
  // Colliders keep their sizes; the bodies follow the mission texts.
  static const CarLook looks[10] = {
      {Body::ambulance, {0.97f, 0.97f, 0.97f, 1}, {0.90f, 0.10f, 0.10f, 1}, {2.1f, 1.6f, 5.4f}},  // 1 the ambulance
      {Body::saloon, {0.10f, 0.10f, 0.10f, 1}, {0.30f, 0.30f, 0.30f, 1}, {1.9f, 0.9f, 4.8f}},  // 2 the gangsters' car
      {Body::coupe, {0.80f, 0.12f, 0.12f, 1}, {0.20f, 0.20f, 0.20f, 1}, {1.9f, 0.8f, 4.5f}},   // 3 "stop the car"
      {Body::suv, {0.15f, 0.45f, 0.20f, 1}, {0.90f, 0.90f, 0.90f, 1}, {1.9f, 1.0f, 4.7f}},     // 4 leaving town
      {Body::hatchback, {0.20f, 0.45f, 0.80f, 1}, {0.95f, 0.95f, 0.95f, 1}, {1.8f, 0.9f, 4.2f}},  // 5 the hijacked car
      {Body::saloon, {0.35f, 0.18f, 0.42f, 1}, {0.10f, 0.10f, 0.10f, 1}, {2.0f, 1.5f, 5.0f}},  // 6 the kidnappers' car
      {Body::suv, {0.05f, 0.05f, 0.06f, 1}, {0.60f, 0.60f, 0.60f, 1}, {2.0f, 1.3f, 4.9f}},     // 7 the gangsters' SUV
      {Body::van, {0.85f, 0.68f, 0.20f, 1}, {0.55f, 0.40f, 0.10f, 1}, {2.1f, 1.6f, 5.2f}},     // 8 the gold van
      {Body::pickup, {0.45f, 0.30f, 0.18f, 1}, {0.80f, 0.80f, 0.75f, 1}, {2.0f, 1.1f, 5.1f}},  // 9 the hit-and-run pickup
      {Body::ambulance, {0.97f, 0.97f, 0.97f, 1}, {0.90f, 0.10f, 0.10f, 1}, {2.1f, 1.6f, 5.4f}},  // 10 the ambulance
  };
  // Levels count from 1 and rows from 0, hence the level - 1 below. None of these rows sets police
  // or livery, so each keeps the defaults: no police flag, but a side band in the accent colour.
  if (level < 1 || level > 10) {
    engine::log_error("career level " + std::to_string(level) + " has no criminal's car: drawing the first");
    return looks[0];
  }
  return looks[level - 1];
}

CarLook traffic_look(int n) {
  static const glm::vec4 colours[] = {
      {0.75f, 0.15f, 0.12f, 1}, {0.15f, 0.35f, 0.70f, 1}, {0.92f, 0.92f, 0.90f, 1}, {0.20f, 0.20f, 0.22f, 1},
      {0.85f, 0.70f, 0.15f, 1}, {0.25f, 0.55f, 0.30f, 1}, {0.55f, 0.55f, 0.58f, 1}, {0.60f, 0.35f, 0.20f, 1},
  };
  static const Body bodies[] = {Body::saloon, Body::hatchback, Body::suv,    Body::saloon,
                                Body::coupe,  Body::hatchback, Body::pickup, Body::van};
  // The sign is dropped before the remainder is taken, so -11 and 11 give the same car. Both
  // tables have eight entries, so one index picks the body and its colour together: 11 % 8 = 3,
  // the second saloon in dark grey.
  const std::size_t k = std::size_t(n < 0 ? -n : n);
  CarLook l;
  l.body = bodies[k % std::size(bodies)];
  l.paint = colours[k % std::size(colours)];
  l.size = {1.9f, 1.4f, 4.5f};
  l.livery = false;
  return l;
}

DressedCar dress_car(engine::Engine& e, engine::Object& car, const std::string& name, const CarLook& look,
                     const CarFrame& f) {
  namespace mdl = engine::modeller;
  DressedCar out;
  const BodySpec outline = body_spec(look, f);
  char key[160];
  // The key holds what sets shared bodies apart, with sizes rounded to two decimals. The bar flag
  // also separates police bodies, which have no spoiler, from civilian ones of the same type.
  // Colours are left out because they live in the materials, so cars of different paint can share
  // a mesh.
  std::snprintf(key, sizeof key, "car %s %.2fx%.2f ground %.2f bar %d band %d", body_name(look.body), outline.length,
                outline.width, outline.ground, outline.roof_mount ? 1 : 0, look.livery ? 1 : 0);
  auto mesh = e.meshes().get_or_make(key, [&] { return mdl::body_mesh(key, outline); });

  std::vector<engine::Material> slots(mdl::body_slots);
  slots[mdl::paint] = slot(look.paint, "", 0.25f);
  slots[mdl::accent] = slot(look.accent, "", 0.2f);
  slots[mdl::glass] = slot({0.10f, 0.13f, 0.18f, 1.f}, "", 0.9f);
  slots[mdl::trim] = slot({0.07f, 0.07f, 0.08f, 1.f});
  slots[mdl::head_lights] = slot({1.f, 0.98f, 0.9f, 1.f}, "", 0.f, {0.9f, 0.9f, 0.8f});
  slots[mdl::tail_lights] = slot({0.6f, 0.05f, 0.05f, 1.f}, "", 0.f, {0.35f, 0.02f, 0.02f});
  engine::Object& body = e.create(name + " Body", &car);
  out.body = &body.add<engine::MeshRenderer>(mesh, slots);
  // Near where the modeller puts the lamps on the nose; the glows at dusk need no more.
  out.nose_z = outline.centre_z + outline.length * 0.5f;
  // Half the width, less a margin of 0.12 and half a lamp, where the lamp is a fifth of the width
  // but at most 0.42. For a width of 1.9 that is 0.95 - 0.12 - 0.19 = 0.64. The loop writes the
  // left lamp, at negative x, first.
  const float lamp_x = outline.width * 0.5f - 0.12f - std::min(0.42f, outline.width * 0.2f) * 0.5f;
  for (int k = 0; k < 2; ++k)
    out.head_lamps[std::size_t(k)] = {(k ? 1.f : -1.f) * lamp_x, outline.ground + outline.nose_height - 0.12f,
                                      out.nose_z};

  const float wr = f.wheel_radius;
  // The radius alone is enough for the key because the width and the last value are constants
  // here. The 0.26 matches the wheel_width that body_spec gives the body, so change both together.
  auto wheel = e.meshes().get_or_make("wheel " + std::to_string(wr), [&] {
    return mdl::wheel_mesh("wheel", {wr, 0.26f, 5});
  });
  // The order is that of DressedCar::wheels: front left, front right, rear left, rear right.
  const glm::vec3 at[4] = {{-f.track_half_width, f.ground + wr, f.front_axle},
                           {f.track_half_width, f.ground + wr, f.front_axle},
                           {-f.track_half_width, f.ground + wr, f.rear_axle},
                           {f.track_half_width, f.ground + wr, f.rear_axle}};
  for (int k = 0; k < 4; ++k) {
    engine::Object& w = e.create(name + " Wheel " + std::to_string(k), &car);
    w.transform.set_local_position(at[k]);
    std::vector<engine::Material> ws(mdl::wheel_slots);
    ws[mdl::tyre] = slot({0.06f, 0.06f, 0.065f, 1.f});
    ws[mdl::rim] = slot({0.72f, 0.73f, 0.76f, 1.f}, "", 0.5f);
    w.add<engine::MeshRenderer>(wheel, ws);
    out.wheels[std::size_t(k)] = &w;
  }

  // Cars without a roof mount skip this, so their bar_red and bar_blue stay null and callers must
  // check before using them.
  if (outline.roof_mount) {
    const glm::vec3 bar = mdl::roof_mount_position(outline), size = mdl::roof_mount_size(outline);
    // Each lens is half the bar less 0.03, centred a quarter of the bar from the middle, which
    // leaves a gap of 0.03 between them. On a bar 1.0 wide, each is 0.47 wide and runs from 0.015
    // to 0.485 on its side.
    const glm::vec3 lens{size.x * 0.5f - 0.03f, size.y, size.z};
    auto lamp = e.meshes().get_or_make("lamp " + std::to_string(lens.x), [&] { return mdl::lamp_mesh("lamp", lens); });
    const bool ambulance = look.body == Body::ambulance;
    const glm::vec4 left = ambulance ? glm::vec4(0.9f, 0.1f, 0.1f, 1.f) : glm::vec4(0.8f, 0.1f, 0.1f, 1.f);
    const glm::vec4 right = ambulance ? glm::vec4(0.9f, 0.1f, 0.1f, 1.f) : glm::vec4(0.1f, 0.2f, 0.9f, 1.f);
    // The names and the bar_red and bar_blue pointers mean left and right lens; on an ambulance
    // both are red.
    const char* names[2] = {" Light Bar Red", " Light Bar Blue"};
    for (int k = 0; k < 2; ++k) {
      engine::Object& o = e.create(name + names[k], &car);
      o.transform.set_local_position(bar + glm::vec3((k ? 1.f : -1.f) * (size.x * 0.25f), 0.045f + size.y * 0.5f, 0.f));
      auto& mr = o.add<engine::MeshRenderer>(lamp, std::vector<engine::Material>{slot(k ? right : left, "", 0.6f)});
      (k ? out.bar_blue : out.bar_red) = &mr;
    }
    if (ambulance) {
      // An ambulance's bar glows steadily; it is not the police's to flash.
      out.bar_red->material().emission = {1.2f, 0.1f, 0.1f};
      out.bar_blue->material().emission = {1.2f, 0.1f, 0.1f};
    }
  }
  return out;
}

}  // namespace scenes
