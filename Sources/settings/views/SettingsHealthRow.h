#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace nuvek {

class MiddleElidedLabel;
class StatusPill;
class SymbolView;

// One check of the installation: a check mark in teal or a warning triangle in amber, the title
// over a detail of at most two lines (cut in the middle), and a pill with the state's text.
class SettingsHealthRow final : public QWidget {
    Q_OBJECT

  public:
    struct State {
        QString detail;
        bool ok = false;
        QString okText;
        QString warningText;
        bool operator==(const State&) const = default;
    };

    SettingsHealthRow(const QString& title, const State& state, QWidget* parent = nullptr);

    void setState(const State& state);

    SymbolView* symbol() const { return symbol_; }
    QLabel* titleLabel() const { return title_; }
    MiddleElidedLabel* detailLabel() const { return detail_; }
    StatusPill* pill() const { return pill_; }

  private:
    SymbolView* symbol_;
    QLabel* title_;
    MiddleElidedLabel* detail_;
    StatusPill* pill_;
};

}  // namespace nuvek
