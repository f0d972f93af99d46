#pragma once

namespace nuvek {

// A declared process activity (for example "keep the system awake"): the activity lasts as long
// as its handle, and ends when the handle is destroyed.
class ProcessActivity {
  public:
    virtual ~ProcessActivity() = default;
};

}  // namespace nuvek
