#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace nuvek {

class SwitchToggle;

// A switch with its label: a title (13 semibold ink) over a detail (11 medium muted), spaced 3,
// then flexible space and the switch at the trailing edge.
class LabeledSwitch final : public QWidget {
    Q_OBJECT

  public:
    LabeledSwitch(const QString& title, const QString& detail, QWidget* parent = nullptr);

    SwitchToggle* toggle() const { return toggle_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* detailLabel() const { return detail_; }

  private:
    QLabel* title_;
    QLabel* detail_;
    SwitchToggle* toggle_;
};

}  // namespace nuvek
