// Gzip for answers that browsers take compressed (the page).
#pragma once

#include "thread_safety.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace zal {

// The gzip form of data (best compression).
std::string gzip(std::string_view data);

// Whether an Accept-Encoding header takes gzip (by name or "*", with a weight above zero).
bool accepts_gzip(std::string_view accept_encoding);

// The gzip form of a file that is read afresh for every request, made again only when what was
// read differs from the last time.
class GzipCache {
public:
    std::shared_ptr<const std::string> of(std::string plain) EXCLUDES(mu_);

private:
    Mutex mu_;
    std::string plain_ GUARDED_BY(mu_);
    std::shared_ptr<const std::string> packed_ GUARDED_BY(mu_);
};

}  // namespace zal
