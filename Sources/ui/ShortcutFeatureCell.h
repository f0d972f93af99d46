#pragma once

#include <QWidget>

namespace nuvek {

class CapsuleLabel;
class InlineTextField;

// The "功能" cell of a rule row: the editable name above the category tag.
class ShortcutFeatureCell final : public QWidget {
    Q_OBJECT

  public:
    explicit ShortcutFeatureCell(QWidget* parent = nullptr);

    InlineTextField* nameField() const { return name_; }
    CapsuleLabel* tag() const { return tag_; }
    // Updates what changed; a name being typed is left alone.
    void setState(const QString& name, const QString& tag);

  private:
    InlineTextField* name_;
    CapsuleLabel* tag_;
};

}  // namespace nuvek
