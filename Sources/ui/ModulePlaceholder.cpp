/*
 * Builds a card that holds a module's badge and title and nothing else. Both are looked up from
 * the module key, while the card's background, outline and shadow come from the base panel.
 */
#include "ui/ModulePlaceholder.h"

#include <QVBoxLayout>

#include "ui/ModuleVocabulary.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/controls/IconBadge.h"

namespace nuvek {

ModulePlaceholder::ModulePlaceholder(const std::string& module, QWidget* parent)
    : PremiumPanel(17, 16, 9, parent), module_(module) {
    setObjectName(QStringLiteral("modulePlaceholder"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    // This stretch and the equal one after the title share the spare height, which keeps the pair
    // vertically centred.
    column->addStretch(1);
    const std::string_view icon = moduleIcon(module);
    // A string view need not end in a null character, so its length is passed with its pointer.
    column->addWidget(new IconBadge(QString::fromUtf8(icon.data(), qsizetype(icon.size())),
                                    Theme::accent(), 44, 18, true, this),
                      0, Qt::AlignHCenter);
    column->addWidget(makeTextLabel(QString::fromStdString(moduleTitle(module)),
                                    Theme::font(15, QFont::DemiBold), Theme::muted(), this),
                      0, Qt::AlignHCenter);
    column->addStretch(1);
}

}  // namespace nuvek
