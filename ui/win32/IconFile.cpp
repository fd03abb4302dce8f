#include "ui/win32/IconFile.h"

#include <cstdint>

namespace ui {

namespace {

void Put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// One picture as the icon format stores it: a bitmap header of twice the height (colour and mask),
// the colour rows from the bottom up, then the mask rows, each padded to 4 bytes.
std::string IconImage(const platform::Picture& picture) {
  const auto width = static_cast<std::uint32_t>(picture.Width);
  const auto height = static_cast<std::uint32_t>(picture.Height);
  const std::uint32_t maskRowBytes = (width + 31) / 32 * 4;
  std::string image;
  Put32(image, 40);
  Put32(image, width);
  Put32(image, 2 * height);
  Put16(image, 1);   // planes
  Put16(image, 32);  // bits per pixel
  Put32(image, 0);   // no compression
  Put32(image, width * height * 4 + maskRowBytes * height);
  for (int unused = 0; unused < 4; ++unused) Put32(image, 0);
  for (std::uint32_t row = height; row-- > 0;) {
    for (std::uint32_t col = 0; col < width; ++col) Put32(image, picture.Pixels[row * width + col]);
  }
  image.append(maskRowBytes * height, '\0');
  return image;
}

}  // namespace

std::string IconFileBytes(const std::vector<platform::Picture>& pictures) {
  std::string file;
  Put16(file, 0);  // reserved
  Put16(file, 1);  // an icon
  Put16(file, static_cast<std::uint32_t>(pictures.size()));
  std::vector<std::string> images;
  for (const platform::Picture& picture : pictures) images.push_back(IconImage(picture));
  auto offset = static_cast<std::uint32_t>(6 + 16 * pictures.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    // A width or height of 256 is written as 0.
    file += static_cast<char>(pictures[i].Width & 0xFF);
    file += static_cast<char>(pictures[i].Height & 0xFF);
    file += '\0';  // no palette
    file += '\0';  // reserved
    Put16(file, 1);
    Put16(file, 32);
    Put32(file, static_cast<std::uint32_t>(images[i].size()));
    Put32(file, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const std::string& image : images) file += image;
  return file;
}

}  // namespace ui
