/*
 * Writes the saved balance into the text beside it, on enabling and then in any late frame where
 * the balance differs from the one last written.
 */
#include "state/TotalCashLabel.h"

#include <string>

#include "platform/core/object.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/text.h"
#include "state/SavedKeys.h"

void TotalCashLabel::on_enable() { show(true); }

void TotalCashLabel::on_late_frame() { show(false); }

void TotalCashLabel::show(bool always) {
  const int balance = engine::prefs(engine()).get_int(keys::TotalCash);
  if (!always && shown_ == balance) return;
  engine::ui::Text* label = object().get<engine::ui::Text>();
  // Leaves shown_ unset, so the next frame tries again.
  if (!label) return;
  label->text = std::to_string(balance);
  shown_ = balance;
}
