#pragma once
// The window size and service origin of a bench that talks to the local
// service: --origin URL (required), --width W and --height H (1280 x 800).
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

struct BenchArgs
{
    int width = 1280;
    int height = 800;
    QString origin;
};

// The arguments, or none (after printing the usage of `name`) without an origin.
inline std::optional<BenchArgs> readBenchArgs(const char* name)
{
    BenchArgs out;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--width"))
            out.width = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--height"))
            out.height = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--origin"))
            out.origin = args[i + 1];
    }
    if (out.origin.isEmpty()) {
        std::fprintf(stderr, "usage: %s --origin URL [--width W] [--height H]\n", name);
        return std::nullopt;
    }
    return out;
}
