/*
 * Keeps the network's State for the current engine, created on first use and owned by a hook in
 * that engine's input stage; slot() only points at it weakly. Requests are decided at once, while
 * callbacks go through a queue from which deliver() takes the due entries each frame, ahead of the
 * countdown of the ad on screen. Calls that read or act on what is shown use existing() and leave
 * a missing state missing; the others use state(), which creates it. After reset() the next such
 * use builds a fresh one.
 */
#include "platform/ads_sdk/test_network.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/ads_sdk/banner_view.h"
#include "platform/ads_sdk/full_screen_ad.h"
#include "platform/core/config.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace engine::ads {
namespace {

struct Posted {
  Ticks due;
  // Breaks ties between callbacks due at the same tick, so they run in posting order.
  std::uint64_t order;
  std::function<void()> fn;
};

struct Show {
  std::shared_ptr<FullScreenAd> ad;
  Ticks started = 0;
  Ticks length = 0;
  std::function<void(const Reward&)> on_reward;
  // Set when the countdown ends, so the reward is paid once even if the ad stays on screen.
  bool finished = false;
};

struct State {
  Engine* engine = nullptr;
  // Set by reset(): the engine's hook still holds and calls this state, so deliver() needs a flag
  // to do nothing.
  bool retired = false;
  NetworkSettings settings;
  bool initialized = false;
  int initialize_calls = 0;
  std::vector<RequestRecord> requests;
  std::vector<std::weak_ptr<BannerView>> banners;
  std::vector<Posted> queue;
  std::uint64_t order = 0;
  std::optional<Show> showing;
  Random rng;
  std::uint64_t responses = 0;

  Ticks now() const { return engine->real_ticks(); }

  void post(double delay, std::function<void()> fn) {
    const Ticks d = delay > 0.0 ? to_ticks(delay) : 0;
    queue.push_back({now() + d, order++, std::move(fn)});
  }

  void close_showing() {
    auto ad = showing->ad;
    // The slot is freed now and the closed event comes later, so a closed handler can show the
    // next ad.
    showing.reset();
    post(0.0, [ad] {
      if (ad->events.closed) ad->events.closed();
    });
  }

  // The input stage of every frame: due callbacks in the order they were posted, then the
  // countdown of the ad on screen.
  void deliver() {
    if (retired) return;
    const Ticks t = now();
    // Due entries move to the back and leave the queue before any of them runs, since a callback
    // may post more and would otherwise change the vector being walked. What it posts waits for
    // the next frame, even with no delay.
    auto split = std::stable_partition(queue.begin(), queue.end(), [&](const Posted& p) { return p.due > t; });
    std::vector<Posted> due(std::make_move_iterator(split), std::make_move_iterator(queue.end()));
    queue.erase(split, queue.end());
    std::sort(due.begin(), due.end(),
              [](const Posted& a, const Posted& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (auto& p : due) {
      if (retired) return;
      p.fn();
    }
    // With a start at 10 s and a length of 5 s, this first holds in the frame at or after 15 s.
    if (showing && !showing->finished && t >= showing->started + showing->length) {
      showing->finished = true;
      if (showing->ad->format() == AdFormat::rewarded && showing->on_reward) {
        // The callback is moved out first because it may close the ad, which destroys the Show
        // holding it; hence the second check of showing below.
        auto earn = std::move(showing->on_reward);
        earn(static_cast<RewardedAd&>(*showing->ad).reward());
      }
      if (showing && settings.auto_close) close_showing();
    }
  }
};

std::weak_ptr<State>& slot() {
  static std::weak_ptr<State> s;
  return s;
}

State* existing() {
  auto s = slot().lock();
  if (!s || s->retired) return nullptr;
  // A state of another engine counts as missing, so state() replaces it in the slot.
  Engine* e = Engine::current_or_null();
  if (!e || s->engine != e) return nullptr;
  return s.get();  // the engine's hook keeps it alive
}

State& state() {
  if (State* s = existing()) return *s;
  auto fresh = std::make_shared<State>();
  Engine& e = Engine::current();
  fresh->engine = &e;
  fresh->settings = NetworkSettings::from_config();
  fresh->rng.seed(fresh->settings.seed);
  // The hook owns the state, so it ends with its engine.
  e.add_hook(Engine::Hook::input, [fresh](float) { fresh->deliver(); });
  slot() = fresh;
  return *fresh;
}

}  // namespace

NetworkSettings NetworkSettings::from_config() {
  NetworkSettings s;
  const Config& c = Config::current();
  s.fill_rate = c.fill_rate.value;
  s.load_latency = c.load_latency.value;
  s.ad_length = c.ad_length.value;
  return s;
}

NetworkSettings& TestNetwork::settings() { return state().settings; }
bool TestNetwork::initialized() { return state().initialized; }
int TestNetwork::initialize_calls() { return state().initialize_calls; }
const std::vector<RequestRecord>& TestNetwork::requests() { return state().requests; }

std::vector<BannerState> TestNetwork::banners() {
  std::vector<BannerState> out;
  State* s = existing();
  if (!s) return out;
  for (auto& w : s->banners)
    if (auto b = w.lock(); b && !b->destroyed())
      out.push_back({b->unit_id(), b->size(), b->position(), b->loaded(), b->visible()});
  return out;
}

std::optional<ShowingAd> TestNetwork::showing() {
  State* s = existing();
  if (!s || !s->showing) return std::nullopt;
  const auto& sh = *s->showing;
  const Ticks left = std::max<Ticks>(0, sh.started + sh.length - s->now());
  return ShowingAd{sh.ad->format(), sh.ad->unit_id(), to_seconds(left), sh.finished};
}

bool TestNetwork::close() {
  State* s = existing();
  if (!s || !s->showing) return false;
  s->close_showing();
  return true;
}

bool TestNetwork::click() {
  State* s = existing();
  if (!s || !s->showing) return false;
  auto ad = s->showing->ad;
  s->post(0.0, [ad] {
    if (ad->events.clicked) ad->events.clicked();
  });
  return true;
}

void TestNetwork::reset() {
  if (auto s = slot().lock()) s->retired = true;
  slot().reset();
}

void TestNetwork::mark_initialize_call() { ++state().initialize_calls; }
void TestNetwork::set_initialized() { state().initialized = true; }

std::optional<AdError> TestNetwork::decide(AdFormat format, const std::string& unit_id, const AdRequest& request) {
  State& s = state();
  RequestRecord r{format, unit_id, request.keywords, false};
  std::optional<AdError> err;
  if (unit_id.empty()) {
    err = AdError{error_invalid_request, "Invalid ad unit id."};
  } else {
    const double f = s.settings.fill_rate;
    // The ends of the range are settled without a draw, so only rates between them advance the
    // random sequence. At 0.25 a draw of 0.2 fills and one of 0.3 does not.
    const bool fill = f >= 1.0 ? true : f <= 0.0 ? false : s.rng.unit() < f;
    if (!fill) err = AdError{error_no_fill, "No fill."};
  }
  r.filled = !err;
  s.requests.push_back(std::move(r));
  return err;
}

void TestNetwork::post(double delay, std::function<void()> fn) { state().post(delay, std::move(fn)); }

void TestNetwork::add_banner(const std::shared_ptr<BannerView>& banner) {
  State& s = state();
  // Expired entries are dropped here; a destroyed banner that is still held stays listed, and
  // banners() skips it.
  std::erase_if(s.banners, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
  s.banners.push_back(banner);
}

void TestNetwork::show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> on_reward) {
  State& s = state();
  std::optional<AdError> err;
  if (ad->destroyed()) err = AdError{error_destroyed, "The ad has been destroyed."};
  else if (ad->shown()) err = AdError{error_already_shown, "The ad has already been shown."};
  else if (s.showing) err = AdError{error_another_showing, "Another full-screen ad is already showing."};
  if (err) {
    ad->mark_shown();  // a show that could not open uses the ad up
    s.post(0.0, [ad, e = *err] {
      if (ad->events.failed_to_open) ad->events.failed_to_open(e);
    });
    return;
  }
  ad->mark_shown();
  s.showing = Show{ad, s.now(), to_ticks(s.settings.ad_length), std::move(on_reward), false};
  const AdValue value{s.settings.paid_value_micros, s.settings.currency_code};
  // Posted with the same delay, these arrive as opened, impression, paid. Each handler is looked
  // up on delivery, so one set right after show() still runs.
  s.post(0.0, [ad] {
    if (ad->events.opened) ad->events.opened();
  });
  s.post(0.0, [ad] {
    if (ad->events.impression_recorded) ad->events.impression_recorded();
  });
  s.post(0.0, [ad, value] {
    if (ad->events.paid) ad->events.paid(value);
  });
}

std::string TestNetwork::next_response_id() { return fmt::format("test-{:06}", ++state().responses); }

}  // namespace engine::ads
