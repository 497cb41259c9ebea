// What the requests share: the store and the facts of this run.
#pragma once

#include "admin.hpp"
#include "feed.hpp"
#include "files.hpp"
#include "gzip.hpp"
#include "media.hpp"
#include "poll_room.hpp"
#include "store.hpp"

#include <functional>
#include <optional>
#include <string>

namespace zal {

struct ServerContext {
    ServerContext(Hall& h, fs::path dir, int p) : hall(h), server_dir(std::move(dir)), port(p) {}

    Hall& hall;
    fs::path server_dir;
    int port = 8080;
    std::optional<int> secure_port;  // while the secure port runs; set before serving starts
    // The final save of a local stop request: nothing when it succeeded (writes stay refused and
    // stop ends the server), else the error (the server goes on).
    std::function<std::optional<std::string>()> final_save;
    std::function<void()> stop;  // ends the server, after the final save succeeded
    // What the start found in the data file, as the "recovered" member of the answers (a JSON
    // object); empty when it loaded well. Set before serving starts.
    std::string recovered;
    VideoNames video_names;
    PinAttempts pin_attempts;
    FullStateCache full_state;
    ReadyAnswers ready_answers;
    GzipCache page_gzip;

    fs::path video_folder() const { return server_dir / "arhiv" / "video"; }
    fs::path media_folder() const { return server_dir / "reklama"; }
};

}  // namespace zal
