/*
 * Stacks an editable name over a small tag and fills both from the strings its owner passes in.
 */
#include "ui/ShortcutFeatureCell.h"

#include <QVBoxLayout>

#include "ui/Theme.h"
#include "ui/controls/CapsuleLabel.h"
#include "ui/controls/InlineTextField.h"

namespace nuvek {

ShortcutFeatureCell::ShortcutFeatureCell(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(3);
    // This stretch and the one at the end share the spare height, which keeps the pair vertically
    // centred.
    column->addStretch(1);
    name_ = new InlineTextField(QStringLiteral("功能名称"), true, this);
    column->addWidget(name_);
    tag_ = new CapsuleLabel(QString(),
                            {10, QFont::Medium, Theme::muted(),
                             Theme::opacity(Theme::softSurface(), 0.64), Theme::clear(), 7, 17},
                            this);
    // Clicks on the tag pass through to the widget beneath.
    tag_->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(tag_, 0, Qt::AlignLeft);
    column->addStretch(1);
}

void ShortcutFeatureCell::setState(const QString& name, const QString& tag) {
    name_->setShownText(name);
    tag_->setText(tag);
}

}  // namespace nuvek
