/*
 * Shows the model's status message in a strip of fixed height and chooses the icon from the words
 * of that message. The constructor binds the message to label and icon, updates the binding once,
 * then hands the refresh object a callback that updates it again.
 */
#include "ui/StatusFooterView.h"

#include <QHBoxLayout>

#include "ui/ClampedLabel.h"
#include "ui/ModelRefresh.h"
#include "ui/SymbolView.h"
#include "ui/Theme.h"

namespace nuvek {

StatusFooterView::StatusFooterView(AppModel& model, ModelRefresh& refresh, QWidget* parent)
    : PremiumPanel(13, 8, 4, parent), model_(model) {
    setFixedHeight(38);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    icon_ = new SymbolView(QStringLiteral("checkmark.circle.fill"), Theme::teal(), 15, this);
    text_ = new ClampedLabel(Theme::font(12, QFont::Medium), Theme::muted(), 2, this);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addWidget(text_, 1);

    bindings_.bind([this] { return model_.statusMessage.get(); },
                   [this](const std::string& message) {
                       text_->setText(QString::fromStdString(message));
                       const bool warning = isWarning(message);
                       icon_->setSymbol(warning ? QStringLiteral("exclamationmark.triangle.fill")
                                                : QStringLiteral("checkmark.circle.fill"),
                                        warning ? Theme::amber() : Theme::teal());
                   });
    // Runs before the callback is registered, so the strip need not wait for a refresh to be
    // filled.
    bindings_.update();
    refresh.watch(this, [this] { bindings_.update(); });
}

// A plain substring search: the words may stand anywhere in the message, and an empty message
// counts as no warning.
bool StatusFooterView::isWarning(std::string_view statusMessage) {
    return statusMessage.find("未授权") != std::string_view::npos ||
           statusMessage.find("失败") != std::string_view::npos;
}

}  // namespace nuvek
