#pragma once
// The picture's quality tier (0 low, 1 high) between the settings that choose it and the window
// that draws it: the window says which tier it draws, the settings ask for another, and the
// window takes that wish at its next frame. Headless no window draws, and no wish is taken.
// Each engine has its own.
namespace engine {

class PictureQuality {
 public:
  static constexpr int low = 0, high = 1, none = -1;
  // The saved key of the player's choice: 0 low, 1 high; absent, the window's own choice.
  static constexpr const char* saved_key = "Quality";

  static int drawn();  // the window's tier now; none without a window
  static void set_drawn(int tier);
  static void want(int tier);  // the settings: low or high
  static int take_wanted();    // the window: the tier asked for since it last looked, once; else none
};

}  // namespace engine
