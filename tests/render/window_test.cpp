// Runs the game in a real window under Xvfb for a few seconds of a scene, takes its screenshot
// and checks the picture holds a drawn scene, not one flat colour. The window runs in a child
// process of this same program (WindowChild), started through xvfb-run.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/Session.h"
#include "app/WindowMode.h"
#include "support/demo_scene.h"
#include "support/vehicle_gallery.h"
#include "platform/ui/notice.h"

namespace fs = std::filesystem;

namespace {

bool have(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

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

// Pixels in a canvas-unit box that are near white (drawn text).
int bright_pixels(const Picture& p, float x0, float y0, float x1, float y1) {
  const float s = float(p.width) / 1280.f;
  int n = 0;
  for (int y = int(y0 * s); y < int(y1 * s); ++y)
    for (int x = int(x0 * s); x < int(x1 * s); ++x) {
      const unsigned char* c = p.at(x, y);
      if (c[0] > 210 && c[1] > 210 && c[2] > 210) ++n;
    }
  return n;
}

struct Shot {
  std::string scene;
  int width, height;
  std::string notice = {};  // shown over the scene from the start
};

// Where the notice's line of text is drawn, in canvas units.
constexpr float notice_box[] = {280.f, 100.f, 1000.f, 148.f};
int notice_pixels(const Picture& p) { return bright_pixels(p, notice_box[0], notice_box[1], notice_box[2], notice_box[3]); }

fs::path out_dir() {
  fs::path d = fs::temp_directory_path() / ("siren-window-test-" + std::to_string(::getpid()));
  fs::create_directories(d);
  return d;
}

// Runs one scene in a child under Xvfb; the PNG it wrote, or an empty path.
fs::path run_child(const Shot& s, const fs::path& dir) {
  const fs::path png = dir / (s.scene + "-" + std::to_string(s.width) + "x" + std::to_string(s.height) +
                              (s.notice.empty() ? "" : "-notice") + ".png");
  const std::string screen = std::to_string(s.width) + "x" + std::to_string(s.height) + "x24";
  const std::string cmd = "SDL_AUDIODRIVER=dummy SIREN_WINDOW_CHILD_SCENE='" + s.scene +
                          "' SIREN_WINDOW_CHILD_OUT='" + png.string() + "' SIREN_WINDOW_CHILD_SIZE='" +
                          std::to_string(s.width) + "x" + std::to_string(s.height) + "' SIREN_WINDOW_CHILD_DATA='" +
                          (dir / "data").string() + "' SIREN_WINDOW_CHILD_NOTICE='" + s.notice +
                          "' xvfb-run -a -s '-screen 0 " + screen + "' " +
                          fs::read_symlink("/proc/self/exe").string() +
                          " --gtest_filter=WindowChild.RunsOneSceneAndSavesItsPicture > '" + (dir / "child.log").string() +
                          "' 2>&1";
  if (std::system(cmd.c_str()) != 0) {
    std::ifstream log(dir / "child.log");
    std::string all((std::istreambuf_iterator<char>(log)), {});
    ADD_FAILURE() << "the window run of " << s.scene << " failed:\n" << all;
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
  const char* notice = std::getenv("SIREN_WINDOW_CHILD_NOTICE");
  const std::string text = notice ? notice : "";
  o.setup = [text](engine::Engine& e) {
    demo::register_demo_scene(e);
    demo::register_vehicle_gallery(e);
    if (!text.empty()) engine::ui::Notice::show(e, text, 600.0);
  };
  ASSERT_EQ(siren::run_window(o), 0);
  EXPECT_TRUE(fs::exists(out));
}

TEST(WindowTest, EveryScenePicturedUnderXvfbIsADrawnScene) {
  if (!have("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path dir = out_dir();

  const std::string demo = demo::demo_scene_name, ads = demo::demo_ads_scene_name;
  std::vector<Shot> shots = {{demo, 1280, 720},
                             {demo, 1920, 1080},
                             {ads, 1280, 720},
                             {ads, 1280, 720, "Progress cannot be saved: No space left on device"},
                             {demo::gallery_police, 1280, 720},
                             {demo::gallery_criminals, 1280, 720},
                             {demo::gallery_traffic, 1280, 720}};
  {
    siren::SessionOptions so;
    siren::Session game(so);
    for (const char* name : {"Splash", "PCMainMenu", "PCGamePlay", "PCLevelEnd"})
      if (game.engine().has_scene(name)) {
        shots.push_back({name, 1280, 720});
        shots.push_back({name, 1920, 1080});
      }
  }
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.scene + " at " + std::to_string(s.width));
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
      // covered by it too, so only the full-screen ad is looked for.
      EXPECT_GT(bright_pixels(p, 400, 160, 880, 230), 300) << "no Test Ad title";
      EXPECT_GT(bright_pixels(p, 1170, 30, 1250, 110), 2000) << "no close button";
      const unsigned char* c = p.at(100, 400);
      EXPECT_LT(c[0] + c[1] + c[2], 120) << "the ad does not cover the game";
      // The player must read the notice even over a full-screen ad.
      if (s.notice.empty()) EXPECT_LT(notice_pixels(p), 50) << "the ad itself is bright where the notice goes";
      else EXPECT_GT(notice_pixels(p), 600) << "no notice over the ad";
    }
  }
  // Kept for a look when something failed, or when asked for.
  if (HasFailure() || std::getenv("SIREN_KEEP_SCREENSHOTS")) {
    std::printf("screenshots in %s\n", dir.c_str());
  } else {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
}
