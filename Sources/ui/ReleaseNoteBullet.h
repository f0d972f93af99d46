#pragma once

#include <QString>
#include <QWidget>

namespace nuvek {

class ClampedLabel;
class SymbolView;

// One line of a release note: a teal check and the text, wrapped over as many lines as it needs.
class ReleaseNoteBullet final : public QWidget {
    Q_OBJECT

  public:
    explicit ReleaseNoteBullet(const QString& text, QWidget* parent = nullptr);

    QString text() const;
    SymbolView* symbol() const { return symbol_; }
    ClampedLabel* label() const { return label_; }

  private:
    SymbolView* symbol_;
    ClampedLabel* label_;
};

}  // namespace nuvek
