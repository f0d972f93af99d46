#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace nuvek {

class SymbolView;

// What the launcher shows in place of results: a small busy indicator or a large faint symbol
// above one line of text, centred in whatever space it gets; the page adds a rescan button.
class LauncherNotice final : public QWidget {
    Q_OBJECT

  public:
    // While scanning: the busy indicator and `text` in bold `muted` at `textSize` points.
    static LauncherNotice* scanning(double textSize, QWidget* parent);
    // Nothing to list: `symbol` at `symbolSize` points in `muted` at `symbolOpacity`, and the
    // text in semibold `ink` at `textSize` points.
    static LauncherNotice* empty(int symbolSize, double symbolOpacity, double textSize,
                                 QWidget* parent);

    void setText(const QString& text);
    QString text() const;
    // Adds a widget under the text (the page's rescan button).
    void addBelow(QWidget* widget);

  private:
    LauncherNotice(int spacing, QWidget* parent);

    QLabel* label_ = nullptr;
    QVBoxLayout* column_;
};

}  // namespace nuvek
