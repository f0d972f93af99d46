#pragma once

#include <QAbstractButton>

namespace nuvek {

// The import button of the recommended configuration: "下载并导入", or "导入中" with an
// hourglass (and no reaction) while an import runs.
class KemoConfigImportButton final : public QAbstractButton {
    Q_OBJECT

  public:
    explicit KemoConfigImportButton(QWidget* parent = nullptr);

    void setImporting(bool importing);
    QString systemImage() const;
    QColor fillColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool importing_ = false;
};

}  // namespace nuvek
