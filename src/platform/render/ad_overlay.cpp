/*
 * Paints the test network's ads and hands releases and the close command to the ads SDK, keeping
 * no state of its own. The box functions ask the SDK for their rectangles, so draw() shows the
 * buttons where the SDK places them. draw() paints the loaded, visible banners first and stops
 * there unless a full-screen ad is showing; then it covers the canvas and paints the card, the
 * progress and the buttons, each after what it sits on.
 */
#include "platform/render/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ads_sdk/banner_placement.h"
#include "platform/ads_sdk/full_screen_touch.h"
#include "platform/ads_sdk/test_network.h"
#include "platform/core/screen.h"
#include "platform/render/ui_renderer.h"
#include "platform/ui/canvas.h"

namespace engine::render {
namespace {

const char* format_title(ads::AdFormat f) {
  switch (f) {
    case ads::AdFormat::interstitial: return "Interstitial";
    case ads::AdFormat::app_open: return "App open ad";
    case ads::AdFormat::rewarded: return "Rewarded video";
    case ads::AdFormat::banner: return "Banner";
  }
  // A value that matches no case gets an empty title, so the caller never receives a null pointer.
  return "";
}

}  // namespace

ui::Box AdOverlay::close_box() {
  const auto a = ads::FullScreenTouch::close_area();
  return {a.min, a.max};
}

ui::Box AdOverlay::visit_box() {
  const auto a = ads::FullScreenTouch::visit_area();
  return {a.min, a.max};
}

ui::Box AdOverlay::banner_box(int corner, glm::vec2 size) {
  // The cast is unchecked, so `corner` must be the number of an AdPosition; draw() passes a
  // banner's own position.
  const auto a = ads::BannerPlacement::area(ads::AdPosition(corner), size);
  return {a.min, a.max};
}

bool AdOverlay::full_screen_showing() { return ads::FullScreenTouch::covering(); }

bool AdOverlay::release(glm::vec2 p) { return ads::FullScreenTouch::release(p); }

// With no ad covering the screen this is false before the network is asked, and GameWindow::pump()
// then gives the confirm to the game's own buttons.
bool AdOverlay::close() { return full_screen_showing() && ads::TestNetwork::close(); }

void AdOverlay::draw(UiRenderer& ui, double time, const engine::ui::Look& look) {
  // The test ads wear the game's colours and name.
  const glm::vec4 night(glm::vec3(look.panel), 1.f), accent = look.accent, gold = look.highlight, white = look.text;
  UiPainter& paint = ui.painter();
  for (const ads::BannerState& b : ads::TestNetwork::banners()) {
    if (!b.loaded || !b.visible) continue;
    const ui::Box box = banner_box(int(b.position), glm::vec2(float(b.size.width), float(b.size.height)));
    Paint frame;
    frame.color = {0.93f, 0.94f, 0.96f, 1.f};
    paint.draw(box, frame);
    Paint edge;
    edge.color = accent;
    paint.draw(box, {box.min, {box.max.x, box.min.y + 3.f}}, edge);
    const float tag_w = 104.f, tag_h = 28.f;
    const ui::Box tag{box.min + glm::vec2(6.f, 11.f), box.min + glm::vec2(6.f + tag_w, 11.f + tag_h)};
    Paint tagp;
    tagp.color = gold;
    tagp.corner_radius = 4.f;
    paint.draw(tag, tagp);
    ui.text(ads::TestNetwork::label(), tag, 20.f, night, true, 1);
    const std::string size = std::to_string(b.size.width) + " x " + std::to_string(b.size.height);
    // A low banner has no room for rows under the tag. One 50 high puts its size text beside the
    // tag instead, from 116 (6 + 104 + 6) to its right edge, and leaves the title out.
    if (box.size().y >= 120.f) {
      ui.text(look.title, {box.min + glm::vec2(0, 60), {box.max.x, box.min.y + 120}}, 28.f, night, true, 1);
      ui.text("banner " + size, {box.min + glm::vec2(0, 130), {box.max.x, box.min.y + 170}}, 20.f, night, false, 1);
    } else {
      ui.text("banner " + size, {{tag.max.x + 6.f, box.min.y}, box.max}, 20.f, night, false, 1);
    }
  }

  const auto ad = ads::TestNetwork::showing();
  if (!ad) return;
  // The card keeps the middle of the screen at any shape; the tag and the close button keep
  // their corners.
  const glm::vec2 size = Screen::canvas_size();
  // Half of what the canvas has beyond the layout size: a canvas 200 wider moves the card 100 to
  // the right.
  const glm::vec2 o = (size - glm::vec2(ui::canvas_width, ui::canvas_height)) * 0.5f;
  auto mid = [o](float x0, float y0, float x1, float y1) {
    return ui::Box{glm::vec2(x0, y0) + o, glm::vec2(x1, y1) + o};
  };
  Paint back;
  back.color = {0.05f, 0.08f, 0.15f, 0.97f};
  paint.draw({{0.f, 0.f}, size}, back);
  Paint card;
  card.color = night;
  card.corner_radius = 24.f;
  paint.draw(mid(240.f, 120.f, 1040.f, 640.f), card);
  Paint tagp;
  tagp.color = gold;
  tagp.corner_radius = 6.f;
  const ui::Box tag{{40.f, 40.f}, {190.f, 84.f}};
  paint.draw(tag, tagp);
  ui.text(ads::TestNetwork::label(), tag, 28.f, night, true, 1);
  ui.text(ads::TestNetwork::label(), mid(240.f, 160.f, 1040.f, 230.f), 44.f, white, true, 1);
  ui.text(format_title(ad->format), mid(240.f, 240.f, 1040.f, 290.f), 28.f, white, false, 1);

  // The floor keeps the division for `frac` defined when the ad length is set to 0.
  const double length = std::max(ads::TestNetwork::settings().ad_length, 0.001);
  const double left = std::max(ad->remaining, 0.0);
  std::string line;
  if (ad->finished) line = ad->format == ads::AdFormat::rewarded ? "Reward earned - close the ad" : "Ad finished";
  else line = "Ends in " + std::to_string(int(std::ceil(left))) + " s";
  ui.text(line, mid(240.f, 330.f, 1040.f, 380.f), 32.f, gold, true, 1);
  const ui::Box bar = mid(340.f, 410.f, 940.f, 430.f);
  Paint track;
  track.color = {1.f, 1.f, 1.f, 0.2f};
  track.corner_radius = 10.f;
  paint.draw(bar, track);
  Paint done = track;
  done.color = accent;
  // With a length of 5 and 2 left this is 0.6, which fills 360 of the bar's 600. The clamp keeps
  // the fill inside the bar when more time remains than the set length.
  const float frac = float(std::clamp(1.0 - left / length, 0.0, 1.0));
  paint.draw(bar, {bar.min, {bar.min.x + bar.size().x * frac, bar.max.y}}, done);
  if (!ad->finished) ui.spinner(mid(610.f, 450.f, 670.f, 510.f), white, time, 1.f, 0.2f, 0.7f);

  Paint visit;
  visit.color = accent;
  visit.corner_radius = 16.f;
  paint.draw(visit_box(), visit);
  ui.text("Visit advertiser", visit_box(), 28.f, white, true, 1);

  Paint close;
  close.color = {1.f, 1.f, 1.f, 0.95f};
  close.corner_radius = 40.f;
  paint.draw(close_box(), close);
  ui.text("X", close_box(), 40.f, night, true, 1);
}

}  // namespace engine::render
