#pragma once
// A banner of the test network: created hidden at a corner, loaded once, then shown and hidden.
#include <functional>
#include <memory>
#include <string>

#include "platform/ads_sdk/ad_types.h"

namespace engine::ads {

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  // Banners are always held by a shared_ptr: the network lists them while they live.
  static std::shared_ptr<BannerView> create(std::string unit_id, AdSize size, AdPosition position);

  // The outcome arrives on the main thread after the load latency.
  std::function<void()> on_loaded;
  std::function<void(const AdError&)> on_failed;

  void load(const AdRequest& request);
  void show();
  void hide();
  void destroy();

  const std::string& unit_id() const { return unit_id_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  bool loaded() const { return loaded_; }
  bool visible() const { return visible_ && !destroyed_; }
  bool destroyed() const { return destroyed_; }

 private:
  BannerView(std::string unit_id, AdSize size, AdPosition position)
      : unit_id_(std::move(unit_id)), size_(size), position_(position) {}

  std::string unit_id_;
  AdSize size_;
  AdPosition position_;
  bool loaded_ = false;
  bool visible_ = true;  // a new banner view shows as soon as it has loaded, unless hidden
  bool destroyed_ = false;
};

}  // namespace engine::ads
