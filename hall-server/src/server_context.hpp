// What the requests share: the store and the facts of this run.
#pragma once

#include "admin.hpp"
#include "files.hpp"
#include "media.hpp"
#include "store.hpp"

#include <functional>
#include <optional>

namespace zal {

struct ServerContext {
    ServerContext(Hall& h, fs::path dir, int p) : hall(h), server_dir(std::move(dir)), port(p) {}

    Hall& hall;
    fs::path server_dir;
    int port = 8080;
    std::optional<int> secure_port;  // while the secure port runs; set before serving starts
    std::function<void()> stop;      // ends the server (after a local stop request)
    VideoNames video_names;
    PinAttempts pin_attempts;

    fs::path video_folder() const { return server_dir / "arhiv" / "video"; }
    fs::path media_folder() const { return server_dir / "reklama"; }
};

}  // namespace zal
