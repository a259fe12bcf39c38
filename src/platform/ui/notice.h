#pragma once
// A short line for the player over whatever is on screen, in every scene: one object, "Notice"
// (its panel "NoticePanel", its label "NoticeText"), made on the first show and kept across
// scene loads. It is drawn above everything, full-screen ads included, takes no pointer input,
// and hides itself after its time in real seconds, so a paused game does not keep it up.
#include <string>

#include "platform/core/behaviour.h"

namespace engine::ui {

class Notice : public Behaviour {
 public:
  static constexpr const char* object_name = "Notice";
  static constexpr const char* panel_name = "NoticePanel";
  static constexpr const char* text_name = "NoticeText";

  // Shows `text` for `seconds`, replacing what the notice showed before.
  static Notice& show(Engine& e, const std::string& text, double seconds);
  // The notice on screen now, if any.
  static const Notice* showing(const Engine& e);

  const std::string& text() const;
  void on_frame() override;

 private:
  static Notice* find(const Engine& e);
  double hide_at_ = 0.0;
};

}  // namespace engine::ui
