#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace nuvek {

class StatusPill;
class ToolbarIconButton;

// The bar above the script plug-ins: the title and the hint; in the embedded list also the
// short count and the add and open-folder buttons, which the full page keeps in its own header.
class PluginListHeader final : public QWidget {
    Q_OBJECT

  public:
    PluginListHeader(bool embedded, std::function<void()> add, std::function<void()> openFolder,
                     QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    QLabel* hintLabel() const { return hint_; }
    // Embedded only; none in the full page.
    StatusPill* countPill() const { return count_; }
    ToolbarIconButton* addButton() const { return add_; }
    ToolbarIconButton* folderButton() const { return folder_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QLabel* title_;
    QLabel* hint_;
    StatusPill* count_ = nullptr;
    ToolbarIconButton* add_ = nullptr;
    ToolbarIconButton* folder_ = nullptr;
};

}  // namespace nuvek
