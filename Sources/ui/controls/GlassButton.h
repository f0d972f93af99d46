#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include "ui/AnimatedProgress.h"
#include "ui/ShadowCaster.h"

namespace nuvek {

// A standard button in the glass style: a label (title, optionally with a symbol) on a tinted
// gradient, prominent (filled with the tint) or not. Pressing shrinks it slightly and settles
// its shadow, animated with an ease-out curve of 0.12 s; disabled it turns grey at opacity 0.52.
class GlassButton final : public QAbstractButton, public ShadowCaster {
    Q_OBJECT

  public:
    GlassButton(const QString& title, const QString& systemImage, const QColor& tint,
                bool prominent = false, QWidget* parent = nullptr);

    QColor tint() const { return tint_; }
    bool isProminent() const { return prominent_; }
    QColor labelColor() const;
    // The opacity of the whole control.
    double controlOpacity() const { return isEnabled() ? 1.0 : 0.52; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    std::optional<ShadowSpec> shadow() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QString systemImage_;
    QColor tint_;
    bool prominent_;
    AnimatedProgress pressed_;
};

}  // namespace nuvek
