// The city's landmarks, each on its own block with its own colours: the police station beside
// career level 1's start (white and police blue, a flag, the blue lamp, cars in its yard) and
// the hospital (white, red crosses, a glass wing, a helipad, an ambulance at its door).
#include <string>

#include "platform/core/engine.h"
#include "platform/modeller/building_model.h"
#include "platform/modeller/slot_mesh.h"
#include "scenes/MaterialSlot.h"
#include "scenes/PlayCityLayout.h"
#include "scenes/PlayScene.h"

namespace scenes::play {
namespace {

using engine::Object;
namespace c = scenes::city;
namespace mdl = engine::modeller;

// The block slots on the city's atlas with the landmark's own colours; `mark` is the slot past
// the last, for its signs (police blue, a hospital's red).
std::vector<mdl::AtlasRegion> landmark_regions(int render, AtlasPiece awning, AtlasPiece mark) {
  std::vector<mdl::AtlasRegion> r(mdl::block_slots + 1);
  r[mdl::facade_render] = atlas_region(AtlasPiece::render, render);
  r[mdl::facade_brick] = atlas_region(AtlasPiece::brick);
  r[mdl::facade_glass] = atlas_region(AtlasPiece::glass);
  r[mdl::shopfront] = atlas_region(AtlasPiece::shopfront);
  r[mdl::roof] = atlas_region(AtlasPiece::roof);
  r[mdl::stone] = atlas_region(AtlasPiece::white);
  r[mdl::plant] = atlas_region(AtlasPiece::metal);
  r[mdl::awning] = atlas_region(awning);
  r[mdl::pavement] = atlas_region(AtlasPiece::paving);
  r[mdl::block_slots] = atlas_region(mark);
  return r;
}
const std::vector<engine::Material> atlas_material{slot({1.f, 1.f, 1.f, 1.f}, "city_atlas")};
constexpr std::size_t mark = mdl::block_slots;

Object& landmark_object(engine::Engine& e, Object& parent, const std::string& name, std::array<int, 2> block) {
  Object& o = e.create(name, &parent);
  o.transform.set_local_position({c::block_centre(block[0]), 0.f, c::block_centre(block[1])});
  return o;
}

void police_station(engine::Engine& e, Object& parent) {
  Object& o = landmark_object(e, parent, "Police Station", c::police_station_block);
  auto make = [](bool coarse) {
    mdl::SlotMesh m(mdl::block_slots + 1);
    m.use_atlas(landmark_regions(1, AtlasPiece::sign, AtlasPiece::sign));
    // The station faces east, over the street where level 1 starts; its yard is behind.
    mdl::BuildingSpec main;
    main.centre = {8.f, 0.f};
    main.size = {34.f, 50.f};
    main.floors = 4;
    main.shops = false;
    main.facade = mdl::facade_render;
    main.roof_units = 3;
    main.seed = 5;
    mdl::add_building(m, main, coarse);
    if (!coarse) {
      // A blue band round the first floor, the entrance canopy on its columns, the sign over it.
      m.box(mark, {8.f, 3.4f, 0.f}, {34.2f, 0.7f, 50.2f});
      m.box(mdl::stone, {27.f, 3.6f, 0.f}, {4.f, 0.3f, 12.f}, true);
      for (float z : {-5.5f, 5.5f}) m.prism(mdl::stone, {28.6f, 0.f, z}, 0.25f, 3.5f, 8);
      m.box(mark, {25.25f, 5.2f, 0.f}, {0.3f, 1.2f, 9.f});
      for (int k = 0; k < 6; ++k) m.box(mdl::stone, {25.45f, 5.2f, -3.75f + 1.5f * float(k)}, {0.1f, 0.7f, 0.9f});
      // The yard wall and its gate posts, the flag on its pole.
      m.box(mdl::stone, {-17.f, 1.f, 0.f}, {0.4f, 2.f, 54.f});
      m.prism(mdl::plant, {22.f, 0.15f, 20.f}, 0.1f, 10.f, 6);
      m.box(mark, {22.9f, 9.f, 20.f}, {1.8f, 1.1f, 0.04f});
    }
    return m.finish();
  };
  o.add<engine::MeshRenderer>(engine::MeshAsset::make("police station", make(false), make(true), 160.f), atlas_material);
  // The blue lamp over the door.
  shape(e, o, "Police Station Lamp", engine::Shape::box, {25.4f, 4.3f, 0.f}, {0.4f, 0.5f, 0.4f}, {0.4f, 0.6f, 1.f, 1.f})
      .get<engine::MeshRenderer>()
      ->material()
      .emission = {0.2f, 0.4f, 1.f};
  // Two patrol cars in the yard.
  for (int k = 0; k < 2; ++k) {
    const CarLook& look = police_look(2 + k);
    const std::string name = "Police Station Car " + std::to_string(k);
    Object& car = e.create(name, &o);
    place(car, {-12.f, 0.f, -14.f + 9.f * float(k)}, 90.f);
    car_body(e, car, name, look, parked_frame(look.size));
  }
}

void hospital(engine::Engine& e, Object& parent) {
  Object& o = landmark_object(e, parent, "Hospital", c::hospital_block);
  auto make = [](bool coarse) {
    mdl::SlotMesh m(mdl::block_slots + 1);
    m.use_atlas(landmark_regions(0, AtlasPiece::white, AtlasPiece::red));
    mdl::BuildingSpec main;
    main.centre = {-6.f, 4.f};
    main.size = {42.f, 46.f};
    main.floors = 7;
    main.tiers = 2;
    main.setback = 4.f;
    main.shops = false;
    main.facade = mdl::facade_render;
    main.roof_units = 2;
    main.seed = 9;
    mdl::add_building(m, main, coarse);
    mdl::BuildingSpec wing = main;
    wing.centre = {20.f, -14.f};
    wing.size = {14.f, 26.f};
    wing.floors = 3;
    wing.tiers = 1;
    wing.facade = mdl::facade_glass;
    mdl::add_building(m, wing, coarse);
    const float top = mdl::building_height(main);
    if (!coarse) {
      // Red crosses high on the street faces.
      const float y = top - 8.f;
      m.box(mark, {-6.f, y, -18.97f}, {6.f, 1.8f, 0.1f});
      m.box(mark, {-6.f, y, -18.97f}, {1.8f, 6.f, 0.1f});
      m.box(mark, {-27.07f, y, 4.f}, {0.1f, 1.8f, 6.f});
      m.box(mark, {-27.07f, y, 4.f}, {0.1f, 6.f, 1.8f});
      // The helipad on the upper tier's roof: a dark disc, its ring and an H.
      const float pad = top + 0.05f;
      m.prism(mdl::roof, {-6.f, pad - 0.05f, 4.f}, 8.f, 0.12f, 16);
      m.box(mdl::awning, {-6.f, pad + 0.09f, 4.f}, {0.6f, 0.04f, 6.f});
      m.box(mdl::awning, {-6.f, pad + 0.09f, 1.6f}, {3.6f, 0.04f, 0.6f});
      m.box(mdl::awning, {-6.f, pad + 0.09f, 6.4f}, {3.6f, 0.04f, 0.6f});
      // The emergency entrance's canopy on the east street.
      m.box(mdl::stone, {25.f, 3.6f, 10.f}, {10.f, 0.35f, 12.f}, true);
      for (float z : {5.f, 15.f}) m.prism(mdl::stone, {29.5f, 0.f, z}, 0.22f, 3.5f, 8);
    }
    return m.finish();
  };
  o.add<engine::MeshRenderer>(engine::MeshAsset::make("hospital", make(false), make(true), 160.f), atlas_material);
  const CarLook& ambulance = criminal_look(1);
  Object& car = e.create("Hospital Ambulance", &o);
  place(car, {24.f, 0.f, 10.f}, 180.f);
  car_body(e, car, "Hospital Ambulance", ambulance, parked_frame(ambulance.size));
}

}  // namespace

void build_landmarks(Build& b, Object& blocks) {
  police_station(b.e, blocks);
  hospital(b.e, blocks);
}

}  // namespace scenes::play
