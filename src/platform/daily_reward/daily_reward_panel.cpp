/*
 * Builds the daily reward calendar as a tree of UI objects and keeps what it shows in step with a
 * RewardCalendar. create makes the widgets once and stores references to those that change later.
 * After that refresh works out the day tiles, claim button and status line from the calendar, when
 * the panel is enabled and again at each frame. The buttons are bound to operation names that
 * publish registers, which is how a press reaches claim, close or close_popup. Paying the reward
 * is left to on_claim; the code here only records the claim.
 */
#include "platform/daily_reward/daily_reward_panel.h"

#include <utility>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"

namespace engine {
namespace {

Object& widget(Engine& e, Object& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  Object& o = e.create(name, &parent);
  o.add<ui::Rect>(anchor, pos, size);
  return o;
}

ui::Text& label(Engine& e, Object& parent, const std::string& name, const std::string& text, float font,
                glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  return widget(e, parent, name, anchor, pos, size).add<ui::Text>(text, font);
}

// The Image on the button's own object is its background, and the text sits on a child whose Rect
// stretches over it, so the label follows the button's size.
ui::Button& button(Engine& e, Object& parent, const std::string& name, const std::string& text, glm::vec2 anchor,
                   glm::vec2 pos, glm::vec2 size, glm::vec4 colour) {
  Object& o = widget(e, parent, name, anchor, pos, size);
  auto& img = o.add<ui::Image>(colour);
  img.corner_radius = 16.f;
  auto& b = o.add<ui::Button>();
  Object& l = e.create(name + "_label", &o);
  auto& r = l.add<ui::Rect>();
  r.stretch = true;
  l.add<ui::Text>(text, 28.f).bold = true;
  return b;
}

// An amount of 50 with unit "Coins" reads "50 Coins"; an amount of 0 shows the unit alone, as the
// name of the prize.
std::string amount_text(const RewardDay& d) { return d.amount >= 1 ? std::to_string(d.amount) + " " + d.unit : d.unit; }

}  // namespace

DailyRewardPanel& DailyRewardPanel::create(Engine& e, Object& panel, std::vector<RewardDay> days, const ui::Look& look) {
  if (days.size() != std::size_t(RewardCalendar::days_in_week))
    log_error("daily reward: the calendar wants 7 days, got " + std::to_string(days.size()));
  // The tile loop below reads seven entries whatever was passed, so a wrong count is logged and
  // then made to fit: five days gain two empty rewards, nine lose their last two.
  days.resize(std::size_t(RewardCalendar::days_in_week));

  auto& self = panel.add<DailyRewardPanel>();
  self.calendar.days = std::move(days);
  self.look_ = look;

  label(e, panel, "daily_reward_title", "Daily Reward", 44.f, {0.5f, 0.f}, {0.f, 100.f}, {800.f, 60.f}).bold =
      true;  // below the top banners
  const float tile_w = 150.f, gap = 14.f;
  const float row = RewardCalendar::days_in_week * tile_w + (RewardCalendar::days_in_week - 1) * gap;
  for (int i = 0; i < RewardCalendar::days_in_week; ++i) {
    const std::string n = "daily_reward_day_" + std::to_string(i + 1);
    // Offsets are from the anchor at the panel's middle. The row is 7 * 150 + 6 * 14 = 1134 wide,
    // so the centres run from -567 + 75 = -492 in steps of 164, through 0 for day 4, to 492 for
    // day 7.
    const float x = -row / 2 + tile_w / 2 + float(i) * (tile_w + gap);
    Object& t = widget(e, panel, n, {0.5f, 0.45f}, {x, 0.f}, {tile_w, 200.f});
    Tile tile;
    tile.frame = &t.add<ui::Image>(look.panel);
    tile.frame->corner_radius = 12.f;
    label(e, t, n + "_name", "Day " + std::to_string(i + 1), 28.f, {0.5f, 0.f}, {0.f, 30.f}, {tile_w, 40.f});
    tile.amount = &label(e, t, n + "_prize", amount_text(self.calendar.days[std::size_t(i)]), 22.f, {0.5f, 0.5f},
                         {0.f, 8.f}, {tile_w - 10.f, 84.f});  // room for three lines at 22
    tile.amount->color = look.highlight;
    Object& taken = widget(e, t, n + "_taken", {0.5f, 1.f}, {0.f, -30.f}, {tile_w - 20.f, 36.f});
    tile.taken_text = &taken.add<ui::Text>("Claimed", 22.f);
    tile.taken_text->color = look.text;
    taken.set_active(false);
    tile.taken = &taken;
    self.tiles.push_back(std::move(tile));
  }
  self.status = &label(e, panel, "daily_reward_status", "", 28.f, {0.5f, 1.f}, {0.f, -190.f}, {900.f, 40.f});

  auto& claim = button(e, panel, "daily_reward_claim", "Claim", {0.5f, 1.f}, {0.f, -110.f}, {300.f, 80.f},
                       look.highlight);
  // The name must match one registered in publish; the same goes for the other two buttons.
  claim.bind(self, "claim_daily_reward");
  self.claim_image_ = claim.object().get<ui::Image>();
  self.claim_button = &claim;
  auto& close = button(e, panel, "daily_reward_close", "Close", {1.f, 0.f}, {-110.f, 100.f}, {180.f, 80.f}, look.danger);
  close.bind(self, "close_daily_reward");
  self.close_image_ = close.object().get<ui::Image>();

  // The pop-up dims the calendar and takes every press until its OK; its box hides the tiles.
  Object& popup = e.create("daily_reward_popup", &panel);
  popup.add<ui::Rect>().stretch = true;
  popup.add<ui::Image>(glm::vec4(0.f, 0.f, 0.f, 0.55f));
  Object& box = widget(e, popup, "daily_reward_popup_box", {0.5f, 0.5f}, {0.f, 0.f}, {700.f, 360.f});
  // Only the red, green and blue of the panel colour are used. Alpha is forced to 1, so a
  // see-through look still gives a solid box; set_look does the same.
  self.popup_image_ = &box.add<ui::Image>(glm::vec4(glm::vec3(look.panel), 1.f));
  self.popup_image_->corner_radius = 20.f;
  self.reward_text = &label(e, box, "daily_reward_popup_text", "", 32.f, {0.5f, 0.35f}, {0.f, 0.f}, {660.f, 120.f});
  auto& ok = button(e, box, "daily_reward_popup_ok", "OK", {0.5f, 1.f}, {0.f, -70.f}, {240.f, 80.f}, look.accent);
  ok.bind(self, "close_reward_popup");
  self.ok_image_ = ok.object().get<ui::Image>();
  popup.set_active(false);
  self.reward_popup = &popup;
  return self;
}

// look_ has to be stored before refresh runs, because the tile frames take their colour from it
// and from the calendar. The other widgets have one fixed colour role each and are recoloured
// directly, skipping any whose reference is empty.
void DailyRewardPanel::set_look(const ui::Look& look) {
  look_ = look;
  for (Tile& t : tiles) {
    if (ui::Text* a = t.amount.get()) a->color = look.highlight;
    if (ui::Text* c = t.taken_text.get()) c->color = look.text;
  }
  if (ui::Image* i = claim_image_.get()) i->color = look.highlight;
  if (ui::Image* i = close_image_.get()) i->color = look.danger;
  if (ui::Image* i = popup_image_.get()) i->color = glm::vec4(glm::vec3(look.panel), 1.f);
  if (ui::Image* i = ok_image_.get()) i->color = look.accent;
  refresh();  // the day tiles
}

void DailyRewardPanel::publish(Operations& ops) {
  // The handlers capture this, so they must not be run once the panel is gone.
  ops.add("claim_daily_reward", [this] { claim(); });
  ops.add("close_daily_reward", [this] { close(); });
  ops.add("close_reward_popup", [this] { close_popup(); });
}

void DailyRewardPanel::on_enable() { refresh(); }

// The day can turn while the panel is open.
void DailyRewardPanel::on_frame() { refresh(); }

void DailyRewardPanel::claim() {
  const int day = calendar.claim();
  if (day == 0) return;  // already claimed today: the button was greyed, nothing is paid twice
  // Refreshing before the handler runs means on_claim finds the tile already marked and the button
  // greyed, and whatever it changes in the widgets is not overwritten until the next refresh.
  refresh();
  if (on_claim) on_claim(day);
}

void DailyRewardPanel::close() {
  object().set_active(false);
  // Called last, so a handler that shows the panel again is not undone here.
  if (on_close) on_close();
}

void DailyRewardPanel::close_popup() {
  if (Object* p = reward_popup.get()) p->set_active(false);
}

// Keeps no state between calls, so it can run at any time. With day 3 claimed yesterday, current
// is 4: tiles 1 to 3 show as taken and tile 4 is lit. With day 7 claimed yesterday, or a day
// missed, current is 1 and no tile shows as taken.
void DailyRewardPanel::refresh() {
  const bool due = calendar.can_claim();
  const int current = calendar.current_day();
  const int last = calendar.last_claimed_day();
  // Days of this week's streak show as taken: through today's claim, or through yesterday's
  // while the streak goes on (after day 7 a new week starts empty).
  const bool streak = calendar.claimed_today() ||
                      (last != 0 && last < RewardCalendar::days_in_week && current == last + 1);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const int day = int(i) + 1;
    Tile& t = tiles[i];
    if (ui::Image* f = t.frame.get()) f->color = due && day == current ? look_.accent : look_.panel;
    const bool taken = streak && day <= last;
    // This runs every frame, so the mark is switched only when its state really differs.
    if (Object* m = t.taken.get(); m && m->active_self() != taken) m->set_active(taken);
  }
  if (ui::Button* b = claim_button.get()) b->interactable = due;
  // Once today's claim is made, current is already the next day to claim: after day 7 the line
  // names day 1.
  if (ui::Text* s = status.get())
    s->text = due ? "Day " + std::to_string(current) + " is ready to claim"
                  : "Come back tomorrow for day " + std::to_string(current);
}

}  // namespace engine
