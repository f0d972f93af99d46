#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace nuvek {

class KemoConfigImportButton;

// The card that offers the recommended configuration: a title with "会先备份", one line of
// explanation and the import button, which calls `action` (the section asks for confirmation).
class KemoConfigImportCard final : public QWidget {
    Q_OBJECT

  public:
    KemoConfigImportCard(bool isImporting, std::function<void()> action, QWidget* parent = nullptr);

    void setImporting(bool importing);
    KemoConfigImportButton* button() const { return button_; }
    QLabel* titleLabel() const { return title_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QLabel* title_;
    KemoConfigImportButton* button_;
};

}  // namespace nuvek
