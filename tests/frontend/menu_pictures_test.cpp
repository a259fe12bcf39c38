// The cameras that draw the mode and level pictures: they draw for a couple of frames each time
// their panel opens, and rest otherwise.
#include "front_fixture.h"

#include "platform/core/camera.h"
#include "platform/ui/image.h"

namespace {

using fronttest::Game;

class MenuPictures : public Game {
 protected:
  void SetUp() override {
    Game::SetUp();
    open("PCMainMenu");
    advance(1.0);
  }
  engine::Camera& camera(const std::string& texture) { return get<engine::Camera>(texture + " Camera"); }
  void frame() { session.frame(); }
};

TEST_F(MenuPictures, EachPictureIsDrawnWhenItsPanelOpensThenRests) {
  engine::Object& modes = object("PCModeSelectionPannel");
  engine::Camera& city = camera("mode_picture_2");
  engine::Camera& car = camera("level_picture_7");
  EXPECT_TRUE(city.to_texture);
  EXPECT_FALSE(city.enabled());
  EXPECT_FALSE(car.enabled());
  // The cards name the cameras' textures, the level buttons theirs.
  EXPECT_EQ(get<engine::ui::Image>("ModePicture Free Roam").texture, city.texture_name);
  EXPECT_EQ(get<engine::ui::Image>("LevelPicture 7").texture, car.texture_name);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    modes.set_active(true);
    std::vector<bool> drawing;
    for (int f = 0; f < 4; ++f) {
      frame();
      drawing.push_back(city.enabled());
      EXPECT_FALSE(car.enabled()) << "the level panel is closed";
    }
    EXPECT_EQ(drawing, (std::vector<bool>{true, true, false, false}));
    modes.set_active(false);
    frame();
    EXPECT_FALSE(city.enabled());
  }
}

}  // namespace
