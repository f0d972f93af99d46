#pragma once

#include <QObject>

#include <functional>

namespace nuvek {

// Watches every key-down of the application (before menus and shortcuts see it). For the close
// shortcut (the primary modifier alone with W) it asks `closeFrontmost`; the key is swallowed
// when that acted and passed on otherwise. Every other key passes unchanged.
class CloseWindowKeyMonitor final : public QObject {
    Q_OBJECT

  public:
    explicit CloseWindowKeyMonitor(std::function<bool()> closeFrontmost);
    ~CloseWindowKeyMonitor() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<bool()> closeFrontmost_;
};

}  // namespace nuvek
