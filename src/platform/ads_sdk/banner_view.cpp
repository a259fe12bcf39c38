/*
 * Each load is decided at once by the test network and answered later through a posted callback,
 * which sets the flag that the network reads back when it lists banners for drawing.
 */
#include "platform/ads_sdk/banner_view.h"

#include "platform/ads_sdk/test_network.h"

namespace engine::ads {

std::shared_ptr<BannerView> BannerView::create(std::string unit_id, AdSize size, AdPosition position) {
  std::shared_ptr<BannerView> b(new BannerView(std::move(unit_id), size, position));
  TestNetwork::add_banner(b);
  return b;
}

void BannerView::load(const AdRequest& request) {
  if (destroyed_) return;
  auto err = TestNetwork::decide(AdFormat::banner, unit_id_, request);
  // The queued answer holds the banner weakly, so a pending load does not keep it alive, and one
  // destroyed while waiting gets no callback.
  std::weak_ptr<BannerView> self = weak_from_this();
  TestNetwork::post(TestNetwork::settings().load_latency, [self, err] {
    auto b = self.lock();
    if (!b || b->destroyed_) return;
    if (err) {
      if (b->on_failed) b->on_failed(*err);
      return;
    }
    b->loaded_ = true;
    if (b->on_loaded) b->on_loaded();
  });
}

void BannerView::show() { visible_ = true; }
void BannerView::hide() { visible_ = false; }
void BannerView::destroy() {
  destroyed_ = true;
  visible_ = false;
}

}  // namespace engine::ads
