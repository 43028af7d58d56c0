#pragma once
// A picture in memory, premultiplied BGRA (the alpha in the top byte), and the
// two things the engine does with one: read a PNG file, scale it down.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The image file at `path` decoded by the Windows Imaging Component (COM must
// be initialised on this thread); nothing when it cannot be read.
std::unique_ptr<Picture> readPicture(const std::wstring& path);

// `picture` at `width` x `height`: halved with a box filter while it is at
// least twice the size, then filtered bilinearly.
Picture scaledPicture(const Picture& picture, int width, int height);

} // namespace engine
