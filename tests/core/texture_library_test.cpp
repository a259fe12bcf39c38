// Pictures made on demand: made when first asked for, their pixels let go once the renderer holds
// a copy and made again, the same picture under the same version, when asked for again; a
// picture put whole keeps its pixels.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/texture_library.h"

namespace {

using engine::TextureImage;
using engine::TextureLibrary;

TextureImage square(int side, std::uint8_t value) {
  TextureImage img;
  img.width = img.height = side;
  img.rgba.assign(std::size_t(side * side * 4), value);
  return img;
}

TEST(TextureLibrary, AMadePictureIsMadeWhenAskedForAndAgainAfterItsPixelsWentSameVersion) {
  engine::Engine e;
  int made = 0;
  TextureLibrary::put_made("atlas", [&] {
    ++made;
    return square(8, 7);
  });
  EXPECT_EQ(made, 0);
  EXPECT_NE(TextureLibrary::version("atlas"), 0u);
  EXPECT_EQ(TextureLibrary::pixel_bytes(), 0u);

  const TextureImage* t = TextureLibrary::get("atlas");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(t->width, 8);
  EXPECT_EQ(t->rgba.size(), 8u * 8u * 4u);
  EXPECT_EQ(t->rgba[5], 7);
  const std::uint64_t version = t->version;
  EXPECT_EQ(TextureLibrary::version("atlas"), version);
  TextureLibrary::get("atlas");
  EXPECT_EQ(made, 1) << "a held picture is not made again";

  TextureLibrary::release_pixels("atlas");
  EXPECT_EQ(TextureLibrary::pixel_bytes(), 0u);
  EXPECT_EQ(TextureLibrary::version("atlas"), version) << "letting the pixels go is no new picture";
  t = TextureLibrary::get("atlas");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(t->version, version);
  EXPECT_EQ(t->rgba.size(), 8u * 8u * 4u);
}

TEST(TextureLibrary, APutPictureKeepsItsPixelsAndAnUnknownNameHasNone) {
  engine::Engine e;
  TextureLibrary::put("road", square(4, 9));
  TextureLibrary::release_pixels("road");
  const TextureImage* t = TextureLibrary::get("road");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->rgba.size(), 4u * 4u * 4u);
  EXPECT_EQ(TextureLibrary::pixel_bytes(), 4u * 4u * 4u);

  TextureLibrary::release_pixels("nothing");
  EXPECT_EQ(TextureLibrary::get("nothing"), nullptr);
  EXPECT_EQ(TextureLibrary::version("nothing"), 0u);

  // Put again under the same name: a new picture, a new version.
  const std::uint64_t before = TextureLibrary::version("road");
  TextureLibrary::put("road", square(4, 1));
  EXPECT_GT(TextureLibrary::version("road"), before);
}

}  // namespace
