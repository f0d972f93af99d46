#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace nuvek {

// One line of text in a capsule of fixed height whose width follows the text: the base of the
// status pill and the warning chip.
class CapsuleLabel : public QWidget {
    Q_OBJECT

  public:
    struct Look {
        double fontSize;
        QFont::Weight weight;
        QColor text;
        QColor fill;
        QColor outline;  // transparent for none
        double inset;
        double height;
    };

    CapsuleLabel(const QString& text, const Look& look, QWidget* parent);

    QString text() const { return text_; }
    void setText(const QString& text);
    const Look& look() const { return look_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void setLook(const Look& look);
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    Look look_;
};

// A short state in a tinted capsule, 22 points high.
class StatusPill final : public CapsuleLabel {
    Q_OBJECT

  public:
    StatusPill(const QString& text, const QColor& color, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QColor color() const { return look().text; }
};

// An amber warning in a capsule, 20 points high.
class HeaderWarningChip final : public CapsuleLabel {
    Q_OBJECT

  public:
    explicit HeaderWarningChip(const QString& text, QWidget* parent = nullptr);
};

}  // namespace nuvek
