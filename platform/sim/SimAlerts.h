#pragma once

#include <deque>
#include <vector>

#include "platform/Alerts.h"

namespace nuvek {

// Records every alert and answers with the queued button indexes (0 when none is queued).
class SimAlerts final : public Alerts {
  public:
    void queueAnswer(std::size_t button) { answers_.push_back(button); }
    const std::vector<AlertRequest>& shown() const { return shown_; }

    std::size_t runModal(const AlertRequest& request) override {
        shown_.push_back(request);
        if (answers_.empty()) return 0;
        const std::size_t answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

  private:
    std::deque<std::size_t> answers_;
    std::vector<AlertRequest> shown_;
};

}  // namespace nuvek
