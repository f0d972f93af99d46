#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;

namespace nuvek {

class AppModel;
class ModelRefresh;
class SettingsCardsView;
class SheetCloseButton;

// The settings sheet, 650 x 700: a header with the close button, the seven settings cards in a
// scroll area, and a footer with the model's status line. Each time it comes on screen it reads
// the Accessibility trust and the login item again.
class SettingsSheetView final : public QWidget {
    Q_OBJECT

  public:
    static constexpr QSize sheetSize{650, 700};

    SettingsSheetView(AppModel& model, ModelRefresh& refresh, std::function<void()> dismiss,
                      QWidget* parent = nullptr);

    SettingsCardsView* cards() const { return cards_; }
    SheetCloseButton* closeButton() const { return close_; }
    QLabel* footerLabel() const { return footer_; }
    QScrollArea* scrollArea() const { return scroll_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    AppModel& model_;
    SettingsCardsView* cards_;
    SheetCloseButton* close_;
    QLabel* footer_;
    QScrollArea* scroll_;
};

}  // namespace nuvek
