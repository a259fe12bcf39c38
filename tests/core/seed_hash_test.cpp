#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "platform/core/seed_hash.h"

namespace {

// Worked out by the four copies this hash replaced (the buildings' with its last shift of 13,
// the city's, its layout's and its edge's with 12): every block, building and field of the city
// is placed from these numbers, so a change to any of them rebuilds the city differently.
TEST(SeedHash, GivesTheCityAndBuildingNumbersItAlwaysGave) {
  struct Case {
    std::uint32_t a, b, building, city;
  };
  const Case cases[] = {
      {0u, 0u, 0x98EE0BBBu, 0x98E34241u},      {1u, 0u, 0x68F68868u, 0x68F3409Au},
      {0u, 1u, 0xC500216Au, 0xC50A593Au},      {7u, 31u, 0xC1058BFAu, 0xC10F93DEu},
      {12345u, 99u, 0xB0D80B28u, 0xB0D6801Cu}, {0xFFFFFFFFu, 0xFFFFFFFFu, 0x9D2DB46Fu, 0x9D208FB0u},
      {3u, 11u, 0x2DBB159Cu, 0x2DB8A3E8u},     {0x80000000u, 17u, 0x5B04C5FAu, 0x5B03ADABu},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::building_hash(c.a, c.b), c.building) << c.a << ", " << c.b;
    EXPECT_EQ(engine::city_hash(c.a, c.b), c.city) << c.a << ", " << c.b;
  }
  // A block's hash takes its grid indices as they are, negative ones wrapped.
  EXPECT_EQ(engine::city_hash(std::uint32_t(-1), 5u), 0x948CBAC8u);
}

// The two fractions the scenes use, to the bit: thousandths inside buildings, ten-thousandths
// beyond the city's edge.
TEST(SeedHash, FractionsAreTheLastDigitsToTheBit) {
  struct Case {
    std::uint32_t h, thousandths, ten_thousandths;  // the floats' bits
  };
  const Case cases[] = {
      {0u, 0x00000000u, 0x00000000u},       {999u, 0x3F7FBE77u, 0x3DCC985Fu},        {1000u, 0x00000000u, 0x3DCCCCCDu},
      {1234567u, 0x3F1126E9u, 0x3EE9D495u}, {0xFFFFFFFFu, 0x3E970A3Du, 0x3F3AC083u}, {9999u, 0x3F7FBE77u, 0x3F7FF972u},
      {10001u, 0x3A83126Fu, 0x38D1B717u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(engine::hash_fraction(c.h, 1000u)), c.thousandths) << c.h;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(engine::hash_fraction(c.h, 10000u)), c.ten_thousandths) << c.h;
  }
}

}  // namespace
