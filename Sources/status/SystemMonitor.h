#pragma once

namespace nuvek {

// The sampler of network and memory statistics behind the status page. Its behaviour is not built
// yet.
class SystemMonitor {};

}  // namespace nuvek
