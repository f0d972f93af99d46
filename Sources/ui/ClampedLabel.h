#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

namespace nuvek {

// Text wrapped to at most `maxLines` lines, the last one cut with an ellipsis (0: as many lines
// as the text needs), `extraLineSpacing` points apart; its height follows the lines it needs.
// Clicks go to the parent.
class ClampedLabel final : public QWidget {
    Q_OBJECT

  public:
    ClampedLabel(const QFont& font, const QColor& color, int maxLines, QWidget* parent = nullptr,
                 double extraLineSpacing = 0);

    QString text() const { return text_; }
    void setText(const QString& text);
    // The lines as drawn at the current width.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QStringList linesFor(double width) const;
    QStringList wrap(double width) const;
    double lineStep() const;
    void forgetMeasures();

    QString text_;
    QColor color_;
    int maxLines_;
    double extraLineSpacing_;
    // A layout asks for the wrapping at the same few widths again and again: kept, for the
    // current text and font, per width asked (the latest few).
    mutable std::vector<std::pair<double, QStringList>> wrapped_;
    mutable std::optional<double> textAdvance_;
};

}  // namespace nuvek
