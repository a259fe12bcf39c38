// The cars' driving figures against the table recorded when they were last tuned: a change to
// the vehicle code that moves any of them by more than 2 % is a change of how the cars drive.
// Each run prints what it measured, in the table's own form.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "vehicle/vehicle_figures.h"

namespace {

struct Recorded {
  const char* name;
  int car;  // garage index; -1 the criminal's car, -2 the package's own
  test::Figures figures;
};

// 0-100 s, braking from 100 with ABS and without (m), top speed (km/h), circle radius at full
// lock and 40 km/h (m).
const Recorded recorded[] = {
    {"PickupTruck", 0, {6.0863f, 43.203f, 54.825f, 159.410f, 12.0340f}},
    {"Van", 1, {6.3172f, 43.169f, 54.730f, 164.372f, 12.3098f}},
    {"PatrolSedan", 2, {5.1505f, 41.102f, 52.432f, 184.175f, 11.7613f}},
    {"Interceptor", 3, {4.8666f, 40.089f, 50.897f, 199.104f, 11.4349f}},
    {"Suv", 4, {5.7896f, 40.848f, 51.862f, 194.087f, 11.6591f}},
    {"MuscleCar", 5, {4.4204f, 39.518f, 50.243f, 214.093f, 11.4500f}},
    {"SportsCar", 6, {3.8443f, 36.279f, 46.065f, 229.039f, 10.7126f}},
    {"UnmarkedCar", 7, {4.4958f, 38.588f, 49.013f, 219.022f, 11.1605f}},
    {"HighwayPursuitCar", 8, {3.8385f, 37.565f, 47.749f, 243.982f, 10.2644f}},
    {"Supercar", 9, {3.3995f, 34.598f, 43.950f, 259.076f, 9.8063f}},
    {"CriminalAmbulance", -1, {5.5733f, 41.069f, 52.403f, 144.511f, 11.7080f}},
    {"PackageDefault", -2, {4.8645f, 41.161f, 52.498f, 218.631f, 11.8843f}},
};

test::CarMaker maker(int car) {
  if (car == -1) return test::criminal_car(120.f);
  if (car == -2) return test::default_car();
  return test::police_car(car);
}

void PrintTo(const Recorded& r, std::ostream* os) { *os << r.name; }

class DrivingFigures : public ::testing::TestWithParam<Recorded> {};

TEST_P(DrivingFigures, StayWithinTwoPercentOfTheRecordedTable) {
  const Recorded& r = GetParam();
  const test::Figures m = test::measure(maker(r.car));
  std::printf("    {\"%s\", %d, {%.4ff, %.3ff, %.3ff, %.3ff, %.4ff}},\n", r.name, r.car, m.zero_to_100_s, m.brake_abs_m,
              m.brake_locked_m, m.top_kmh, m.circle_m);
  const auto near = [](const char* what, float got, float want) {
    EXPECT_GT(want, 0.f) << what << ": no recorded figure";
    EXPECT_NEAR(got, want, 0.02f * want) << what;
  };
  const test::Figures& w = r.figures;
  near("0-100 km/h (s)", m.zero_to_100_s, w.zero_to_100_s);
  near("braking from 100 km/h with ABS (m)", m.brake_abs_m, w.brake_abs_m);
  near("braking from 100 km/h without ABS (m)", m.brake_locked_m, w.brake_locked_m);
  near("top speed (km/h)", m.top_kmh, w.top_kmh);
  near("circle radius at full lock (m)", m.circle_m, w.circle_m);
}

INSTANTIATE_TEST_SUITE_P(Cars, DrivingFigures, ::testing::ValuesIn(recorded),
                         [](const ::testing::TestParamInfo<Recorded>& i) { return std::string(i.param.name); });

}  // namespace
