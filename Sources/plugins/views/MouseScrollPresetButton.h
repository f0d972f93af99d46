#pragma once

#include <QAbstractButton>

namespace nuvek {

// One scroll preset as a glass button filling its share of the row: the title over a one-line
// detail. The current preset is drawn prominent in the accent colour, the others light in muted.
class MouseScrollPresetButton final : public QAbstractButton {
    Q_OBJECT

  public:
    MouseScrollPresetButton(const QString& title, const QString& detail, QWidget* parent = nullptr);

    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    QColor tint() const;
    QString detail() const { return detail_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString detail_;
    bool highlighted_ = false;
};

}  // namespace nuvek
