#pragma once
// Where the service lives and how its picture addresses are read: the origin
// (fixed at build time; tools and tests may point it elsewhere, trailing
// slashes removed), and absolute, full-size and sized image-proxy addresses
// made from what the service sends.
#include <QString>
#include <optional>

QString serviceOrigin();
void setServiceOrigin(const QString& origin);

// Absolute, full-size and sized image-proxy addresses from what the service sends.
QString absoluteUrl(const QString& url);
bool isUsableImageUrl(const std::optional<QString>& url);
QString fullImageUrl(const QString& url);
bool isProxiedImageUrl(const QString& url);
QString sizedImageUrl(const QString& url, int width, bool blurred);
