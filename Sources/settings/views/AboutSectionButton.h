#pragma once

#include <QAbstractButton>
#include <QString>

namespace nuvek {

// One section of the About page's sidebar: a symbol tile, the title over its subtitle, 58 high.
// Selected, it is filled with the accent-to-indigo gradient and its texts turn white.
class AboutSectionButton final : public QAbstractButton {
    Q_OBJECT

  public:
    AboutSectionButton(const QString& title, const QString& subtitle, const QString& systemImage,
                       QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QString subtitle() const { return subtitle_; }

    QSize sizeHint() const override { return {198, 58}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString subtitle_;
    QString systemImage_;
    bool selected_ = false;
};

}  // namespace nuvek
