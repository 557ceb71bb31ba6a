// The hrefs of the cards a run is to fetch, kept in a temporary file rather than in memory, so
// that a book of any size (or a server that lists a million cards) costs the run one batch of
// them at a time.
#pragma once

#include "sync/status.h"

#include <cstdio>
#include <string>
#include <vector>

namespace vq::sync {

class HrefSpool {
public:
    HrefSpool() = default;
    ~HrefSpool();
    HrefSpool(const HrefSpool&) = delete;
    HrefSpool& operator=(const HrefSpool&) = delete;

    Status add(const std::string& href);
    size_t size() const { return m_count; }
    // After the last add: the next `n` hrefs in the order added; none once all were read.
    Result<std::vector<std::string>> next(size_t n);

private:
    Status failed(const char* what) const;

    std::FILE* m_file = nullptr;
    size_t m_count = 0;
    bool m_reading = false;
};

} // namespace vq::sync
