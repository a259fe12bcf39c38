/*
 * Ties each action to its id, label, context, default controls and on-screen axis in one constant
 * table. The lookups differ only in how they reach a row: the enum's value serves as an index, a
 * saved id is found by a scan, and the controls page can walk the whole span. Rows therefore have
 * to stand in the order of the Action enum.
 */
#include "platform/controls/action.h"

#include <array>

namespace engine {
namespace {

using Names = std::string_view;
// Today's keys and controller layout (README "Controls").
constexpr Names accelerate[] = {"W", "UpArrow", "PadRightTrigger", "PadLeftStickUp"};
// These arrays live as long as the program, so the spans the table's rows keep on them stay valid.
constexpr Names brake[] = {"S", "DownArrow", "PadLeftTrigger", "PadLeftStickDown"};
constexpr Names steer_left[] = {"A", "LeftArrow", "PadLeftStickLeft"};
constexpr Names steer_right[] = {"D", "RightArrow", "PadLeftStickRight"};
constexpr Names handbrake[] = {"Space", "PadB"};
constexpr Names horn[] = {"H", "PadX"};
constexpr Names reload[] = {"R", "PadY"};
constexpr Names repair[] = {"F", "PadRightShoulder"};
constexpr Names siren[] = {"G", "PadLeftShoulder"};
constexpr Names pause[] = {"Escape", "PadStart"};
// Walking may reuse the driving keys and stick halves because actions_clash() sees no clash
// between driving and on_foot.
constexpr Names walk_forward[] = {"W", "UpArrow", "PadLeftStickUp"};
constexpr Names walk_back[] = {"S", "DownArrow", "PadLeftStickDown"};
constexpr Names walk_left[] = {"A", "LeftArrow", "PadLeftStickLeft"};
constexpr Names walk_right[] = {"D", "RightArrow", "PadLeftStickRight"};
constexpr Names look_left[] = {"PadRightStickLeft"};
constexpr Names look_right[] = {"PadRightStickRight"};
constexpr Names look_up[] = {"PadRightStickUp"};
constexpr Names look_down[] = {"PadRightStickDown"};

using C = ActionContext;
// The walking axes keep the on-screen package's names ("Horizontal" walks back).
const std::array<ActionInfo, 18> table = {{
    {Action::accelerate, "accelerate", "Accelerate", C::driving, accelerate, "Gas", 1.f},
    {Action::brake, "brake", "Brake / reverse", C::driving, brake, "Brake", 1.f},
    {Action::steer_left, "steer_left", "Steer left", C::driving, steer_left, "Steer", -1.f},
    {Action::steer_right, "steer_right", "Steer right", C::driving, steer_right, "Steer", 1.f},
    {Action::handbrake, "handbrake", "Handbrake", C::driving, handbrake, "Handbrake", 1.f},
    {Action::horn, "horn", "Horn", C::driving, horn, "", 1.f},
    {Action::reload, "reload", "Back on the wheels", C::driving, reload, "", 1.f},
    {Action::repair, "repair", "Repair", C::driving, repair, "", 1.f},
    {Action::siren, "siren", "Siren", C::driving, siren, "", 1.f},
    {Action::pause, "pause", "Pause", C::everywhere, pause, "", 1.f},
    {Action::walk_forward, "walk_forward", "Walk forward", C::on_foot, walk_forward, "Vertical", 1.f},
    {Action::walk_back, "walk_back", "Walk back", C::on_foot, walk_back, "Horizontal", 1.f},
    {Action::walk_left, "walk_left", "Walk left", C::on_foot, walk_left, "Fire2", 1.f},
    {Action::walk_right, "walk_right", "Walk right", C::on_foot, walk_right, "Fire1", 1.f},
    {Action::look_left, "look_left", "Look left", C::on_foot, look_left, "", 1.f},
    {Action::look_right, "look_right", "Look right", C::on_foot, look_right, "", 1.f},
    {Action::look_up, "look_up", "Look up", C::on_foot, look_up, "", 1.f},
    {Action::look_down, "look_down", "Look down", C::on_foot, look_down, "", 1.f},
}};

}  // namespace

std::span<const ActionInfo> all_actions() { return table; }

// The enum's value is the row number: siren is 8 and picks the ninth row, so a new action takes
// the same place in the enum and in the table, and the table's size grows with it. A value past
// the end gets row 0, accelerate, so the reference is to a real row whatever comes in.
const ActionInfo& action_info(Action a) {
  const auto i = static_cast<std::size_t>(a);
  return i < table.size() ? table[i] : table[0];
}

// The match is exact, capitals included: "horn" finds the action, "Horn" is its label and gives
// nullopt.
std::optional<Action> action_named(std::string_view id) {
  for (const ActionInfo& a : table)
    if (a.id == id) return a.action;
  return std::nullopt;
}

// An action does not clash with itself, which lets a caller loop over the whole table without
// skipping its own row. Horn and siren are both driving, so they clash; accelerate and
// walk_forward do not; pause is everywhere and clashes with all the others.
bool actions_clash(Action a, Action b) {
  if (a == b) return false;
  const C ca = action_info(a).context, cb = action_info(b).context;
  return ca == cb || ca == C::everywhere || cb == C::everywhere;
}

}  // namespace engine
