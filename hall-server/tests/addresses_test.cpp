/*
 * Checks the order in which rank_addresses lists a computer's addresses, and that loopback ones
 * are left out.
 */
#include "addresses.hpp"

#include <gtest/gtest.h>

using namespace zal;

TEST(RankAddresses, HallNetworksFirstVirtualOnesLast) {
    using V = std::vector<std::string>;
    EXPECT_EQ(rank_addresses("10.0.0.5", V{"192.168.1.3", "192.168.1.25", "172.17.0.1", "169.254.3.4"}),
              (V{"192.168.1.25", "192.168.1.3", "10.0.0.5", "172.17.0.1", "169.254.3.4"}));
    EXPECT_EQ(rank_addresses("192.168.0.7", V{"192.168.0.10"}), (V{"192.168.0.7", "192.168.0.10"}));
    EXPECT_EQ(rank_addresses(std::nullopt, V{"192.168.56.1", "172.18.0.1", "127.0.1.1", "10.1.1.1"}),
              (V{"10.1.1.1", "172.18.0.1", "192.168.56.1"}));
    // An address given both as first argument and in the list appears once.
    EXPECT_EQ(rank_addresses("172.20.0.2", V{"172.20.0.2", "172.17.0.1"}), (V{"172.20.0.2", "172.17.0.1"}));
    EXPECT_TRUE(rank_addresses("127.0.0.1", V{"127.0.1.1"}).empty());
}
