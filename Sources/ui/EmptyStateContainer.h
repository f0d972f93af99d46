#pragma once

#include <QVBoxLayout>
#include <QWidget>

namespace nuvek {

// The frame of a page's empty state: its content stacked in the centre, 12 points apart, the
// full width and at least 260 points high. The phrases page and the plug-in centre put their own
// content in it.
class EmptyStateContainer final : public QWidget {
  public:
    static constexpr int minimumHeight = 260;

    explicit EmptyStateContainer(QWidget* parent = nullptr) : QWidget(parent) {
        setMinimumHeight(minimumHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        column_ = new QVBoxLayout(this);
        column_->setSpacing(12);
        column_->addStretch(1);
        column_->addStretch(1);
    }

    // Adds the next item below the earlier ones, centred.
    void addItem(QWidget* item) {
        column_->insertWidget(column_->count() - 1, item, 0, Qt::AlignHCenter);
    }

  private:
    QVBoxLayout* column_;
};

}  // namespace nuvek
