/*
 * Assembles the floating launcher from a search header, a results area and a footer, and keeps it
 * in step with the model. A refresh reads the query and results, chooses between the scanning
 * notice, the empty notice and the list, then updates the card and rows and places them by hand.
 * Return and Escape lead to the host's callbacks, which may be empty and are tested before each
 * call. Showing the view asks the model for its applications and focuses the field after a short
 * delay.
 */
#include "launcher/views/LauncherOverlayView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "AppModel.h"
#include "launcher/views/LauncherFooterHint.h"
#include "launcher/views/LauncherNotice.h"
#include "launcher/views/LauncherResultRow.h"
#include "launcher/views/LauncherResults.h"
#include "launcher/views/LauncherSearchBox.h"
#include "launcher/views/LauncherUtilityCard.h"
#include "ui/ContinuousShape.h"
#include "ui/ModelRefresh.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

constexpr int listInsetX = 14;
constexpr int listInsetY = 12;
constexpr int overlayListSpacing = 7;

// A band of the window: a flat fill with a 1-point rule along its top edge.
class RuledBand final : public QWidget {
  public:
    RuledBand(const QColor& fill, const QColor& rule, QWidget* parent)
        : QWidget(parent), fill_(fill), rule_(rule) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), fill_);
        painter.fillRect(QRect(0, 0, width(), 1), rule_);
    }

  private:
    QColor fill_;
    QColor rule_;
};

}  // namespace

// Members are initialised in the order the header declares them. The area must come before the
// notices and scroll area built inside it, and the list before the scroll area that takes it.
LauncherOverlayView::LauncherOverlayView(AppModel& model, ModelRefresh& refresh,
                                         std::function<void()> onClose,
                                         std::function<void(const LauncherApp&)> onOpen,
                                         QWidget* parent)
    : QWidget(parent),
      ShadowCaster(this),
      model_(model),
      onClose_(std::move(onClose)),
      onOpen_(std::move(onOpen)),
      search_(new LauncherSearchBox(LauncherSearchBox::overlayLook(),
                                    QStringLiteral("搜索 App、计算或网址"), this)),
      area_(new RuledBand(Theme::white(0.72), Theme::opacity(Theme::line(), 0.7), this)),
      scanning_(LauncherNotice::scanning(13, area_)),
      empty_(LauncherNotice::empty(38, 0.54, 15, area_)),
      list_(new QWidget()),
      results_(makeResultsScrollArea(list_, area_)),
      footer_(new RuledBand(Theme::white(0.88), Theme::opacity(Theme::line(), 0.52), this)) {
    setFixedSize(viewWidth, viewHeight);

    auto* header = new QVBoxLayout();
    header->setContentsMargins(22, 16, 22, 16);
    header->addWidget(search_);

    auto* areaLayout = new QVBoxLayout(area_);
    // The 1-point top margin keeps the children from covering the rule that RuledBand paints along
    // its top edge.
    areaLayout->setContentsMargins(0, 1, 0, 0);
    areaLayout->setSpacing(0);
    // All three share the same space; refresh sets which of them is visible.
    areaLayout->addWidget(scanning_, 1);
    areaLayout->addWidget(empty_, 1);
    areaLayout->addWidget(results_, 1);

    footer_->setFixedHeight(46);
    auto* hints = new QHBoxLayout(footer_);
    hints->setContentsMargins(20, 0, 20, 0);
    hints->setSpacing(10);
    hints->addWidget(new LauncherFooterHint(QStringLiteral("打开 / 复制 / 搜索"),
                                            QStringLiteral("return"), footer_));
    hints->addWidget(
        new LauncherFooterHint(QStringLiteral("设置快捷键"), QStringLiteral("keyboard"), footer_));
    hints->addStretch(1);
    hints->addWidget(
        new LauncherFooterHint(QStringLiteral("收起"), QStringLiteral("escape"), footer_));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(header);
    column->addWidget(area_, 1);
    column->addWidget(footer_);

    search_->writeQueryTo(model_);
    connect(search_, &LauncherSearchBox::submitted, this, &LauncherOverlayView::openFirstResult);
    search_->field()->installEventFilter(this);
    results_->viewport()->installEventFilter(this);

    // The constructor parameter hides the method of the same name, hence the explicit this. The
    // direct call below fills the view before the constructor returns.
    refresh.watch(this, [this] { this->refresh(); });
    this->refresh();
}

// The kind of item is read before it runs, so the answer describes what was about to run whatever
// running it does to the model.
bool LauncherOverlayView::runUtility() {
    // A copied calculation keeps the launcher open for another; anything opened closes it.
    const bool calculation = model_.launcherCalculatorItem().has_value();
    if (!model_.runLauncherUtilityIfAvailable()) return false;
    if (!calculation && onClose_) onClose_();
    return true;
}

// A utility takes precedence over applications. The list is read again from the model with the
// same row limit instead of taken from the row widgets, so Return follows the model's current
// state. With nothing listed it does nothing.
void LauncherOverlayView::openFirstResult() {
    if (runUtility()) return;
    const std::vector<LauncherApp> apps = LauncherResults::listed(model_, maximumRows);
    if (!apps.empty() && onOpen_) onOpen_(apps.front());
}

void LauncherOverlayView::refresh() {
    const std::string& query = model_.launcherQuery.get();
    search_->showText(QString::fromStdString(query));
    const LauncherResults results = LauncherResults::read(model_, maximumRows);
    scanning_->setVisible(results.scanning);
    empty_->setVisible(results.isEmpty());
    results_->setVisible(results.showsResults());
    if (results.isEmpty()) {
        empty_->setText(query.empty() ? QStringLiteral("输入一个字母开始搜索")
                                      : QStringLiteral("没有匹配的 App"));
    }
    // While a notice is showing, the card and rows keep their last content inside the hidden
    // scroll area; the next refresh with results updates them.
    if (!results.showsResults()) return;

    showUtilityCard(
        utility_, results.utility, true, [this] { runUtility(); }, list_);
    showApps(rows_, model_, results.apps, [this](const LauncherApp&) {
        auto* row = new LauncherResultRow(
            model_,
            [this](const LauncherApp& app) {
                if (onOpen_) onOpen_(app);
            },
            list_);
        // A child added to a parent that is already on screen stays hidden until shown.
        row->show();
        return row;
    });
    placeResults();
}

// The list has no layout, so this sets each position and the total height. Two 60-point views land
// at y 12 and 79 (12 + 60 + 7), and the list becomes 151 high with the bottom inset. The inner
// width stops at 0 when the viewport is narrower than both side insets.
void LauncherOverlayView::placeResults() {
    const int width = results_->viewport()->width();
    const int inner = std::max(0, width - 2 * listInsetX);
    int y = listInsetY;
    bool first = true;
    const auto place = [&](QWidget* view) {
        if (!first) y += overlayListSpacing;
        first = false;
        view->setGeometry(listInsetX, y, inner, view->height());
        y += view->height();
    };
    // isHidden tells whether the card itself was hidden. isVisible would also be false while the
    // window is off screen, and the card would be left out of the layout.
    if (utility_ && !utility_->isHidden()) place(utility_);
    for (LauncherResultRow* row : rows_.views()) place(row);
    list_->resize(width, y + listInsetY);
}

std::vector<LauncherFooterHint*> LauncherOverlayView::footerHints() const {
    const auto hints = footer_->findChildren<LauncherFooterHint*>();
    return std::vector<LauncherFooterHint*>(hints.begin(), hints.end());
}

std::optional<ShadowSpec> LauncherOverlayView::shadow() const {
    return ShadowSpec{QRectF(rect()), 22, false, Theme::black(0.18), 30, {0, 18}};
}

void LauncherOverlayView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QPainterPath shape = continuousRoundedRect(box, 22);
    painter.fillPath(shape, Theme::rgb(0.965, 0.975, 0.98));
    painter.setPen(QPen(Theme::opacity(Theme::line(), 0.62), 1));
    // The outline is inset by half its width so that its outer half isn't cut off at the widget's
    // edge.
    painter.drawPath(continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 22));
}

void LauncherOverlayView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_.ensureLauncherAppsReady();
    // Not cancelled when the window hides first: focusing a hidden field does nothing visible.
    model_.mainQueue().after(focusDelay, [field = QPointer<QLineEdit>(search_->field())] {
        // The guarded pointer becomes null if the field is destroyed during the delay, so the
        // callback can safely outlive this view.
        if (field) field->setFocus(Qt::OtherFocusReason);
    });
}

void LauncherOverlayView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (onClose_) onClose_();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The filter sees the field's Escape before the field does. Returning true ends the event there,
// so it can't travel on to keyPressEvent and ask to close twice. A viewport resize is only
// observed: the rows are placed for the new width and the event goes on.
bool LauncherOverlayView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_->field() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        if (onClose_) onClose_();
        return true;
    }
    if (watched == results_->viewport() && event->type() == QEvent::Resize) placeResults();
    return QWidget::eventFilter(watched, event);
}

}  // namespace nuvek
