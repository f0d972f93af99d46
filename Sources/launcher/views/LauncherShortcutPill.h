#pragma once

#include <QString>
#include <QWidget>

#include "launcher/views/LauncherLooks.h"

namespace nuvek {

// A hot key's text (or the prompt to press one) in a tinted capsule, as wide as the text needs.
// Given less room, the text first shrinks down to 0.72 of its size and is then cut with an
// ellipsis; it never wraps.
class LauncherShortcutPill final : public QWidget {
    Q_OBJECT

  public:
    LauncherShortcutPill(const QString& text, bool compact, bool active, QWidget* parent = nullptr);

    void setText(const QString& text);
    void setActive(bool active);
    QString text() const { return text_; }
    bool isCompact() const { return compact_; }
    bool isActive() const { return active_; }
    const LauncherPillLook& look() const { return look_; }

    // The text as it fits `textWidth` points: the font size used and the text shown.
    struct Fit {
        double fontSize;
        QString shown;
        bool operator==(const Fit&) const = default;
    };
    static Fit fit(const QString& text, double fontSize, double textWidth);
    // As drawn at the current width.
    Fit currentFit() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    bool compact_;
    bool active_;
    LauncherPillLook look_;
};

}  // namespace nuvek
