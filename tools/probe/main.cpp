#include "probe/probe.h"
#include "core/service/api_client.h"
#include "core/shell/app_main.h"
#include "kit/tokens/fonts.h"

#include <QApplication>
#include <QMap>
#include <QSet>
#include <QTimer>
#include <cstdio>
#include <iostream>

namespace {
QMap<QString, ProbeFunction>& functions()
{
    static QMap<QString, ProbeFunction> m;
    return m;
}
QMap<QString, ProbeCommand>& commands()
{
    static QMap<QString, ProbeCommand> m;
    return m;
}

Json readArgument(const QString& raw)
{
    const QByteArray bytes = raw.toUtf8();
    Json parsed = parseJsonBytes(bytes);
    if (parsed.is_discarded())
        return Json(raw.toStdString());
    return parsed;
}

QCoro::Task<> runCommand(ProbeCommand cmd, QStringList args, int* exitCode)
{
    try {
        *exitCode = co_await cmd(args);
    } catch (const std::exception& e) {
        Probe::print(Json{{"failure", e.what()}});
        *exitCode = 1;
    }
    QCoreApplication::exit(*exitCode);
}
} // namespace

bool Probe::addFunction(const char* name, ProbeFunction fn)
{
    functions().insert(QString::fromUtf8(name), std::move(fn));
    return true;
}

namespace {
QSet<QString>& rawTextFunctions()
{
    static QSet<QString> s;
    return s;
}
} // namespace

bool Probe::addRawTextFunction(const char* name, ProbeFunction fn)
{
    rawTextFunctions().insert(QString::fromUtf8(name));
    return addFunction(name, std::move(fn));
}

bool Probe::takesRawText(const QString& name)
{
    return rawTextFunctions().contains(name);
}

bool Probe::addCommand(const char* name, ProbeCommand fn)
{
    commands().insert(QString::fromUtf8(name), std::move(fn));
    return true;
}

void Probe::print(const Json& value)
{
    const std::string line = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString Probe::text(const std::vector<Json>& args, size_t i)
{
    if (i >= args.size())
        return QString();
    const Json& v = args[i];
    return v.is_string() ? fromStd(v.get<std::string>()) : fromStd(v.dump());
}

Json Probe::arg(const std::vector<Json>& args, size_t i)
{
    return i < args.size() ? args[i] : Json();
}

Json Probe::textArray(const QStringList& list)
{
    Json out = Json::array();
    for (const QString& s : list)
        out.push_back(toStd(s));
    return out;
}

Probe::Options::Options(const QStringList& args)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a.startsWith(QLatin1String("--"))) {
            const QString name = a.mid(2);
            if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--"))) {
                named.insert(name, args[i + 1]);
                ++i;
            } else {
                flags.insert(name);
            }
        } else {
            positional << a;
        }
    }
}

QString Probe::Options::value(const QString& name, const QString& fallback) const
{
    return named.value(name, fallback);
}

bool Probe::Options::has(const QString& name) const { return named.contains(name) || flags.contains(name); }

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Taken before the application object exists: Qt removes options of its
    // own (such as --session) from the list it keeps.
    QStringList rawArgs;
    for (int i = 1; i < argc; ++i)
        rawArgs << QString::fromLocal8Bit(argv[i]);
    applyAppIdentity();
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    registerAppFonts();

    QStringList args = rawArgs;
    if (args.isEmpty() || args[0] == QLatin1String("--help")) {
        std::cout << "usage: qv-probe FUNCTION ARG... | qv-probe --every-function (each once, no arguments)\nfunctions:";
        for (const auto& k : functions().keys())
            std::cout << ' ' << k.toStdString();
        std::cout << "\ncommands:";
        for (const auto& k : commands().keys())
            std::cout << ' ' << k.toStdString();
        std::cout << '\n';
        return args.isEmpty() ? 2 : 0;
    }
    if (args[0] == QLatin1String("--every-function")) {
        // Every function once with no arguments: a smoke run for the
        // sanitizer tree (a function must answer or fail cleanly, never crash).
        int failed = 0;
        for (auto it = functions().cbegin(); it != functions().cend(); ++it) {
            Json result;
            try {
                result = it.value()({});
            } catch (const std::exception& e) {
                result = Json{{"failure", e.what()}};
                ++failed;
            }
            Probe::print(Json{{"function", toStd(it.key())}, {"result", result}});
        }
        Probe::print(Json{{"functions", functions().size()}, {"failed", failed}});
        return 0;
    }
    const QString name = args.takeFirst();
    if (functions().contains(name)) {
        std::vector<Json> values;
        for (const QString& a : args)
            values.push_back(Probe::takesRawText(name) ? Json(a.toStdString()) : readArgument(a));
        try {
            Probe::print(functions().value(name)(values));
        } catch (const std::exception& e) {
            Probe::print(Json{{"failure", e.what()}});
            return 1;
        }
        return 0;
    }
    if (commands().contains(name)) {
        int exitCode = 0;
        QTimer::singleShot(0, [&] { runCommand(commands().value(name), args, &exitCode); });
        app.exec();
        return exitCode;
    }
    std::cerr << "qv-probe: unknown function " << name.toStdString() << '\n';
    return 2;
}
