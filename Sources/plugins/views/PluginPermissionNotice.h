#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace nuvek {

class GlassButton;

// An amber row telling that a plug-in waits for the Accessibility permission, with the one
// button "打开辅助功能" that runs `action`. Whoever shows it decides when and what it says.
class PluginPermissionNotice final : public QWidget {
    Q_OBJECT

  public:
    PluginPermissionNotice(const QString& message, std::function<void()> action,
                           QWidget* parent = nullptr);

    QLabel* messageLabel() const { return message_; }
    GlassButton* button() const { return button_; }

  private:
    QLabel* message_;
    GlassButton* button_;
};

}  // namespace nuvek
