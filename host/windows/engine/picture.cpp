/*
 * Decodes an image file into 32-bit premultiplied pixels and resizes such pixels in memory.
 * readPicture passes the file through a chain of WIC objects and copies the result into a Picture
 * it owns. scaledPicture first shrinks a copy with halved until less than one halving is left,
 * then takes each output pixel from that copy with sample. Both helpers treat the four bytes of a
 * pixel alike, so alpha is filtered exactly as colour is.
 */
#include "engine/picture.h"

#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

using Microsoft::WRL::ComPtr;

// Averages each 2x2 block into one pixel. An odd last column or row is dropped: a width of 5 gives
// 2 and reads columns 0 to 3. A side of 1 stays 1, and the clamped indexes then read the same
// column or row twice.
Picture halved(const Picture& in)
{
    Picture out;
    out.width = std::max(1, in.width / 2);
    out.height = std::max(1, in.height / 2);
    out.pixels.resize(size_t(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const int x0 = std::min(2 * x, in.width - 1);
            const int x1 = std::min(2 * x + 1, in.width - 1);
            const int y0 = std::min(2 * y, in.height - 1);
            const int y1 = std::min(2 * y + 1, in.height - 1);
            const std::uint32_t p[4] = {in.pixels[size_t(y0) * in.width + x0], in.pixels[size_t(y0) * in.width + x1],
                                        in.pixels[size_t(y1) * in.width + x0], in.pixels[size_t(y1) * in.width + x1]};
            std::uint32_t result = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                std::uint32_t sum = 0;
                for (std::uint32_t v : p)
                    sum += (v >> shift) & 0xFF;
                // Adding 2 rounds to nearest: a sum of 10 gives 3, not 2. The largest sum, 1020,
                // gives 255, so no channel spills into the next.
                result |= ((sum + 2) / 4) << shift;
            }
            out.pixels[size_t(y) * out.width + x] = result;
        }
    }
    return out;
}

// Blends the four pixels around a fractional position. Clamping the position repeats the border
// pixel outwards, and needs a picture of at least 1 x 1.
std::uint32_t sample(const Picture& in, double fx, double fy)
{
    fx = std::clamp(fx, 0.0, double(in.width - 1));
    fy = std::clamp(fy, 0.0, double(in.height - 1));
    const int x0 = int(fx);
    const int y0 = int(fy);
    const int x1 = std::min(x0 + 1, in.width - 1);
    const int y1 = std::min(y0 + 1, in.height - 1);
    const double ax = fx - x0;
    const double ay = fy - y0;
    const std::uint32_t p00 = in.pixels[size_t(y0) * in.width + x0];
    const std::uint32_t p10 = in.pixels[size_t(y0) * in.width + x1];
    const std::uint32_t p01 = in.pixels[size_t(y1) * in.width + x0];
    const std::uint32_t p11 = in.pixels[size_t(y1) * in.width + x1];
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        auto c = [shift](std::uint32_t v) { return double((v >> shift) & 0xFF); };
        const double top = c(p00) * (1 - ax) + c(p10) * ax;
        const double bottom = c(p01) * (1 - ax) + c(p11) * ax;
        result |= std::uint32_t(std::lround(top * (1 - ay) + bottom * ay)) << shift;
    }
    return result;
}

} // namespace

std::unique_ptr<Picture> readPicture(const std::wstring& path)
{
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))))
        return nullptr;
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, &decoder)))
        return nullptr;
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, &frame)))
        return nullptr;
    ComPtr<IWICBitmapSource> converted;
    // With premultiplied colour a fully transparent pixel is zero in every channel, so averaging
    // it in later adds no stray colour at the edges.
    if (FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppPBGRA, frame.Get(), &converted)))
        return nullptr;
    UINT width = 0;
    UINT height = 0;
    // The limit of 4096 a side also keeps the byte count passed to CopyPixels, at most 64 MiB,
    // well within a UINT.
    if (FAILED(converted->GetSize(&width, &height)) || width == 0 || height == 0 || width > 4096 || height > 4096)
        return nullptr;
    auto picture = std::make_unique<Picture>();
    picture->width = int(width);
    picture->height = int(height);
    picture->pixels.resize(size_t(width) * height);
    if (FAILED(converted->CopyPixels(nullptr, width * 4, UINT(picture->pixels.size() * 4),
                                     reinterpret_cast<BYTE*>(picture->pixels.data()))))
        return nullptr;
    return picture;
}

Picture scaledPicture(const Picture& picture, int width, int height)
{
    if (width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0)
        return {};
    Picture source = picture;
    // Bilinear sampling reads only four pixels, so a larger reduction would skip source pixels.
    // From 1000 to 200 a side this goes to 500, then 250, and stops as 250 is below 400.
    while (source.width >= 2 * width && source.height >= 2 * height)
        source = halved(source);
    Picture out;
    out.width = width;
    out.height = height;
    out.pixels.resize(size_t(width) * height);
    const double sx = double(source.width) / width;
    const double sy = double(source.height) / height;
    for (int y = 0; y < height; ++y) {
        // Pixel centres are matched, not corners. With 250 to 200 the step is 1.25, so x = 0
        // samples at 0.125 and x = 199 at 248.875.
        for (int x = 0; x < width; ++x)
            out.pixels[size_t(y) * width + x] = sample(source, (x + 0.5) * sx - 0.5, (y + 0.5) * sy - 0.5);
    }
    return out;
}

} // namespace engine
