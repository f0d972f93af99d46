#pragma once

#include <QColor>
#include <QString>

#include "ui/PremiumPanel.h"

class QLabel;

namespace nuvek {

class IconBadge;

// One figure of the status page: a badge, then the title, the value (large, shrinking to fit
// down to 0.72 of its size) and a detail line.
class SystemStatusMetricCard final : public PremiumPanel {
    Q_OBJECT

  public:
    SystemStatusMetricCard(const QString& title, const QString& value, const QString& detail,
                           const QString& systemImage, const QColor& tint,
                           QWidget* parent = nullptr);

    void setValue(const QString& value);
    void setDetail(const QString& detail);
    void setTint(const QColor& tint);

    QLabel* titleLabel() const { return title_; }
    QLabel* valueLabel() const { return value_; }
    QLabel* detailLabel() const { return detail_; }
    IconBadge* badge() const { return badge_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void fitValue();

    IconBadge* badge_;
    QLabel* title_;
    QLabel* value_;
    QLabel* detail_;
};

}  // namespace nuvek
