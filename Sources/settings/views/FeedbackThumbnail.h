#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QWidget>

#include <memory>

namespace nuvek {

class ImageHandle;

// A pasted screenshot, 128 x 86, filled keeping its aspect ratio, clipped to a rounded rectangle,
// with a small round remove button on its top-trailing corner.
class FeedbackThumbnail final : public QWidget {
    Q_OBJECT

  public:
    static constexpr QSize thumbnailSize{128, 86};

    FeedbackThumbnail(const ImageHandle& image, QWidget* parent = nullptr);

    QAbstractButton* removeButton() const { return remove_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Scaled once: a screenshot of millions of pixels is not scaled again on every paint.
    QPixmap picture_;
    QAbstractButton* remove_;
};

}  // namespace nuvek
