#pragma once
// Generated pictures: the image proxy's posters and backdrops, plain image
// files of the media host, and the captcha. Every picture is deterministic for
// its inputs (colours come from a hash of the reference) and is cached.
#include <QByteArray>

#include <string>

namespace images {

struct ProxyRequest
{
    std::string ref;
    int width = 0; // 0: the default width
    bool blur = false;
    bool full = false;
    std::string label; // a title's name drawn above the reference, may be empty
};

// A PNG: 16:9 for references that start with "backdrop", "banner", "episode"
// or "still", 2:3 for every other reference.
QByteArray proxyPng(const ProxyRequest& request);

// A picture for the file name of a plain image address ("poster-t01-300x450"
// gives a 300×450 picture); format "png" or "webp". Empty when the format
// cannot be written.
QByteArray namedImage(const std::string& baseName, const std::string& format);
bool webpSupported();

// The captcha picture showing the text.
QByteArray captchaPng(const std::string& text);

} // namespace images
