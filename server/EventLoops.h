// The server's event loops, one per thread. A connection stays on the loop that accepted it, and
// each loop has its own Redis connection, so nothing is shared between threads. Made before the
// API and the HTTP side and gone after them, since both keep work queued on the loops.
#pragma once

#include <boost/asio/io_context.hpp>

#include <memory>
#include <vector>

namespace fw::server {

class EventLoops {
public:
    explicit EventLoops(int count) {
        for (int i = 0; i < count; ++i) loops_.push_back(std::make_unique<boost::asio::io_context>(1));
    }
    int Count() const { return static_cast<int>(loops_.size()); }
    boost::asio::io_context& At(int index) { return *loops_.at(static_cast<size_t>(index)); }

private:
    std::vector<std::unique_ptr<boost::asio::io_context>> loops_;
};

}  // namespace fw::server
