#pragma once

#include <QWidget>

#include <optional>
#include <string>

#include "AppModel.h"
#include "TwoWayBinding.h"
#include "ui/AnimatedProgress.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace nuvek {

// One phrase, edited in place: the enabled box, the abbreviation field and the output editor.
// Every edit goes through the phrase's binding, selects the phrase and saves (the box at once,
// the texts debounced). A click anywhere on the row selects it.
class PhraseCardRow final : public QWidget {
    Q_OBJECT

  public:
    PhraseCardRow(AppModel& model, TwoWayBinding<PhraseItem> phrase, QWidget* parent = nullptr);

    const std::string& phraseID() const { return id_; }
    bool isSelected() const { return selected_.isOn(); }
    bool hovering() const { return hover_.isOn(); }
    QCheckBox* enabledBox() const { return enabled_; }
    QLineEdit* triggerField() const { return trigger_; }
    QPlainTextEdit* outputEditor() const { return output_; }

    // Shows the phrase as the model has it now; a field the user is typing in is left alone.
    void refresh();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void select();
    void editTrigger(const QString& typed);
    void editOutput();

    AppModel& model_;
    TwoWayBinding<PhraseItem> phrase_;
    std::string id_;
    AnimatedProgress selected_;
    AnimatedProgress hover_;
    QCheckBox* enabled_;
    QLineEdit* trigger_;
    QPlainTextEdit* output_;
    // Set while the row itself writes into the output editor, whose change signal must then not
    // count as the user's edit.
    bool showingOutput_ = false;
};

}  // namespace nuvek
