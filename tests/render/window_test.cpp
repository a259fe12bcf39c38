// Runs the game in a real window under Xvfb for a few seconds of a scene, takes its screenshot
// and checks the picture holds a drawn scene, not one flat colour, at every screen shape the game
// plays at (16:9, a phone's 19.5:9, 21:9, 4:3): the picture fills the screen with no bars, every
// control that can be pressed lies on screen, and a full-screen ad's close button is drawn in
// its corner. The window runs in a child process of this same program (WindowChild), started
// through xvfb-run. Beside it, smaller children check the kept UI picture, turned images, the
// meshes' baked occlusion and which way a headlight's halo glows.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/Session.h"
#include "app/WindowMode.h"
#include "support/demo_scene.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/mesh_renderer.h"
#include "platform/core/object.h"
#include "platform/core/light_glow.h"
#include "platform/core/log.h"
#include "platform/core/mesh_asset.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/game_window.h"
#include "platform/render/mesh_library.h"
#include "platform/render/quality.h"
#include "platform/render/world_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "support/vehicle_gallery.h"
#include "support/xvfb.h"
#include "platform/ui/notice.h"
#include "platform/ui/rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace fs = std::filesystem;

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  const unsigned char* at(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
};

Picture load(const fs::path& file) {
  Picture p;
  int n = 0;
  if (unsigned char* d = stbi_load(file.c_str(), &p.width, &p.height, &n, 4)) {
    p.rgba.assign(d, d + std::size_t(p.width) * p.height * 4);
    stbi_image_free(d);
  }
  return p;
}

// Pixels in a canvas-unit box that are near white (drawn text), on the picture's own canvas.
int bright_pixels(const Picture& p, float x0, float y0, float x1, float y1) {
  const float s = engine::Screen::pixels_per_unit({p.width, p.height});
  int n = 0;
  for (int y = std::max(0, int(y0 * s)); y < std::min(p.height, int(y1 * s)); ++y)
    for (int x = std::max(0, int(x0 * s)); x < std::min(p.width, int(x1 * s)); ++x) {
      const unsigned char* c = p.at(x, y);
      if (c[0] > 210 && c[1] > 210 && c[2] > 210) ++n;
    }
  return n;
}

// The share of pure black pixels in the picture's outer band: bars around a letterboxed picture.
double black_edge_share(const Picture& p) {
  const int bx = std::max(1, p.width / 20), by = std::max(1, p.height / 20);
  long black = 0, all = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      if (x >= bx && x < p.width - bx && y >= by && y < p.height - by) continue;
      const unsigned char* c = p.at(x, y);
      black += c[0] == 0 && c[1] == 0 && c[2] == 0;
      ++all;
    }
  return all ? double(black) / double(all) : 1.0;
}

// What a player can press that is not inside the screen canvas: each as "name: box".
void controls_off_screen(const engine::Engine& e, std::set<std::string>& out) {
  const glm::vec2 size = engine::Screen::canvas_size();
  auto on_screen_canvas = [](const engine::Object& o) {
    for (const engine::Object* p = &o; p; p = p->parent())
      if (const auto* c = p->get<engine::ui::Canvas>()) return !c->world_space;
    return false;
  };
  auto check = [&](const engine::Object& o) {
    const auto* r = o.get<engine::ui::Rect>();
    if (!r || !on_screen_canvas(o)) return;
    const engine::ui::Box b = r->box();
    if (b.min.x < -0.5f || b.min.y < -0.5f || b.max.x > size.x + 0.5f || b.max.y > size.y + 0.5f)
      out.insert(o.name + ": " + std::to_string(int(b.min.x)) + "," + std::to_string(int(b.min.y)) + " to " +
                 std::to_string(int(b.max.x)) + "," + std::to_string(int(b.max.y)) + " on " +
                 std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
  };
  for (const engine::ui::Button* b : e.components<engine::ui::Button>())
    if (b->reachable()) check(b->object());
  for (const engine::ui::Slider* s : e.components<engine::ui::Slider>())
    if (s->interactable && s->active_and_enabled()) check(s->object());
  if (engine::render::AdOverlay::full_screen_showing()) {
    for (const engine::ui::Box& b : {engine::render::AdOverlay::close_box(), engine::render::AdOverlay::visit_box()})
      if (b.min.x < 0.f || b.min.y < 0.f || b.max.x > size.x || b.max.y > size.y) out.insert("the ad's button");
  }
}

struct Shot {
  std::string scene;
  int width, height;
  std::string notice = {};   // shown over the scene from the start
  std::string quality = {};  // "low" or "high"; empty: the renderer's own
};

// The tour's window: a smaller picture keeps the high tier's run short.
constexpr glm::ivec2 tour_size{960, 540};

// Where the notice's line of text is drawn, in canvas units.
constexpr float notice_box[] = {280.f, 100.f, 1000.f, 148.f};
int notice_pixels(const Picture& p) {
  return bright_pixels(p, notice_box[0], notice_box[1], notice_box[2], notice_box[3]);
}

fs::path out_dir() {
  fs::path d = fs::temp_directory_path() / ("siren-window-test-" + std::to_string(::getpid()));
  fs::create_directories(d);
  return d;
}

// What a child run of this program said.
struct ChildRun {
  int status = -1;
  std::string output;
};

// Runs this program's tests matching `filter` in a child on a screen of its own under Xvfb of
// `size`, with `env` (NAME='value' pairs) set; its output kept in `log`.
int children_started = 0;

ChildRun run_under_xvfb(const std::string& env, glm::ivec2 size, const std::string& filter, const fs::path& log) {
  const std::string screen = std::to_string(size.x) + "x" + std::to_string(size.y) + "x24";
  // Each child looks for a free display from a number of its own: children started at once from
  // the same number can take the same one, and one of them then finds no display at all.
  const std::string first_display = std::to_string(100 + (::getpid() * 7 + ++children_started) % 3000);
  const std::string cmd = "SDL_AUDIODRIVER=dummy " + env + " xvfb-run -a -n " + first_display + " -s '-screen 0 " +
                          screen + "' " + fs::read_symlink("/proc/self/exe").string() + " --gtest_filter=" + filter +
                          " > '" + log.string() + "' 2>&1";
  ChildRun r;
  r.status = std::system(cmd.c_str());
  std::ifstream in(log);
  r.output.assign(std::istreambuf_iterator<char>(in), {});
  return r;
}

// Plays `script` in a window of the tour's size under Xvfb at `tier`, in a child
// (WindowTourChild), with its saved data in `data`.
ChildRun play_in_window(const fs::path& script, const fs::path& data, const std::string& tier, const fs::path& log) {
  const std::string env = "SIREN_TOUR_CHILD_SCRIPT='" + script.string() + "' SIREN_TOUR_CHILD_DATA='" + data.string() +
                          "' SIREN_TOUR_CHILD_QUALITY='" + tier + "'";
  return run_under_xvfb(env, tour_size, "WindowTourChild.PlaysTheTourAndSavesItsPictures", log);
}

// The end of a child's output, where the runner's failed line is.
std::string tail_of(const std::string& output) {
  return output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
}

// Pictures are kept for a look when something failed, or when asked for; else removed.
void keep_for_a_look(const fs::path& dir, bool failed, const char* what) {
  if (failed || std::getenv("SIREN_KEEP_SCREENSHOTS")) {
    std::printf("%s in %s\n", what, dir.c_str());
  } else {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
}

// A child test of this program run under Xvfb at 1280x720 passes, with its one test run.
void expect_child_passes(const std::string& env, const std::string& filter, const std::string& log_name) {
  const fs::path dir = out_dir();
  const ChildRun r = run_under_xvfb(env, {1280, 720}, filter, dir / log_name);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// Runs one scene in a child under Xvfb; the PNG it wrote, or an empty path.
fs::path run_child(const Shot& s, const fs::path& dir) {
  const fs::path png = dir / (s.scene + "-" + std::to_string(s.width) + "x" + std::to_string(s.height) +
                              (s.notice.empty() ? "" : "-notice") + (s.quality.empty() ? "" : "-" + s.quality) + ".png");
  const std::string env = "SIREN_WINDOW_CHILD_SCENE='" + s.scene + "' SIREN_WINDOW_CHILD_OUT='" + png.string() +
                          "' SIREN_WINDOW_CHILD_SIZE='" + std::to_string(s.width) + "x" + std::to_string(s.height) +
                          "' SIREN_WINDOW_CHILD_DATA='" + (dir / "data").string() + "' SIREN_WINDOW_CHILD_NOTICE='" +
                          s.notice + "' SIREN_WINDOW_CHILD_QUALITY='" + s.quality + "'";
  const ChildRun r = run_under_xvfb(env, {s.width, s.height}, "WindowChild.RunsOneSceneAndSavesItsPicture",
                                    dir / "child.log");
  if (r.status != 0) {
    ADD_FAILURE() << "the window run of " << s.scene << " failed:\n" << r.output;
    return {};
  }
  return png;
}

void expect_drawn(const Picture& p, const Shot& s) {
  ASSERT_EQ(p.width, s.width);
  ASSERT_EQ(p.height, s.height);
  std::map<std::uint32_t, int> colours;
  for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4)
    ++colours[std::uint32_t(p.rgba[i]) << 16 | std::uint32_t(p.rgba[i + 1]) << 8 | p.rgba[i + 2]];
  int top = 0;
  for (auto& [c, n] : colours) top = std::max(top, n);
  // A splash is mostly its background; a picture that is all one colour (or a couple) is not
  // a drawn scene.
  EXPECT_GT(colours.size(), 32u) << s.scene << ": too few colours";
  EXPECT_LT(double(top) / double(p.width * p.height), 0.99) << s.scene << ": one flat colour";
  // The picture reaches every edge of the screen.
  EXPECT_LT(black_edge_share(p), 0.5) << s.scene << ": black bars around the picture";
}

// A window of the child's size; none, with the reason as a failure, where it cannot open.
std::unique_ptr<engine::render::GameWindow> open_window(int width, int height) {
  engine::render::WindowSettings ws;
  ws.width = width;
  ws.height = height;
  std::string error;
  auto win = engine::render::GameWindow::open(ws, error);
  if (!win) ADD_FAILURE() << "no window: " << error;
  return win;
}

}  // namespace

// The child half: does nothing unless the parent started it.
TEST(WindowChild, RunsOneSceneAndSavesItsPicture) {
  const char* scene = std::getenv("SIREN_WINDOW_CHILD_SCENE");
  const char* out = std::getenv("SIREN_WINDOW_CHILD_OUT");
  const char* size = std::getenv("SIREN_WINDOW_CHILD_SIZE");
  const char* data = std::getenv("SIREN_WINDOW_CHILD_DATA");
  if (!scene || !out || !size || !data) GTEST_SKIP() << "runs inside WindowTest, under Xvfb";
  siren::WindowOptions o;
  o.scene = scene;
  o.screenshot = out;
  o.screenshot_after = 2.5;
  o.data_dir = data;
  std::sscanf(size, "%dx%d", &o.width, &o.height);
  const char* tier = std::getenv("SIREN_WINDOW_CHILD_QUALITY");
  if (tier && *tier) o.quality = tier;
  const char* notice = std::getenv("SIREN_WINDOW_CHILD_NOTICE");
  const std::string text = notice ? notice : "";
  o.setup = [text](engine::Engine& e) {
    demo::register_demo_scene(e);
    demo::register_vehicle_gallery(e);
    if (!text.empty()) engine::ui::Notice::show(e, text, 600.0);
  };
  // Every frame, what can be pressed must be on screen, whatever the window's shape.
  std::set<std::string> off;
  glm::vec2 canvas{0.f};
  bool tier_taken = false;
  o.after_frame = [&](engine::Engine& e, double) {
    controls_off_screen(e, off);
    canvas = engine::Screen::canvas_size();
    if (o.quality && engine::Log::contains("window: " + *o.quality + " quality")) tier_taken = true;
  };
  ASSERT_EQ(siren::run_window(o), 0);
  EXPECT_TRUE(fs::exists(out));
  // The canvas took the window's shape.
  EXPECT_NEAR(canvas.x / canvas.y, float(o.width) / float(o.height), 0.01f);
  for (const std::string& what : off) ADD_FAILURE() << "off screen: " << what;
  if (o.quality) { EXPECT_TRUE(tier_taken) << "the window did not take the " << *o.quality << " quality asked for"; }
}

TEST(WindowTest, EveryScenePicturedUnderXvfbIsADrawnScene) {
  SIREN_NEEDS_XVFB();
  const fs::path dir = out_dir();

  const std::string demo = demo::demo_scene_name, ads = demo::demo_ads_scene_name;
  std::vector<Shot> shots = {{demo, 1280, 720},
                             {demo, 1920, 1080},
                             {ads, 1280, 720, "Progress cannot be saved: No space left on device"},
                             {demo::gallery_police, 1280, 720},
                             {demo::gallery_criminals, 1280, 720},
                             {demo::gallery_traffic, 1280, 720},
                             // Both tiers, whatever the renderer would start on.
                             {demo, 1280, 720, "", "high"},
                             {demo, 1280, 720, "", "low"}};
  // 16:9 at two sizes, a phone's 19.5:9, 21:9 and 4:3.
  const glm::ivec2 shapes[] = {{1280, 720}, {1920, 1080}, {2340, 1080}, {2560, 1080}, {1024, 768}};
  for (glm::ivec2 shape : shapes) shots.push_back({ads, shape.x, shape.y});
  {
    siren::SessionOptions so;
    siren::Session game(so);
    for (const char* name : {"Splash", "PCMainMenu", "PCGamePlay", "PCLevelEnd"})
      if (game.engine().has_scene(name))
        for (glm::ivec2 shape : shapes) shots.push_back({name, shape.x, shape.y});
    // The play scene and the showroom at both tiers, whatever the renderer would start on.
    for (const char* name : {"PCGamePlay", "PCMainMenu"})
      if (game.engine().has_scene(name))
        for (const char* tier : {"high", "low"}) shots.push_back({name, 1280, 720, "", tier});
  }
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.scene + " at " + std::to_string(s.width) + "x" + std::to_string(s.height));
    const fs::path png = run_child(s, dir);
    if (png.empty()) continue;

    const Picture p = load(png);
    expect_drawn(p, s);
    if (s.scene == demo::demo_scene_name) {
      // The mission panel's title and the clock are drawn text, where the layout puts them.
      EXPECT_GT(bright_pixels(p, 380, 215, 900, 265), 300) << "no title text";
      EXPECT_GT(bright_pixels(p, 560, 25, 720, 75), 100) << "no clock text";
      // The panel is night blue at 90 %.
      const float sc = float(p.width) / 1280.f;
      const unsigned char* c = p.at(int(345 * sc), int(400 * sc));
      EXPECT_NEAR(c[0], 0x14, 30);
      EXPECT_NEAR(c[1], 0x21, 30);
      EXPECT_NEAR(c[2], 0x3D, 30);
    }
    if (s.scene == ads) {
      // The interstitial covers the game with its title and close button; the banners are
      // covered by it too, so only the full-screen ad is looked for. Its card keeps the middle
      // of the screen, its close button the top right corner.
      const glm::vec2 canvas = engine::Screen::fit({p.width, p.height});
      const glm::vec2 o = (canvas - glm::vec2(1280.f, 720.f)) * 0.5f;
      EXPECT_GT(bright_pixels(p, 400 + o.x, 160 + o.y, 880 + o.x, 230 + o.y), 300) << "no Test Ad title";
      EXPECT_GT(bright_pixels(p, canvas.x - 110, 30, canvas.x - 30, 110), 2000) << "no close button";
      const float sc = engine::Screen::pixels_per_unit({p.width, p.height});
      const unsigned char* c = p.at(int(100 * sc), int((400 + o.y) * sc));
      EXPECT_LT(c[0] + c[1] + c[2], 120) << "the ad does not cover the game";
      // The player must read the notice even over a full-screen ad.
      if (s.notice.empty()) EXPECT_LT(notice_pixels(p), 50) << "the ad itself is bright where the notice goes";
      else EXPECT_GT(notice_pixels(p), 600) << "no notice over the ad";
    }
  }
  keep_for_a_look(dir, HasFailure(), "screenshots");
}

// The child of the tour and of other scripted window runs: plays the script it is given in a
// window, drawing every frame.
TEST(WindowTourChild, PlaysTheTourAndSavesItsPictures) {
  const char* script = std::getenv("SIREN_TOUR_CHILD_SCRIPT");
  const char* data = std::getenv("SIREN_TOUR_CHILD_DATA");
  const char* tier = std::getenv("SIREN_TOUR_CHILD_QUALITY");
  if (!script || !data || !tier) GTEST_SKIP() << "runs inside WindowTour, under Xvfb";
  siren::WindowOptions o;
  o.script = script;
  o.data_dir = data;
  o.quality = tier;
  o.width = tour_size.x;
  o.height = tour_size.y;
  EXPECT_EQ(siren::run_window(o), 0);
}

// The places the game's look is judged by (the garage, a street, the highway, the city's edge
// by the hills and by the sea, a chase, a burning wreck, traffic), pictured at both tiers as the game
// plays them: each picture is a drawn scene, and the script's own checks hold (the car drove,
// the criminal was rammed twice).
TEST(WindowTour, ThePlacesOfTheLookArePicturedAtBothTiers) {
  SIREN_NEEDS_XVFB();
  const fs::path dir = out_dir() / "tour";
  std::ifstream in(fs::path(__FILE__).parent_path() / "window_tour.scn");
  ASSERT_TRUE(in) << "no window_tour.scn beside the test";
  const std::string tour((std::istreambuf_iterator<char>(in)), {});
  const char* places[] = {"garage", "street", "highway", "edge-hills", "edge-sea", "chase", "wreck", "traffic"};
  for (const char* tier : {"low", "high"}) {
    SCOPED_TRACE(std::string(tier) + " tier");
    const fs::path at = dir / tier;
    fs::create_directories(at);
    std::string script = tour;
    for (std::size_t k = script.find("DIR/"); k != std::string::npos; k = script.find("DIR/", k))
      script.replace(k, 3, at.string());
    std::ofstream(at / "tour.scn") << script;
    const ChildRun r = play_in_window(at / "tour.scn", at / "data", tier, at / "child.log");
    if (r.status != 0) {
      ADD_FAILURE() << "the tour failed at the " << tier << " tier:\n" << tail_of(r.output);
      continue;
    }
    for (const char* place : places) {
      const Picture p = load(at / (std::string(place) + ".png"));
      expect_drawn(p, {place, tour_size.x, tour_size.y});
    }
  }
  keep_for_a_look(dir, HasFailure(), "tour pictures");
}

// The settings' graphics choice in a real window: the window takes the tier chosen at once and
// says so, both ways.
TEST(WindowQuality, TheSettingsChoiceOfTierIsTakenByTheWindowAtOnce) {
  SIREN_NEEDS_XVFB();
  const fs::path dir = out_dir() / "quality";
  fs::create_directories(dir);
  std::ofstream(dir / "quality.scn") << "set pref FlagPannelShowAtStart 1\n"
                                        "wait 20.2\n"
                                        "click show_setting\n"
                                        "click set_quality(1)\n"
                                        "frames 2\n"
                                        "expect log \"window: high quality\"\n"
                                        "expect pref Quality 1\n"
                                        "click set_quality(0)\n"
                                        "frames 2\n"
                                        "expect log \"window: low quality\"\n";
  const ChildRun r = play_in_window(dir / "quality.scn", dir / "data", "low", dir / "child.log");
  EXPECT_EQ(r.status, 0) << tail_of(r.output);
  EXPECT_NE(r.output.find("scenario passed: 3 expectations"), std::string::npos) << r.output;
  keep_for_a_look(dir, HasFailure(), "the quality run");
}

namespace {

// How many pixels of two pictures of one size differ by more than `tolerance` in a channel.
int differing_pixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int tolerance) {
  int n = 0;
  for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
    for (int k = 0; k < 3; ++k)
      if (std::abs(int(a[i + k]) - int(b[i + k])) > tolerance) {
        ++n;
        break;
      }
  return n;
}

}  // namespace

// The child half: a box under a still panel, drawn through the window's renderer. The panel is
// the same picture frame after frame, so from the third frame on it is drawn once and kept:
// the screen must then show what drawing its widgets showed, and the world beneath must go on
// moving on screen.
TEST(UiLayerChild, AKeptUiShowsWhatItsWidgetsDrawAndTheWorldMovesBeneath) {
  if (!std::getenv("SIREN_UI_LAYER_CHILD")) GTEST_SKIP() << "runs inside UiLayer, under Xvfb";
  siren::SessionOptions so;
  so.register_game = false;
  siren::Session session(so);
  engine::Engine& e = session.engine();
  engine::Object* box = nullptr;
  engine::ui::Text* caption = nullptr;
  e.register_scene("UiLayer", [&box, &caption](engine::Engine& eng) {
    engine::Object& cam = eng.create("Camera");
    cam.add<engine::Camera>();
    cam.transform.set_local_position({0.f, 2.f, -8.f});
    cam.transform.look_at({0.f, 0.f, 0.f});
    box = &eng.create("Box");
    engine::Material m;
    m.color = {0.9f, 0.1f, 0.1f, 1.f};
    box->add<engine::MeshRenderer>(engine::Shape::box, m);
    box->transform.set_local_scale({2.f, 2.f, 2.f});
    engine::Object& canvas = eng.create("Canvas");
    canvas.add<engine::ui::Canvas>();
    engine::Object& panel = eng.create("Panel", &canvas);
    auto& r = panel.add<engine::ui::Rect>(glm::vec2(0.f), glm::vec2(20.f), glm::vec2(400.f, 200.f));
    r.pivot = {0.f, 0.f};
    panel.add<engine::ui::Image>(glm::vec4(0.1f, 0.2f, 0.4f, 0.8f)).corner_radius = 16.f;
    engine::Object& label = eng.create("Label", &panel);
    label.add<engine::ui::Rect>().stretch = true;
    caption = &label.add<engine::ui::Text>("Still", 48.f);
  });
  auto win = open_window(640, 360);
  ASSERT_TRUE(win);
  e.load_scene("UiLayer");
  session.frames(2);
  ASSERT_TRUE(box && caption);
  // Both ways of putting the world on screen: scaled up (a software renderer) and full size.
  for (float scale : {0.6f, 1.f}) {
    SCOPED_TRACE(scale);
    win->renderer().set_world_scale(scale);
    box->transform.set_local_position({0.f, 0.f, 0.f});
    caption->text = "Still at " + std::to_string(int(scale * 10.f));  // a new picture: drawn first
    std::vector<std::vector<unsigned char>> shots;
    std::vector<bool> cached;
    for (int i = 0; i < 5; ++i) {
      if (i == 4) box->transform.set_local_position({3.f, 0.f, 0.f});
      win->pump(e);
      session.frame();
      win->draw(e);
      int w = 0, h = 0;
      shots.push_back(win->window().read_pixels(w, h));
      cached.push_back(win->renderer().stats().ui_cached);
      win->present();
    }
    EXPECT_FALSE(cached[0]);
    EXPECT_TRUE(cached[3]) << "the still panel was not kept";
    EXPECT_TRUE(cached[4]);
    // Kept, the panel looks as it did drawn widget by widget (8-bit rounding aside).
    EXPECT_LT(differing_pixels(shots[0], shots[3], 3), 50);
    // The box moved under the kept panel, and the screen shows it.
    EXPECT_GT(differing_pixels(shots[3], shots[4], 30), 2000);
  }
  win.reset();
  engine::render::GameWindow::shut_down();
}

TEST(UiLayer, AKeptUiDrawsTheSamePictureUnderXvfb) {
  SIREN_NEEDS_XVFB();
  expect_child_passes("SIREN_UI_LAYER_CHILD=1", "UiLayerChild.*", "child.log");
}

namespace {

// A frame drawn with the kept UI layer and the same frame drawn again without it.
struct Twice {
  std::vector<unsigned char> kept, whole;
  engine::render::FrameStats stats;
};

// Both at the time given, as the window's draw() would at that time: the rolls and entrances
// then stand at the same point in both.
Twice draw_twice(engine::render::GameWindow& win, engine::Engine& e, double time) {
  Twice t;
  int w = 0, h = 0;
  const glm::ivec2 size = win.window().drawable_size();
  engine::Screen::set_pixels(size);
  win.renderer().render(e, size, time);
  t.kept = win.window().read_pixels(w, h);
  t.stats = win.renderer().stats();
  win.renderer().set_ui_layer(false);
  win.renderer().render(e, size, time);
  t.whole = win.window().read_pixels(w, h);
  win.renderer().set_ui_layer(true);
  return t;
}

}  // namespace

// The child half: a HUD over a box, with still widgets kept in the layer and changing ones (a
// dial under a still cap, a speed over a still panel, a clock, a rolling count, a pin that
// slides under a still button) drawn over it: each frame must show what drawing every widget
// in its order shows.
TEST(UiLayerHudChild, AKeptHudWithItsChangingWidgetsShowsWhatDrawingItWholeShows) {
  if (!std::getenv("SIREN_UI_LAYER_HUD_CHILD")) GTEST_SKIP() << "runs inside UiLayerHud, under Xvfb";
  siren::SessionOptions so;
  so.register_game = false;
  siren::Session session(so);
  engine::Engine& e = session.engine();
  engine::ui::Image* dial = nullptr;
  engine::ui::Text *speed = nullptr, *clock = nullptr, *coins = nullptr;
  engine::ui::Rect* pin = nullptr;
  e.register_scene("UiLayerHud", [&](engine::Engine& eng) {
    engine::Object& cam = eng.create("Camera");
    cam.add<engine::Camera>();
    cam.transform.set_local_position({0.f, 2.f, -8.f});
    cam.transform.look_at({0.f, 0.f, 0.f});
    engine::Object& box = eng.create("Box");
    engine::Material m;
    m.color = {0.9f, 0.1f, 0.1f, 1.f};
    box.add<engine::MeshRenderer>(engine::Shape::box, m);
    box.transform.set_local_scale({2.f, 2.f, 2.f});
    engine::Object& canvas = eng.create("Canvas");
    canvas.add<engine::ui::Canvas>();
    auto widget = [&eng](const char* name, engine::Object& parent, glm::vec2 at, glm::vec2 size) -> engine::Object& {
      engine::Object& o = eng.create(name, &parent);
      auto& r = o.add<engine::ui::Rect>(glm::vec2(0.f), at, size);
      r.pivot = {0.f, 0.f};
      return o;
    };
    engine::Object& panel = widget("Panel", canvas, {20.f, 20.f}, {520.f, 240.f});
    panel.add<engine::ui::Image>(glm::vec4(0.1f, 0.2f, 0.4f, 0.7f)).corner_radius = 16.f;
    engine::Object& d = widget("Dial", panel, {40.f, 40.f}, {200.f, 200.f});
    dial = &d.add<engine::ui::Image>(glm::vec4(0.2f, 0.9f, 0.4f, 0.9f));
    dial->fill = engine::ui::Fill::radial;
    dial->corner_radius = 100.f;
    widget("Dial Cap", panel, {100.f, 100.f}, {80.f, 80.f})
        .add<engine::ui::Image>(glm::vec4(1.f, 1.f, 1.f, 0.8f))
        .corner_radius = 40.f;
    speed = &widget("Speed", panel, {260.f, 60.f}, {240.f, 80.f}).add<engine::ui::Text>("0", 56.f);
    speed->outline = 3.f;
    widget("Unit", panel, {260.f, 150.f}, {240.f, 60.f}).add<engine::ui::Text>("km/h", 32.f);
    clock = &widget("Clock", canvas, {900.f, 20.f}, {340.f, 90.f}).add<engine::ui::Text>("2:00", 64.f);
    coins = &widget("Coins", canvas, {900.f, 140.f}, {340.f, 70.f}).add<engine::ui::Text>("120", 48.f);
    coins->count_up = true;
    engine::Object& p = widget("Pin", canvas, {300.f, 420.f}, {90.f, 90.f});
    p.add<engine::ui::Image>(glm::vec4(1.f, 0.8f, 0.1f, 1.f)).corner_radius = 45.f;
    pin = p.get<engine::ui::Rect>();
    widget("Pin Label", p, {0.f, 90.f}, {90.f, 40.f}).add<engine::ui::Text>("Target", 24.f);
    widget("Button", canvas, {600.f, 380.f}, {220.f, 220.f})
        .add<engine::ui::Image>(glm::vec4(0.3f, 0.3f, 0.3f, 0.85f))
        .corner_radius = 30.f;
    widget("Caption", canvas, {40.f, 620.f}, {600.f, 60.f}).add<engine::ui::Text>("Still caption", 40.f);
  });
  auto win = open_window(640, 360);
  ASSERT_TRUE(win);
  e.load_scene("UiLayerHud");
  session.frames(2);
  ASSERT_TRUE(dial && speed && clock && coins && pin);
  double now = 100.0;
  for (float scale : {0.6f, 1.f}) {
    SCOPED_TRACE(scale);
    win->renderer().set_world_scale(scale);
    int kept_frames = 0;
    for (int i = 0; i < 60; ++i) {
      SCOPED_TRACE(i);
      now += 1.0 / 60.0;
      dial->fill_amount = float(i % 40) / 40.f;
      speed->text = std::to_string(40 + (i * 7) % 60);
      if (i % 12 == 0) clock->text = "1:" + std::to_string(59 - i / 12);
      if (i == 10) coins->text = std::to_string(1450 + int(scale * 10.f));  // rolls up for a while, then stays
      pin->position = {300.f + float(i) * 9.f, 420.f};                      // slides under the button
      win->pump(e);
      session.frame();
      const Twice t = draw_twice(*win, e, now);
      // Kept or not, the same picture (8-bit rounding of the kept one aside).
      EXPECT_LT(differing_pixels(t.kept, t.whole, 3), 50);
      if (t.stats.ui_cached) {
        ++kept_frames;
        EXPECT_GT(t.stats.ui_live, 0) << "the changing widgets were kept";
        EXPECT_GE(t.stats.ui_kept, 2) << "the still widgets were not kept";
        EXPECT_GT(t.stats.ui_covered, 0.f);
      }
      win->present();
    }
    // The changing widgets do not keep the still ones from being kept.
    EXPECT_GT(kept_frames, 45);
  }
  win.reset();
  engine::render::GameWindow::shut_down();
}

TEST(UiLayerHud, AKeptHudDrawsTheSamePictureUnderXvfb) {
  SIREN_NEEDS_XVFB();
  expect_child_passes("SIREN_UI_LAYER_HUD_CHILD=1", "UiLayerHudChild.*", "child.log");
}

// The child half: career level 1 driven by the autopilot, as render_bench plays it. The HUD's
// still parts stay kept while its speed, clock and pin change, and the kept picture is the one
// drawn widget by widget.
TEST(UiLayerPlayChild, InPlayTheHudIsKeptAndOnlyItsChangingPartsAreDrawnAgain) {
  if (!std::getenv("SIREN_UI_LAYER_PLAY_CHILD")) GTEST_SKIP() << "runs inside UiLayerPlay, under Xvfb";
  siren::SessionOptions so;
  so.data_dir = out_dir() / "data";
  siren::Session session(so);
  engine::Engine& e = session.engine();
  auto win = open_window(1280, 720);
  ASSERT_TRUE(win);
  engine::prefs().set_int("SelectMode", 1);
  engine::prefs().set_int("SelectLevel", 1);
  engine::prefs().set_int("SelectIem", 0);
  e.load_scene("PCGamePlay");
  siren::Autopilot::of(e).on = true;
  session.advance(20.0);
  // Drawn at a time of the test's own, the same for the frame drawn twice.
  double now = 1000.0;
  const glm::ivec2 size = win->window().drawable_size();
  auto draw = [&] {
    engine::Screen::set_pixels(size);
    win->renderer().render(e, size, now);
  };
  for (int i = 0; i < 30; ++i) {
    win->pump(e);
    session.frame();
    now += 1.0 / 60.0;
    draw();
    win->present();
  }
  const int frames = 120;
  int kept_frames = 0, most_live = 0, fewest_kept = 1 << 30;
  float covered = 0.f;
  for (int i = 0; i < frames; ++i) {
    win->pump(e);
    session.frame();
    now += 1.0 / 60.0;
    if (i % 30 == 29) {
      SCOPED_TRACE(i);
      // The minimap is drawn every other frame: after two draws of this state it shows this
      // state whichever draw its turn fell on.
      draw();
      const Twice t = draw_twice(*win, e, now);
      // A tiny share of the screen for the kept picture's rounding.
      EXPECT_LT(differing_pixels(t.kept, t.whole, 3), 1280 * 720 / 1000);
      EXPECT_TRUE(t.stats.ui_cached);
    } else {
      draw();
    }
    const auto& st = win->renderer().stats();
    if (st.ui_cached) {
      ++kept_frames;
      most_live = std::max(most_live, st.ui_live);
      fewest_kept = std::min(fewest_kept, st.ui_kept);
    }
    covered += st.ui_covered;
    win->present();
  }
  EXPECT_NE(siren::Autopilot::of(e).activity(), "idle");
  EXPECT_GT(kept_frames, frames * 9 / 10) << "the HUD was drawn whole in play";
  EXPECT_GT(covered / float(frames), 0.02f);
  EXPECT_GT(most_live, 0) << "nothing was drawn over the kept HUD: its speed and clock stand still?";
  EXPECT_GT(fewest_kept, most_live) << "most of the HUD was drawn again each frame";
  win.reset();
  engine::render::GameWindow::shut_down();
}

TEST(UiLayerPlay, InPlayTheHudIsKeptUnderXvfb) {
  SIREN_NEEDS_XVFB();
  expect_child_passes("SIREN_UI_LAYER_PLAY_CHILD=1", "UiLayerPlayChild.*", "child.log");
}

namespace {

// The pixel at canvas point `p` of a 640x360 picture of the 1280x720 canvas: its red.
int red_at(const std::vector<unsigned char>& rgba, glm::vec2 p) {
  const int x = int(p.x * 0.5f), y = int(p.y * 0.5f);
  return rgba[std::size_t((y * 640 + x) * 4)];
}

}  // namespace

// The child half: a tall white bar turned a quarter clockwise lies across, and turning it again
// draws it anew (the kept UI picture counts the turn).
TEST(UiTurnChild, ATurnedImageIsDrawnTurnedAboutItsCentre) {
  if (!std::getenv("SIREN_UI_TURN_CHILD")) GTEST_SKIP() << "runs inside UiTurn, under Xvfb";
  siren::SessionOptions so;
  so.register_game = false;
  siren::Session session(so);
  engine::Engine& e = session.engine();
  engine::ui::Image* bar = nullptr;
  e.register_scene("UiTurn", [&bar](engine::Engine& eng) {
    engine::Object& canvas = eng.create("Canvas");
    canvas.add<engine::ui::Canvas>();
    engine::Object& o = eng.create("Bar", &canvas);
    o.add<engine::ui::Rect>(glm::vec2(0.5f), glm::vec2(0.f), glm::vec2(40.f, 400.f));
    bar = &o.add<engine::ui::Image>(glm::vec4(1.f));
  });
  auto win = open_window(640, 360);
  ASSERT_TRUE(win);
  e.load_scene("UiTurn");
  session.frames(2);
  ASSERT_TRUE(bar);
  auto shot = [&] {
    std::vector<unsigned char> last;
    for (int i = 0; i < 4; ++i) {  // long enough for a still UI to be kept
      win->pump(e);
      session.frame();
      win->draw(e);
      int w = 0, h = 0;
      last = win->window().read_pixels(w, h);
      win->present();
    }
    return last;
  };
  const glm::vec2 up{640.f, 220.f}, right{780.f, 360.f};  // 140 units from the centre
  const auto upright = shot();
  EXPECT_GT(red_at(upright, up), 200);
  EXPECT_LT(red_at(upright, right), 60);
  bar->rotation = 90.f;
  const auto turned = shot();
  EXPECT_LT(red_at(turned, up), 60);
  EXPECT_GT(red_at(turned, right), 200);
  EXPECT_GT(red_at(turned, {640.f, 360.f}), 200);  // about its centre
  win.reset();
  engine::render::GameWindow::shut_down();
}

TEST(UiTurn, ATurnedImageIsDrawnTurnedUnderXvfb) {
  SIREN_NEEDS_XVFB();
  expect_child_passes("SIREN_UI_TURN_CHILD=1", "UiTurnChild.*", "turn.log");
}

namespace {

// The middle pixel of a picture read back from the window: its brightness, 0..765.
int middle_brightness(const std::vector<unsigned char>& rgba, int w, int h) {
  const std::size_t i = (std::size_t(h / 2) * std::size_t(w) + std::size_t(w / 2)) * 4;
  return i + 2 < rgba.size() ? rgba[i] + rgba[i + 1] + rgba[i + 2] : -1;
}

}  // namespace

// The child half: one grey floor seen from above, drawn three ways in turn at each tier: the
// primitive plane, the same plane as a mesh made in code with no occlusion baked in, and that
// mesh shaded to 0.4. The first two must look the same; the shaded one darker.
TEST(OcclusionChild, BakedShadeDarkensAMeshAndLeavesUnshadedOnesAsTheyWere) {
  if (!std::getenv("SIREN_OCCLUSION_CHILD")) GTEST_SKIP() << "runs inside Occlusion, under Xvfb";
  siren::SessionOptions so;
  so.register_game = false;
  siren::Session session(so);
  engine::Engine& e = session.engine();
  std::vector<engine::Object*> floors;
  e.register_scene("Occlusion", [&floors](engine::Engine& eng) {
    engine::Object& cam = eng.create("Camera");
    cam.add<engine::Camera>();
    cam.transform.set_local_position({0.f, 6.f, -6.f});
    cam.transform.look_at({0.f, 0.f, 0.f});
    engine::Material grey;
    grey.color = {0.5f, 0.5f, 0.5f, 1.f};
    engine::MeshData plain = engine::render::MeshLibrary::build(engine::Shape::plane), shaded = plain;
    for (auto& v : shaded.vertices) v.ao = 0.4f;
    engine::Object& a = eng.create("Primitive");
    a.add<engine::MeshRenderer>(engine::Shape::plane, grey);
    engine::Object& b = eng.create("Plain");
    b.add<engine::MeshRenderer>(engine::MeshAsset::make("plain", plain), std::vector<engine::Material>{grey});
    engine::Object& c = eng.create("Shaded");
    c.add<engine::MeshRenderer>(engine::MeshAsset::make("shaded", shaded), std::vector<engine::Material>{grey});
    floors = {&a, &b, &c};
    for (engine::Object* o : floors) o->transform.set_local_scale({8.f, 1.f, 8.f});
  });
  auto win = open_window(640, 360);
  ASSERT_TRUE(win);
  e.load_scene("Occlusion");
  session.frames(2);
  ASSERT_EQ(floors.size(), 3u);
  for (engine::render::Quality q : {engine::render::Quality::low, engine::render::Quality::high}) {
    SCOPED_TRACE(engine::render::quality_name(q));
    win->set_quality(q);
    int lit[3] = {0, 0, 0};
    for (std::size_t k = 0; k < 3; ++k) {
      for (std::size_t j = 0; j < 3; ++j) floors[j]->set_active(j == k);
      int w = 0, h = 0;
      std::vector<unsigned char> shot;
      for (int f = 0; f < 2; ++f) {  // the second frame, once the tier's programs are built
        win->pump(e);
        session.frame();
        win->draw(e);
        shot = win->window().read_pixels(w, h);
        win->present();
      }
      lit[k] = middle_brightness(shot, w, h);
    }
    EXPECT_GT(lit[0], 60) << "the floor was not drawn";
    EXPECT_NEAR(lit[1], lit[0], 3) << "a mesh without occlusion lights as a primitive does";
    EXPECT_LT(lit[2], lit[1] - 40) << "occlusion does not darken";
    EXPECT_GT(lit[2], lit[1] / 3) << "occlusion does not leave the sun's share";
  }
  win.reset();
  engine::render::GameWindow::shut_down();
}

TEST(Occlusion, BakedShadeDrawsAsMeantUnderXvfb) {
  SIREN_NEEDS_XVFB();
  expect_child_passes("SIREN_OCCLUSION_CHILD=1", "OcclusionChild.*", "occlusion.log");
}

// Losing the focus pauses by what pause is bound to now, not by an Escape another action may hold.
TEST(WindowFocusLoss, PressesPausesOwnKeyOrPadButton) {
  struct Case {
    std::vector<std::string> bindings;
    std::string pressed;
  } cases[] = {
      {{"Escape", "PadStart"}, "Escape"},         {{"P", "PadStart"}, "P"}, {{"MouseMiddle", "PadStart"}, "PadStart"},
      {{"PadLeftTrigger", "PadBack"}, "PadBack"}, {{"PadLeftTrigger"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(siren::focus_loss_pause_control(c.bindings), c.pressed) << c.pressed;
}

// The child half: a copy of the game's files with the main menu's screen cut short. The window
// shows the message and a Quit button, drawn, and pressing Quit ends the run with exit 3.
TEST(DamagedFilesChild, TheWindowShowsTheMessageAndQuitEndsIt) {
  const char* dir_env = std::getenv("SIREN_DAMAGED_CHILD_DIR");
  if (!dir_env) GTEST_SKIP() << "runs inside DamagedFiles, under Xvfb";
  const fs::path dir = dir_env;
  const fs::path data = dir / "data";
  fs::copy(siren::Session::default_config().parent_path(), data, fs::copy_options::recursive);
  const fs::path menu = data / "ui" / "main_menu.json";
  fs::resize_file(menu, fs::file_size(menu) / 2);
  siren::WindowOptions o;
  o.config = data / "config.json";
  o.data_dir = dir / "save";
  o.damaged_files = !siren::Session::damaged_files(o.config).empty();
  ASSERT_TRUE(o.damaged_files);
  o.quit_after = 20.0;  // only if Quit does nothing
  const fs::path png = dir / "damaged.png";
  std::string shown;
  bool pressed = false, quit = false;
  int frames = 0;
  o.after_frame = [&](engine::Engine& e, double) {
    if (e.quit_requested()) quit = true;
    if (++frames == 20) {
      if (engine::Object* t = e.find("DamagedFilesText"))
        if (auto* text = t->get<engine::ui::Text>()) shown = text->text;
      std::vector<std::string> buttons;
      for (engine::ui::Button* b : e.components<engine::ui::Button>())
        if (b->reachable()) buttons.push_back(b->label());
      EXPECT_EQ(buttons, std::vector<std::string>{"Quit"}) << "the one thing left to do";
    }
    if (frames == 20 || frames == 22) {
      // A player's click on it, as the window's mouse gives it.
      engine::Object* q = e.find("DamagedFilesQuit");
      ASSERT_TRUE(q);
      engine::Input::set_pointer(q->get<engine::ui::Rect>()->box().center());
      engine::Input::set_pointer_button(0, frames == 20);
      pressed = true;
    }
  };
  // The picture first, in a run of its own that ends with it.
  siren::WindowOptions shot = o;
  shot.after_frame = {};
  shot.screenshot = png;
  shot.screenshot_after = 1.0;
  EXPECT_EQ(siren::run_window(shot), siren::Session::damaged_files_exit);
  const Picture p = load(png);
  ASSERT_EQ(p.width, 1280);
  EXPECT_GT(bright_pixels(p, 300.f, 240.f, 980.f, 340.f), 2000) << "the message is drawn";
  EXPECT_GT(bright_pixels(p, 520.f, 410.f, 760.f, 470.f), 300) << "the Quit button's caption is drawn";

  EXPECT_EQ(siren::run_window(o), siren::Session::damaged_files_exit);
  EXPECT_EQ(shown, "The game's files are damaged: reinstall");
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(quit) << "Quit ended the run";
}

TEST(DamagedFiles, TheWindowShowsTheMessageWithAQuitButtonUnderXvfb) {
  SIREN_NEEDS_XVFB();
  const fs::path dir = out_dir() / "damaged";
  fs::create_directories(dir);
  const ChildRun r = run_under_xvfb("SIREN_DAMAGED_CHILD_DIR='" + dir.string() + "'", {1280, 720},
                                    "DamagedFilesChild.*", dir / "child.log");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
  keep_for_a_look(dir, HasFailure(), "the damaged files' window");
}

// The child half: a dark car-sized block at dusk with headlights' halos on its nose, facing
// forward, seen from behind as the chase camera sees a police car and then from in front. From
// behind the block hides the lamp's face: the halo must add nothing round the block's outline.
// From in front it glows.
TEST(HaloChild, AHeadlightsHaloGlowsOnlyTowardWhereItsLampFaces) {
  if (!std::getenv("SIREN_HALO_CHILD")) GTEST_SKIP() << "runs inside Halo, under Xvfb";
  siren::SessionOptions so;
  so.register_game = false;
  siren::Session session(so);
  engine::Engine& e = session.engine();
  engine::Object* cam = nullptr;
  engine::Object* lamp = nullptr;
  e.register_scene("Halo", [&cam, &lamp](engine::Engine& eng) {
    cam = &eng.create("Camera");
    auto& c = cam->add<engine::Camera>();
    c.clear_color = {0.08f, 0.09f, 0.16f, 1.f};
    engine::Material dark;
    dark.color = {0.15f, 0.15f, 0.17f, 1.f};
    engine::Object& ground = eng.create("Ground");
    ground.add<engine::MeshRenderer>(engine::Shape::plane, dark);
    ground.transform.set_local_scale({60.f, 1.f, 60.f});
    engine::Object& car = eng.create("Car");
    car.add<engine::MeshRenderer>(engine::Shape::box, dark);
    car.transform.set_local_position({0.f, 0.8f, 0.f});
    car.transform.set_local_scale({1.9f, 1.5f, 4.8f});
    // Both lamps near the nose's corners, as on the game's cars.
    lamp = &eng.create("Headlights");
    for (float x : {-0.75f, 0.75f}) {
      auto& halo = lamp->add<engine::LightGlow>();
      halo.kind = engine::GlowKind::halo;
      halo.size = {1.5f, 1.5f};
      halo.offset = {x, 0.9f, 2.45f};
      halo.color = {0.75f, 0.72f, 0.6f};
      halo.facing = {0.f, 0.f, 1.f};
    }
  });
  auto win = open_window(640, 360);
  ASSERT_TRUE(win);
  e.load_scene("Halo");
  session.frames(2);
  ASSERT_TRUE(cam && lamp);
  auto shot = [&](bool glowing) {
    lamp->set_active(glowing);
    std::vector<unsigned char> last;
    for (int f = 0; f < 2; ++f) {
      win->pump(e);
      session.frame();
      win->draw(e);
      int w = 0, h = 0;
      last = win->window().read_pixels(w, h);
      win->present();
    }
    return last;
  };
  for (engine::render::Quality q : {engine::render::Quality::low, engine::render::Quality::high}) {
    SCOPED_TRACE(engine::render::quality_name(q));
    win->set_quality(q);
    // The chase camera's place: above and behind, looking over the car.
    cam->transform.set_local_position({0.f, 4.f, -9.f});
    cam->transform.look_at({0.f, 1.f, 3.f});
    EXPECT_LT(differing_pixels(shot(false), shot(true), 8), 20) << "the halo rings the car seen from behind";
    // In front of the car, the lamp faces the eye.
    cam->transform.set_local_position({2.f, 2.f, 12.f});
    cam->transform.look_at({0.f, 0.8f, 0.f});
    EXPECT_GT(differing_pixels(shot(false), shot(true), 8), 300) << "the halo does not glow toward where it faces";
  }
  win.reset();
  engine::render::GameWindow::shut_down();
}

TEST(Halo, AHeadlightsHaloGlowsOnlyTowardWhereItsLampFacesUnderXvfb) {
  SIREN_NEEDS_XVFB();
  expect_child_passes("SIREN_HALO_CHILD=1", "HaloChild.*", "halo.log");
}

namespace {

// One pixel of a picture read top down, at a point of the world as the camera sees it.
glm::ivec3 colour_at(const std::vector<unsigned char>& rgba, int w, int h, const glm::mat4& view_proj, glm::vec3 p) {
  const glm::vec4 c = view_proj * glm::vec4(p, 1.f);
  const int x = std::clamp(int((c.x / c.w * 0.5f + 0.5f) * float(w)), 0, w - 1);
  const int y = std::clamp(int((0.5f - c.y / c.w * 0.5f) * float(h)), 0, h - 1);
  const std::size_t i = (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

}  // namespace

// The child half: a merged piece of city (its slab laid down before the block on it, as the
// districts are), a road over the ground plane, and the sky above them, at both tiers with the
// 3D pass at full size and scaled up. Drawing the ground late and the sky last must leave each
// where it shows.
TEST(DrawOrderChild, GroundUnderBlocksAndRoadsAndTheSkyShowWhereNothingCoversThem) {
  if (!std::getenv("SIREN_DRAW_ORDER_CHILD")) GTEST_SKIP() << "runs inside DrawOrder, under Xvfb";
  siren::SessionOptions so;
  so.register_game = false;
  siren::Session session(so);
  engine::Engine& e = session.engine();
  engine::Object* cam = nullptr;
  e.register_scene("DrawOrder", [&cam](engine::Engine& eng) {
    cam = &eng.create("Camera");
    cam->add<engine::Camera>().clear_color = {0.3f, 0.5f, 0.9f, 1.f};
    cam->transform.set_local_position({0.f, 12.f, -40.f});
    cam->transform.look_at({0.f, 2.f, 0.f});
    auto material = [](glm::vec3 c) {
      engine::Material m;
      m.color = glm::vec4(c, 1.f);
      return m;
    };
    engine::Object& ground = eng.create("Ground");
    ground.add<engine::MeshRenderer>(engine::Shape::plane, material({0.5f, 0.5f, 0.5f}));
    ground.transform.set_local_scale({400.f, 1.f, 400.f});
    engine::Object& road = eng.create("Road");
    road.add<engine::MeshRenderer>(engine::Shape::plane, material({0.1f, 0.2f, 0.8f}));
    road.transform.set_local_position({0.f, 0.02f, -22.f});
    road.transform.set_local_scale({200.f, 1.f, 4.f});
    // The slab first, the block on it after, in one part: as the districts are made.
    engine::MeshData slab = engine::render::MeshLibrary::build(engine::Shape::plane);
    const engine::MeshData box = engine::render::MeshLibrary::build(engine::Shape::box);
    for (auto& v : slab.vertices) v.position = v.position * glm::vec3(30.f, 1.f, 30.f) + glm::vec3(0.f, 0.1f, 0.f);
    const auto first = std::uint32_t(slab.vertices.size());
    for (engine::MeshVertex v : box.vertices) {
      v.position = v.position * 4.f + glm::vec3(0.f, 2.f, 0.f);
      slab.vertices.push_back(v);
    }
    for (std::uint32_t i : box.indices) slab.indices.push_back(first + i);
    slab.parts = {{0u, std::uint32_t(slab.indices.size())}};
    slab.bounding_radius = 22.f;
    engine::Material look = material({0.1f, 0.6f, 0.1f});
    engine::Object& block = eng.create("Block");
    block.add<engine::MeshRenderer>(engine::MeshAsset::make("block", slab), std::vector<engine::Material>{look});
  });
  auto win = open_window(640, 360);
  ASSERT_TRUE(win);
  e.load_scene("DrawOrder");
  session.frames(2);
  ASSERT_TRUE(cam);
  const engine::Camera& c = *cam->get<engine::Camera>();
  const glm::vec3 haze = engine::render::WorldRenderer::horizon_of(glm::vec3(c.clear_color)) * 255.f;
  for (engine::render::Quality q : {engine::render::Quality::low, engine::render::Quality::high})
    for (float scale : {1.f, 0.5f}) {
      SCOPED_TRACE(std::string(engine::render::quality_name(q)) + " at " + std::to_string(scale));
      win->set_quality(q);
      win->renderer().set_world_scale(scale);
      int w = 0, h = 0;
      std::vector<unsigned char> shot;
      for (int f = 0; f < 2; ++f) {
        win->pump(e);
        session.frame();
        win->draw(e);
        shot = win->window().read_pixels(w, h);
        win->present();
      }
      ASSERT_EQ(shot.size(), std::size_t(w) * std::size_t(h) * 4);
      const glm::mat4 vp = engine::render::WorldRenderer::view_of(c, float(w) / float(h), h).view_proj;
      const glm::ivec3 road = colour_at(shot, w, h, vp, {6.f, 0.02f, -22.f});
      const glm::ivec3 ground = colour_at(shot, w, h, vp, {6.f, 0.f, -17.5f});
      glm::ivec3 slab{0, 255, 0};
      for (glm::vec2 at : {glm::vec2(-10.f, -10.f), glm::vec2(10.f, -10.f), glm::vec2(-10.f, 9.f), glm::vec2(10.f, 9.f)}) {
        const glm::ivec3 s = colour_at(shot, w, h, vp, {at.x, 0.1f, at.y});
        if (s.g - s.r < slab.g - slab.r) slab = s;  // the least green of its four quarters
      }
      const glm::ivec3 block = colour_at(shot, w, h, vp, {0.f, 2.f, -2.f});
      EXPECT_GT(road.b, road.r + 60) << "the road is under the ground";
      EXPECT_LT(std::abs(ground.r - ground.b), 30) << "the ground beside the road is not grey";
      EXPECT_GT(ground.r, 40) << "the ground beside the road is not drawn";
      EXPECT_GT(slab.g, slab.r + 40) << "the slab is not drawn";
      // The same colour on the block's front as on the slab, but in the shade of the sun: darker.
      EXPECT_GT(block.g, block.r + 20) << "the block is not drawn";
      EXPECT_LT(block.g, slab.g - 10) << "the slab shows through the block";
      // The top row is sky (its zenith and clouds), not the haze the frame is cleared to.
      int sky = 0;
      for (int x = 0; x < w; ++x) {
        const std::size_t i = std::size_t(x) * 4;
        if (std::abs(float(shot[i]) - haze.r) + std::abs(float(shot[i + 1]) - haze.g) > 24.f) ++sky;
      }
      EXPECT_GT(sky, w / 2) << "the sky is not drawn where nothing covers it";
    }
  win.reset();
  engine::render::GameWindow::shut_down();
}

TEST(DrawOrder, GroundUnderBlocksAndRoadsAndTheSkyShowWhereNothingCoversThemUnderXvfb) {
  SIREN_NEEDS_XVFB();
  expect_child_passes("SIREN_DRAW_ORDER_CHILD=1", "DrawOrderChild.*", "draw_order.log");
}
