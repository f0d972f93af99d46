#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include "ui/AnimatedProgress.h"

namespace nuvek {

// A plain icon-only button: the symbol is its only visible content, its title is the tooltip and
// the accessible name, and the pointer over it sets `hovering`, whose look animates with an
// ease-out curve of 0.12 s. Subclasses draw it.
class HoverIconButton : public QAbstractButton {
    Q_OBJECT

  public:
    HoverIconButton(const QString& systemImage, const QString& title, const QColor& tint,
                    QWidget* parent);

    bool hovering() const { return hover_.isOn(); }
    QString systemImage() const { return systemImage_; }
    QString title() const { return toolTip(); }
    QColor tint() const { return tint_; }

    // Follow the model without rebuilding the button.
    void setSystemImage(const QString& systemImage);
    void setTitle(const QString& title);
    void setTint(const QColor& tint);

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Animated hover in [0, 1].
    double hoverProgress() const { return hover_.value(); }
    virtual void lookChanged() {}

  private:
    QString systemImage_;
    QColor tint_;
    AnimatedProgress hover_;
};

}  // namespace nuvek
