#pragma once

#include <filesystem>
#include <memory>

namespace engine {

class Texture;

// RGBA PNG files. Textures keep rows bottom to top and PNG top to bottom; both calls turn them over.
// Failures log what and where and return false / nullptr.
bool SavePng(const Texture& image, const std::filesystem::path& file);
std::shared_ptr<Texture> LoadPng(const std::filesystem::path& file);

}  // namespace engine
