#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include "ui/ShadowCaster.h"

namespace nuvek {

// A square tile with a symbol: filled (white symbol on a tint-to-indigo gradient) or plain (tint
// symbol on white). Decoration only: hidden from accessibility.
class IconBadge final : public QWidget, public ShadowCaster {
    Q_OBJECT

  public:
    IconBadge(const QString& systemImage, const QColor& tint, double size = 44,
              double iconSize = 18, bool filled = true, QWidget* parent = nullptr);

    void setSymbol(const QString& systemImage);
    void setTint(const QColor& tint);
    QColor symbolColor() const;

    std::optional<ShadowSpec> shadow() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString systemImage_;
    QColor tint_;
    double size_;
    double iconSize_;
    bool filled_;
};

}  // namespace nuvek
