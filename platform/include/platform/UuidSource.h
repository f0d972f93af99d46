#pragma once

#include <string>

namespace nuvek {

// Fresh identifiers: upper-case hyphenated UUID text, 36 characters.
class UuidSource {
  public:
    virtual ~UuidSource() = default;
    virtual std::string next() = 0;
};

}  // namespace nuvek
