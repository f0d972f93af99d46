#pragma once

#include <QString>
#include <QWidget>

namespace nuvek {

// The volume panel's content, 220 × 76: a dark rounded plate, the speaker symbol with the
// volume in whole percent, and a level bar.
class VolumeHUDView final : public QWidget {
  public:
    explicit VolumeHUDView(QWidget* parent = nullptr);

    void setVolume(double percent);
    double volume() const { return volume_; }
    // The symbol, two spaces, the volume rounded halves away from zero, "%".
    static QString text(double percent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double volume_ = 50;
};

}  // namespace nuvek
