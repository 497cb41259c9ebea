/*
 * Finds the computer's IPv4 addresses and puts them in order of likely use. A lookup joins the
 * address of the outgoing interface with those the host name resolves to, and passes both to the
 * ranking, which filters, sorts and removes duplicates. The result is cached behind a mutex, so
 * frequent callers share one lookup.
 */
#include "addresses.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/host_name.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace zal {

namespace asio = boost::asio;

std::vector<std::string> rank_addresses(const std::optional<std::string>& main,
                                        const std::vector<std::string>& others) {
    std::vector<std::string> all;
    if (main) all.push_back(*main);
    all.insert(all.end(), others.begin(), others.end());
    auto rank = [&](const std::string& a) {
        // Tested before the general 192.168. rule, which would otherwise put 192.168.56.* first.
        if (a.starts_with("169.254.") || a.starts_with("192.168.56.")) return 4;
        if (a.starts_with("192.168.")) return 0;
        if (main && a == *main) return 1;
        if (a.starts_with("172.")) return 3;
        return 2;
    };
    std::erase_if(all, [](const std::string& a) { return a.empty() || a.starts_with("127."); });
    std::sort(all.begin(), all.end(), [&](const std::string& x, const std::string& y) {
        int rx = rank(x), ry = rank(y);
        if (rx != ry) return rx < ry;
        bool mx = main && x == *main, my = main && y == *main;
        if (mx != my) return mx;
        return x < y;
    });
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

namespace {

std::vector<std::string> look_up() {
    asio::io_context io;
    std::optional<std::string> main;
    boost::system::error_code ec;
    // Connecting a datagram socket sends nothing; it only makes the system pick the interface.
    asio::ip::udp::socket probe(io);
    probe.open(asio::ip::udp::v4(), ec);
    if (!ec) probe.connect({asio::ip::make_address_v4("10.255.255.255"), 1}, ec);
    if (!ec) {
        auto local = probe.local_endpoint(ec);
        if (!ec) main = local.address().to_string();
    }
    std::vector<std::string> others;
    asio::ip::tcp::resolver resolver(io);
    // A failed step only leaves its part out: the ranking still gets whatever the other one found.
    auto host = asio::ip::host_name(ec);
    if (!ec) {
        auto results = resolver.resolve(asio::ip::tcp::v4(), host, "", ec);
        if (!ec) {
            for (const auto& r : results) others.push_back(r.endpoint().address().to_string());
        }
    }
    return rank_addresses(main, others);
}

}  // namespace

std::vector<std::string> addresses() {
    static std::mutex mu;
    static std::vector<std::string> cached;
    static std::chrono::steady_clock::time_point taken;
    static bool have = false;
    // Held during the lookup too, so callers that arrive meanwhile wait and then take the fresh
    // result instead of starting their own.
    std::lock_guard lock(mu);
    auto now = std::chrono::steady_clock::now();
    if (!have || now - taken > std::chrono::seconds(5)) {
        cached = look_up();
        taken = now;
        have = true;
    }
    return cached;
}

}  // namespace zal
