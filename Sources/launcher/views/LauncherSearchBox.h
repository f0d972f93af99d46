#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

#include "ui/ShadowCaster.h"

class QLineEdit;
class QToolButton;

namespace nuvek {

class AppModel;
class SymbolView;

// The launcher's large search field: a magnifying glass (accent while the field has focus), the
// one-line field and, while it holds text, a clear button; a rounded box whose outline turns
// accent with the focus. The page and the floating launcher differ only in the measures and
// colours of `Look`.
class LauncherSearchBox final : public QWidget, public ShadowCaster {
    Q_OBJECT

  public:
    struct Look {
        double fieldFontSize;
        double clearSymbolSize;
        int spacing;
        int inset;
        int height;
        double radius;
        QColor fillFrom;
        QColor fillTo;
        QColor strokeFocused;
        QColor strokeResting;
        QColor shadow;
        double shadowRadius;
        double shadowY;
    };
    static Look pageLook();
    static Look overlayLook();

    LauncherSearchBox(const Look& look, const QString& placeholder, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    QToolButton* clearButton() const { return clear_; }
    SymbolView* glass() const { return glass_; }
    // Typing and the clear button write the model's launcher query.
    void writeQueryTo(AppModel& model);
    // Shows `text` unless the field already holds it (no cursor jump while typing).
    void showText(const QString& text);
    bool fieldHasFocus() const { return focused_; }
    QColor strokeColor() const;

    std::optional<ShadowSpec> shadow() const override;

  Q_SIGNALS:
    // The user changed the text (not `showText`).
    void edited(const QString& text);
    void submitted();
    void cleared();

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setFocused(bool focused);

    Look look_;
    SymbolView* glass_;
    QLineEdit* field_;
    QToolButton* clear_;
    bool focused_ = false;
};

}  // namespace nuvek
