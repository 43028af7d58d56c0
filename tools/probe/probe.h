#pragma once
// qv-probe registry. A function takes its arguments as JSON values and gives
// one JSON value; a command takes the raw arguments, runs inside the event
// loop and prints its own lines (one JSON value each).
#include "core/base/json.h"
#include <QCoro/QCoroTask>
#include <QStringList>
#include <functional>
#include <vector>

using ProbeFunction = std::function<Json(const std::vector<Json>& args)>;
using ProbeCommand = std::function<QCoro::Task<int>(QStringList args)>;

namespace Probe {
bool addFunction(const char* name, ProbeFunction fn);
bool addCommand(const char* name, ProbeCommand fn);
// A function whose arguments are raw text, read as given even where they
// would parse as JSON (hex bytes, codes of digits).
bool addRawTextFunction(const char* name, ProbeFunction fn);
bool takesRawText(const QString& name);

// One line of output: the value as compact JSON, Unicode kept as it is.
void print(const Json& value);

// Reading helpers for functions.
QString text(const std::vector<Json>& args, size_t i);  // text form of argument i ("" when missing)
Json arg(const std::vector<Json>& args, size_t i);       // argument i (null when missing)

// The texts as a JSON array of strings.
Json textArray(const QStringList& list);

// "--name value" options of a command; the rest are positional.
struct Options
{
    explicit Options(const QStringList& args);
    QString value(const QString& name, const QString& fallback = QString()) const;
    bool has(const QString& name) const;
    QStringList positional;
    QHash<QString, QString> named;
    QSet<QString> flags;
};
}

#define QV_PROBE_CONCAT2(a, b) a##b
#define QV_PROBE_CONCAT(a, b) QV_PROBE_CONCAT2(a, b)
// QV_PROBE_FUNCTION("name", [](const std::vector<Json>& a) { return Json(...); });
#define QV_PROBE_FUNCTION(name, ...) \
    static const bool QV_PROBE_CONCAT(qvProbeFn_, __LINE__) = Probe::addFunction(name, __VA_ARGS__)
#define QV_PROBE_RAW_FUNCTION(name, ...) \
    static const bool QV_PROBE_CONCAT(qvProbeRawFn_, __LINE__) = Probe::addRawTextFunction(name, __VA_ARGS__)
#define QV_PROBE_COMMAND(name, ...) \
    static const bool QV_PROBE_CONCAT(qvProbeCmd_, __LINE__) = Probe::addCommand(name, __VA_ARGS__)
