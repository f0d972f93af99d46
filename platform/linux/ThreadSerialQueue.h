#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/SerialQueue.h"

namespace nuvek {

// A serial queue on its own named thread. Destroying it runs what was already submitted, then
// joins the thread.
class ThreadSerialQueue final : public SerialQueue {
  public:
    // `label` names the queue; the thread gets its last 15 characters (the kernel's limit).
    explicit ThreadSerialQueue(std::string label);
    ~ThreadSerialQueue() override;
    ThreadSerialQueue(const ThreadSerialQueue&) = delete;
    ThreadSerialQueue& operator=(const ThreadSerialQueue&) = delete;

    void async(Work work) override;
    const std::string& label() const { return label_; }

  private:
    void loop();

    const std::string label_;
    std::mutex mutex_;  // guards pending_ and stopping_
    std::condition_variable changed_;
    std::deque<Work> pending_;
    bool stopping_ = false;
    std::thread thread_;
};

// Names the calling thread (the kernel keeps at most 15 characters: the end is kept, where the
// distinguishing part of a reverse-DNS label is).
void setCurrentThreadName(const std::string& name);

}  // namespace nuvek
