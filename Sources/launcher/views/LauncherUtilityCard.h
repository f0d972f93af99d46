#pragma once

#include <QAbstractButton>

#include <functional>

#include "launcher/LauncherUtilityItem.h"
#include "launcher/views/LauncherLooks.h"
#include "ui/AnimatedProgress.h"
#include "ui/ShadowCaster.h"

namespace nuvek {

// The calculation or web destination of the query as one clickable card: a tinted tile with
// the kind's symbol, the kind line, the value and the subtitle (each one line, cut when long),
// and the action pill. Compact in the floating launcher, full size on the launcher page.
class LauncherUtilityCard final : public QAbstractButton, public ShadowCaster {
    Q_OBJECT

  public:
    LauncherUtilityCard(LauncherUtilityItem item, bool compact, std::function<void()> action,
                        QWidget* parent = nullptr);

    void setItem(const LauncherUtilityItem& item);
    const LauncherUtilityItem& item() const { return item_; }
    bool isCompact() const { return compact_; }
    const LauncherUtilityCardMetrics& metrics() const { return metrics_; }
    QColor tint() const { return utilityTint(item_.kind); }
    QString symbol() const { return QString::fromLatin1(utilitySymbol(item_.kind)); }
    // The three lines and the pill as drawn at the current width.
    QString kindLine() const;
    QStringList shownLines() const;
    QRectF actionPillRect() const;
    bool hovering() const { return hover_.isOn(); }
    LauncherSurfaceLook currentLook() const;

    QSize sizeHint() const override;
    std::optional<ShadowSpec> shadow() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    struct Lines {
        QFont kind, value, subtitle;
    };
    Lines fonts() const;
    QRectF tileRect() const;
    double textLeft() const;
    double textWidth() const;

    LauncherUtilityItem item_;
    bool compact_;
    LauncherUtilityCardMetrics metrics_;
    AnimatedProgress hover_;
    SoftShadow tileShadow_;  // keeps the tile's blurred shadow between paints
};

}  // namespace nuvek
