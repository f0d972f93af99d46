#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QKeyEvent;
class QLabel;

namespace nuvek {

class HotkeyCell;

// A global shortcut to record: the title over its detail, and a 142-point hot-key cell. The row
// keeps no recording state: its owner says what it shows and whether it records, and the cell
// hands the owner each key-down (while recording) and each click.
class SettingsHotkeyRecorderRow final : public QWidget {
    Q_OBJECT

  public:
    SettingsHotkeyRecorderRow(const QString& title, const QString& detail,
                              std::function<void(const QKeyEvent&)> onKeyDown,
                              std::function<void()> action, QWidget* parent = nullptr);

    // An update from the owner; an active row's cell takes the keyboard focus.
    void setState(const QString& shortcut, bool active);

    QLabel* titleLabel() const { return title_; }
    QLabel* detailLabel() const { return detail_; }
    HotkeyCell* cell() const { return cell_; }

  private:
    QLabel* title_;
    QLabel* detail_;
    HotkeyCell* cell_;
};

}  // namespace nuvek
