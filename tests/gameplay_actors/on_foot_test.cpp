// The walking policeman: walk buttons, animation flags, gravity, look, and the on-screen controls.
#include <string>
#include <vector>

#include "actors_fixture.h"
#include "gameplay/TPSMovement.h"
#include "platform/touch/look_pad.h"
#include "platform/touch/touch_button.h"
#include "platform/nav/animator.h"
#include "platform/physics/character_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"

namespace {

using actors_test::expect_near;
using engine::Input;

// These are the walk buttons that release_all() clears. The mouse axes are not among them, so a
// test that holds one and needs it gone must clear it itself.
const char* const kAxes[] = {"Vertical", "Horizontal", "Fire1", "Fire2"};
// The order is shared with ButtonCase::flags: flags() reads the animator in this sequence and the
// vectors are compared whole.
const char* const kFlags[] = {"Walking", "WalkingBackwards", "RightStrafe", "LeftStrafe"};

// The members are references bound in declaration order, which matters here: man must exist before
// the mount can hang under it and before the components can be added to it.
class OnFoot : public actors_test::Actors {
 protected:
  engine::Object& man;
  engine::Object& mount;
  engine::Animator& anim;
  engine::CharacterController& cc;
  TPSMovement& tps;

  OnFoot()
      : man(make("policeman")),
        mount(make("playerCameraParent", {0.f, 1.6f, 0.f}, &man)),
        anim(man.add<engine::Animator>()),
        cc(man.add<engine::CharacterController>()),
        tps(man.add<TPSMovement>()) {
    ground();
    // Turned before the first step, he starts with a look yaw of 90, which the tests count from.
    man.transform.set_euler_angles({0.f, 90.f, 0.f});  // faces +x, his right is -z
    tps.speed = 4.f;
    tps.anim = anim;
    tps.playerCameraParent = mount;
    steps(3);  // starts, lands
  }
  // The value stays until it is overwritten or cleared, so one call covers all the steps that
  // follow.
  void hold(const char* axis, float v) { Input::set_axis(axis, v); }
  void release_all() {
    for (const char* a : kAxes) Input::clear_axis(a);
  }
  glm::vec3 pos() const { return man.transform.position(); }
  std::vector<bool> flags() const {
    std::vector<bool> f;
    for (const char* n : kFlags) f.push_back(anim.get_bool(n));
    return f;
  }
};

struct ButtonCase {
  const char* name;
  std::vector<std::pair<const char*, float>> held;
  glm::vec3 velocity;       // world units per second; he faces +x, his right is -z
  std::vector<bool> flags;  // Walking, WalkingBackwards, RightStrafe, LeftStrafe
};

TEST_F(OnFoot, ButtonsChooseMotionAndAnimationLastMatchingButtonWins) {
  // The 0.99 rows pin the threshold: a button short of 1 gives neither motion nor animation,
  // rather than a slower walk.
  const ButtonCase cases[] = {
      {"none", {}, {0.f, 0.f, 0.f}, {false, false, false, false}},
      {"forward", {{"Vertical", 1.f}}, {4.f, 0.f, 0.f}, {true, false, false, false}},
      {"backward", {{"Horizontal", 1.f}}, {-4.f, 0.f, 0.f}, {false, true, false, false}},
      {"right", {{"Fire1", 1.f}}, {0.f, 0.f, -4.f}, {false, false, true, false}},
      {"left", {{"Fire2", 1.f}}, {0.f, 0.f, 4.f}, {false, false, false, true}},
      {"forward+left", {{"Vertical", 1.f}, {"Fire2", 1.f}}, {0.f, 0.f, 4.f}, {false, false, false, true}},
      {"forward+right", {{"Vertical", 1.f}, {"Fire1", 1.f}}, {0.f, 0.f, -4.f}, {false, false, true, false}},
      // right x F - forward x B: back and to his right at once
      {"forward+backward", {{"Vertical", 1.f}, {"Horizontal", 1.f}}, {-4.f, 0.f, -4.f}, {true, true, false, false}},
      {"forward 0.99", {{"Vertical", 0.99f}}, {0.f, 0.f, 0.f}, {false, false, false, false}},
      {"left 0.99", {{"Fire2", 0.99f}}, {0.f, 0.f, 0.f}, {false, false, false, false}},
  };
  for (const auto& c : cases) {
    // Buttons persist from case to case, so without this an earlier row would leak into the next.
    // His position does carry over, hence the measuring from a fresh start point.
    release_all();
    for (auto [axis, v] : c.held) hold(axis, v);
    // One step lets the new buttons replace the previous row's motion before the distance is
    // taken.
    steps(1);
    const glm::vec3 from = pos();
    steps(10);
    const glm::vec3 moved = pos() - from;
    // Ten steps of 0.02 s make 0.2 s, so a speed of 4 must cover 0.8. Height is checked separately
    // below.
    expect_near({moved.x, 0.f, moved.z}, c.velocity * 0.2f, 1e-3f, c.name);
    EXPECT_NEAR(moved.y, 0.f, 1e-3f) << c.name;
    EXPECT_TRUE(cc.is_grounded()) << c.name;
    EXPECT_EQ(flags(), c.flags) << c.name;
  }
}

TEST_F(OnFoot, LeftStrafeWritesItsTwoTraceLines) {
  const std::size_t mark = engine::Log::mark();
  hold("Fire2", 1.f);
  steps(1);
  // The first line carries the right-strafe speed, which is 0 with only the left button held.
  EXPECT_TRUE(engine::Log::contains_since(mark, "Vrendel Left : 0"));
  // The vector is his right, -z while he faces +x, although the left strafe carries him toward +z.
  EXPECT_TRUE(engine::Log::contains_since(mark, "Vrendel Left : (0.00, 0.00, -1.00)"));
}

TEST_F(OnFoot, WithoutCanMoveButtonsStillAnimateButNothingMovesOrTurnsWhileGravityPulls) {
  tps.canMove = false;
  hold("Vertical", 1.f);
  hold("Mouse X", 1.f);
  hold("Mouse Y", 1.f);
  const glm::vec3 from = pos();
  const glm::vec3 facing = man.transform.forward();
  steps(10);
  expect_near(pos(), from, 1e-3f);
  expect_near(man.transform.forward(), facing, 1e-4f);
  EXPECT_NEAR(tps.look_rotation().x, 0.f, 1e-4f);
  EXPECT_NEAR(tps.look_rotation().y, 90.f, 1e-3f);
  EXPECT_TRUE(anim.get_bool("Walking"));
  man.transform.set_position({0.f, 3.f, 0.f});
  steps(10);  // falls: v = 20 t, so 0.2 * 0.2 * 20 / 2 and a frame's worth more
  // Frame by frame the drop is 20 x 0.02 x 0.02 x (1 + ... + 10) = 0.44, against 0.4 for the
  // smooth formula; 0.35 lies below both.
  EXPECT_LT(pos().y, 3.f - 0.35f);
}

TEST_F(OnFoot, PitchStopsAtTheLimitYawDoesNot) {
  hold("Mouse Y", 1.f);  // up the screen: looks up, negative pitch
  // At 2 degrees a frame the limit is met after 30 frames, and the other 70 push against it.
  steps(100);
  EXPECT_FLOAT_EQ(tps.look_rotation().x, -60.f);
  expect_near(mount.transform.forward(),
              man.transform.rotation() * glm::vec3(0.f, std::sin(glm::radians(60.f)), std::cos(glm::radians(60.f))),
              1e-4f);
  hold("Mouse Y", -1.f);
  // From -60 to 60 takes 60 frames. This also shows that the stored pitch itself is limited: had
  // it run on to -200, these 200 degrees would only bring it back to 0.
  steps(100);
  EXPECT_FLOAT_EQ(tps.look_rotation().x, 60.f);
  Input::clear_axis("Mouse Y");
  hold("Mouse X", 0.5f);
  steps(200);  // one degree a frame, per frame and not per second
  // 90 + 200 x 1 = 290.
  EXPECT_NEAR(tps.look_rotation().y, 290.f, 1e-3f);
  EXPECT_NEAR(man.transform.euler_angles().y, 290.f, 1e-3f);
  EXPECT_NEAR(man.transform.euler_angles().x, 0.f, 1e-3f);
  // The mount carries the pitch only; the heading comes from the policeman.
  EXPECT_NEAR(mount.transform.local_euler_angles().y, 0.f, 1e-3f);
}

TEST_F(OnFoot, WalkingOffALedgeKeepsTheLastStrideUntilLanding) {
  wall("ledge", {2.5f, 1.f, 0.f}, {5.f, 2.f, 4.f});  // top at y = 2, edge at x = 5
  man.transform.set_position({1.f, 2.05f, 0.f});
  steps(5);
  ASSERT_TRUE(cc.is_grounded());
  hold("Vertical", 1.f);
  // The edge is 4 m away, about 50 frames at 0.08 each; the cap of 200 makes a walker who never
  // leaves the ledge fail the test instead of hanging it.
  int frames = 0;
  while (cc.is_grounded() && frames++ < 200) steps(1);
  ASSERT_FALSE(cc.is_grounded());
  release_all();  // airborne: the buttons are left alone
  const float x0 = pos().x;
  // Taken as a baseline because he may already have some fall speed when he is first seen off the
  // ground.
  const float vy0 = tps.move_direction().y;
  // These frames must end before he lands, since landing with no button held ends the stride.
  steps(10);
  EXPECT_NEAR(pos().x - x0, 4.f * 0.2f, 1e-3f);
  EXPECT_NEAR(tps.move_direction().y, vy0 - 20.f * 0.2f, 1e-3f);
  // The flags are frozen along with the stride, so he still shows walking in the air with nothing
  // held.
  EXPECT_TRUE(anim.get_bool("Walking"));
  steps(60);  // landed on the ground below with nothing held: stands
  ASSERT_TRUE(cc.is_grounded());
  const glm::vec3 landed = pos();
  steps(5);
  expect_near(pos(), landed, 1e-3f);
  EXPECT_FALSE(anim.get_bool("Walking"));
  EXPECT_NEAR(landed.y, 0.f, 0.05f);
}

TEST_F(OnFoot, TheOnScreenForwardButtonWalksHimWhileHeld) {
  engine::Object& hud = make("hud");
  hud.add<engine::ui::Canvas>();
  engine::Object& fwd = make("forward", {}, &hud);
  fwd.add<engine::ui::Rect>(glm::vec2(0.f, 1.f), glm::vec2(100.f, -100.f), glm::vec2(120.f, 120.f));
  fwd.add<engine::ui::Button>();
  fwd.add<engine::TouchButton>("Vertical");
  // On a screen 720 high the rect's offset puts it at 0 + 100 and 720 - 100 = 620, right under the
  // pointer.
  Input::set_pointer({100.f, 620.f});
  Input::set_pointer_button(0, true);
  // The press has to pass through the touch button to the axis and then to the walk before the
  // distance is measured; the release below gets the same two steps.
  steps(2);
  const glm::vec3 from = pos();
  steps(10);
  expect_near(pos() - from, {0.8f, 0.f, 0.f}, 1e-3f);
  EXPECT_TRUE(anim.get_bool("Walking"));
  Input::set_pointer_button(0, false);
  steps(2);
  const glm::vec3 stopped = pos();
  steps(10);
  expect_near(pos(), stopped, 1e-4f);
  EXPECT_FALSE(anim.get_bool("Walking"));
}

TEST_F(OnFoot, DraggingTheLookPadTurnsHimAndTiltsTheMountPerFrame) {
  engine::Object& hud = make("hud");
  hud.add<engine::ui::Canvas>();
  engine::Object& pad = make("look pad", {}, &hud);
  pad.add<engine::ui::Rect>(glm::vec2(1.f, 0.5f), glm::vec2(-320.f, 0.f), glm::vec2(640.f, 720.f));
  pad.add<engine::ui::Button>();
  // Ten pixels of drag become 1 on the look axis, which turns him 2 degrees.
  pad.add<engine::LookPad>().sensitivity = 0.1f;
  glm::vec2 at{900.f, 360.f};
  Input::set_pointer(at);
  Input::set_pointer_button(0, true);
  // The pointer rests while the press is taken up, so yaw0 is read before any drag counts.
  steps(2);
  const float yaw0 = tps.look_rotation().y;
  for (int i = 0; i < 5; ++i) {
    at += glm::vec2(10.f, -5.f);  // right and up the screen: 1 and 0.5 of the look axes
    Input::set_pointer(at);
    steps(1);
  }
  EXPECT_NEAR(tps.look_rotation().y - yaw0, 5 * 1.f * 2.f, 1e-3f);
  // Up the screen is a falling pointer y but a positive look axis, and that lowers the pitch: -5 x
  // 0.5 x 2 = -5 degrees.
  EXPECT_NEAR(tps.look_rotation().x, -5 * 0.5f * 2.f, 1e-3f);
  EXPECT_NEAR(man.transform.euler_angles().y, yaw0 + 10.f, 1e-3f);
  const glm::vec2 still = tps.look_rotation();
  steps(5);  // held but not moved: no turn
  EXPECT_EQ(tps.look_rotation(), still);
}

}  // namespace
