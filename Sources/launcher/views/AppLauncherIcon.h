#pragma once

#include <QWidget>

#include <string>

#include "ui/ShadowCaster.h"

namespace nuvek {

// An application's icon on a small white tile with a soft shadow, square, `side` points.
class AppLauncherIcon final : public QWidget, public ShadowCaster {
    Q_OBJECT

  public:
    AppLauncherIcon(std::string path, int side, QWidget* parent = nullptr);

    const std::string& path() const { return path_; }
    void setPath(std::string path);
    void setSide(int side);
    int side() const { return width(); }

    std::optional<ShadowSpec> shadow() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string path_;
};

}  // namespace nuvek
