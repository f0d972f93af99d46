#pragma once

#include <QColor>
#include <QFont>
#include <QStaticText>
#include <QString>
#include <QWidget>

#include <optional>

namespace nuvek {

// One line of text, cut with an ellipsis when it does not fit; its colour can follow the model.
// Clicks go to the parent.
class LauncherLineLabel final : public QWidget {
    Q_OBJECT

  public:
    LauncherLineLabel(const QFont& font, const QColor& color, QWidget* parent = nullptr);

    QString text() const { return text_; }
    QColor color() const { return color_; }
    void setText(const QString& text);
    void setColor(const QColor& color);
    // The text as drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QString text_;
    QColor color_;
    // The cut text of the last paint and the width it was cut for: most frames repaint a line
    // that neither changed nor moved.
    mutable QString shown_;
    mutable int shownWidth_ = -1;
    mutable std::optional<QStaticText> laidOut_;  // the cut text, shaped
};

}  // namespace nuvek
