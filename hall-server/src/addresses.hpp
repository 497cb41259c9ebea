// The computer's IPv4 addresses on the hall network, best first.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zal {

// Ranks addresses: ordinary home and hall networks (192.168.*) first, then the address of the
// outgoing interface, then others, container networks (172.*) and last link-local and
// virtual-machine host networks. Loopback addresses are dropped, duplicates kept once.
std::vector<std::string> rank_addresses(const std::optional<std::string>& main,
                                        const std::vector<std::string>& others);

// Looks the addresses up (cached for a few seconds, since every ping asks).
std::vector<std::string> addresses();

}  // namespace zal
