#pragma once

#include <string>

namespace nuvek {

// A throughput in bytes per second for people, 1000-based: "999 B/s", "1 KB/s", "1.5 MB/s";
// "0 KB/s" for nothing, and for what is not a finite rate.
std::string formatRate(double bytesPerSecond);

}  // namespace nuvek
