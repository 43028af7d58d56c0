#include <httplib.h>
#include <nlohmann/json.hpp>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    int port = 8790;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--port")
            port = std::stoi(argv[i + 1]);
    httplib::Server server;
    server.Get("/__service/log", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"requests":[]})", "application/json");
    });
    std::printf("qv-service listening on 127.0.0.1:%d\n", port);
    std::fflush(stdout);
    return server.listen("127.0.0.1", port) ? 0 : 1;
}
