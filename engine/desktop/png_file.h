#pragma once
// PNG files of RGBA pixels (rows from the top), through SDL_image.

#include <filesystem>
#include <string>
#include <vector>

namespace engine::desktop {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
  const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Writes beside the target first and renames, so a failed write leaves no half file. False
// with `error` set on failure.
bool WritePng(const std::filesystem::path& file, const Image& image, std::string& error);
// False with `error` set when the file cannot be read as an image.
bool ReadPng(const std::filesystem::path& file, Image& image, std::string& error);

}  // namespace engine::desktop
