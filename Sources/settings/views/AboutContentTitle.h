#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace nuvek {

// The heading of an About section: a plain accent badge, the title over its subtitle.
class AboutContentTitle final : public QWidget {
    Q_OBJECT

  public:
    AboutContentTitle(const QString& title, const QString& subtitle, const QString& systemImage,
                      QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }

  private:
    QLabel* title_;
};

}  // namespace nuvek
