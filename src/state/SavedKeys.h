#pragma once
// Every key the game keeps in the preference store, spelled as saved data has them
// ("SelectIem" and "FlagPannelShowAtStart" included). A key never written reads as 0 / 0.0,
// except "ControlSelect", which is read with the default 1.
namespace keys {

inline constexpr const char* TotalCash = "TotalCash";          // int: coin balance
inline constexpr const char* SelectMode = "SelectMode";        // int: a GameMode below
inline constexpr const char* SelectLevel = "SelectLevel";      // int: career level 1..10
inline constexpr const char* SelectIem = "SelectIem";          // int: chosen police car, from 0
inline constexpr const char* HighestLevel = "HighestLevel";    // int: highest career level completed
inline constexpr const char* Sound = "Sound";                  // int: 0 sound on, 1 sound off
inline constexpr const char* Volume = "Volume";                // float: menu volume slider, 0..1
inline constexpr const char* ControlSelect = "ControlSelect";  // int: control scheme 1 or 2
inline constexpr int ControlSelectDefault = 1;
inline constexpr const char* CurrentCountry = "CurrentCountry";                      // int: flag number from 1
inline constexpr const char* FlagPannelShowAtStart = "FlagPannelShowAtStart";        // int: 1 once shown
inline constexpr const char* SetCapacity = "SetCapacity";                            // int: 1 once initialised
inline constexpr const char* SetTruck1Capacity = "SetTruck1Capacity";                // float
inline constexpr const char* SetTruck1CurrentCapacity = "SetTruck1CurrentCapacity";  // float
inline constexpr const char* SetTruck2Capacity = "SetTruck2Capacity";                // float
inline constexpr const char* SetTruck2CurrentCapacity = "SetTruck2CurrentCapacity";  // float

// Garage ownership, one key per vehicle (1 = owned): the default key list of the garage.
inline constexpr const char* BuyItem[10] = {"BuyItem1", "BuyItem2", "BuyItem3", "BuyItem4", "BuyItem5",
                                            "BuyItem6", "BuyItem7", "BuyItem8", "BuyItem9", "BuyItem10"};

}  // namespace keys

// The game modes, as "SelectMode" and the controllers' mode fields hold them.
namespace mode {
inline constexpr int career = 1;      // ten levels against the clock
inline constexpr int free_roam = 2;   // gift boxes, no clock
inline constexpr int open_world = 3;  // mission calls
// The mode a saved "SelectMode" plays, the same for every reader of the key: itself when it is
// one of the three or 0 (none chosen yet, which starts nothing), else the career (a value the
// game never writes: an edited or damaged save).
inline constexpr int playable(int saved) { return saved >= 0 && saved <= open_world ? saved : career; }
}  // namespace mode
