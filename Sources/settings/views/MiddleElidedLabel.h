#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace nuvek {

// Text of at most two lines (or another limit), cut in the middle when it needs more: the values
// of info lines and the details of health rows, which are often long paths.
class MiddleElidedLabel final : public QWidget {
    Q_OBJECT

  public:
    MiddleElidedLabel(const QString& text, const QFont& font, const QColor& color, int maxLines = 2,
                      QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    // The lines as drawn at the current width.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    QColor color_;
    int maxLines_;
};

}  // namespace nuvek
