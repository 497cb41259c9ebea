// The listening side of the hall server: the hall port and the secure port.
#pragma once

#include "server_context.hpp"
#include "certificate.hpp"

#include <chrono>
#include <memory>
#include <string>

namespace zal {

class HttpServer {
public:
    HttpServer(ServerContext& ctx, int threads);
    ~HttpServer();

    // One try to take the hall port on all IPv4 interfaces, exclusively; false with the reason.
    bool listen(int port, std::string& error);
    // Opens the secure port with the given certificate; false with the reason.
    bool listen_secure(int port, const CertFiles& files, std::string& error);
    // Starts accepting connections on the worker threads and returns.
    void start();
    // Blocks while the server runs.
    void join();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Sends GET path to this computer's port and discards the answer; every error is ignored.
void http_get_quietly(int port, const std::string& path, std::chrono::milliseconds timeout);

}  // namespace zal
