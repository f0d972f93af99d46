#pragma once

#include <cstddef>

namespace nuvek {

// Folds one field's hash into a record's hash, so that records equal field by field hash alike
// and swapped fields do not.
inline void hashCombine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace nuvek
