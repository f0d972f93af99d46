/*
 * Runs the launcher page: it mirrors the model into a header, three panels and a card grid, and
 * sends Return and button clicks back to the model. Changes reported by ModelRefresh end in
 * refresh, which reads the results, picks the panels to show, updates the cards and then calls
 * placeResults. The cards sit in no layout, so placeResults must also run when the viewport is
 * resized, which eventFilter sees to. Coming on screen empties the query and asks the model to
 * have its applications ready.
 */
#include "launcher/views/AppLauncherPanelView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "AppModel.h"
#include "launcher/views/AppLauncherCard.h"
#include "launcher/views/LauncherHeaderMetric.h"
#include "launcher/views/LauncherLooks.h"
#include "launcher/views/LauncherNotice.h"
#include "launcher/views/LauncherResults.h"
#include "launcher/views/LauncherSearchBox.h"
#include "launcher/views/LauncherUtilityCard.h"
#include "ui/ModelRefresh.h"
#include "ui/PremiumPanel.h"
#include "ui/SymbolView.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/TileBackground.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/ToolbarIconButton.h"

namespace nuvek {

namespace {

constexpr int listInset = 16;
constexpr int panelListSpacing = 14;
constexpr double cardMinimumWidth = 260;
constexpr double cardMaximumWidth = 360;

// A rounded glass surface that never scales, with an optional shadow.
class GlassSurface final : public QWidget, public ShadowCaster {
  public:
    GlassSurface(double radius, const LauncherSurfaceLook& look, bool casts, QWidget* parent)
        : QWidget(parent), ShadowCaster(this), radius_(radius), look_(look), casts_(casts) {}

    // A surface built with casts false, such as the header, reports no shadow whatever its look
    // says.
    std::optional<ShadowSpec> shadow() const override {
        if (!casts_) return std::nullopt;
        return ShadowSpec{QRectF(rect()),     radius_,           false, look_.shadow,
                          look_.shadowRadius, {0, look_.shadowY}};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintSurface(painter, QRectF(rect()), radius_, look_);
    }

  private:
    double radius_;
    LauncherSurfaceLook look_;
    bool casts_;
};

// The notice arrives without a parent and leaves owned by the panel, so it is deleted along with
// it.
PremiumPanel* noticePanel(LauncherNotice* notice, QWidget* parent) {
    auto* panel = new PremiumPanel(18, 10, 5, parent);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(notice);
    notice->setParent(panel);
    return panel;
}

}  // namespace

// Members are initialised in the order the class declares them, and these initialisers rely on it:
// empty_ must exist before emptyPanel_ wraps it, and resultsPanel_ and list_ before results_ takes
// them both.
AppLauncherPanelView::AppLauncherPanelView(AppModel& model, ModelRefresh& refresh, QWidget* parent)
    : QWidget(parent),
      model_(model),
      search_(new LauncherSearchBox(LauncherSearchBox::pageLook(),
                                    QStringLiteral("输入 App 名称、算式或网址"))),
      appCount_(new LauncherHeaderMetric(QStringLiteral("0"), QStringLiteral("应用"),
                                         QStringLiteral("app"))),
      shortcutCount_(new LauncherHeaderMetric(QStringLiteral("0"), QStringLiteral("快捷键"),
                                              QStringLiteral("keyboard"))),
      rescan_(new ToolbarIconButton(QStringLiteral("arrow.clockwise"),
                                    QStringLiteral("重新扫描 App"), Theme::muted())),
      scanningPanel_(noticePanel(LauncherNotice::scanning(12, nullptr), this)),
      empty_(LauncherNotice::empty(36, 0.62, 16, nullptr)),
      emptyPanel_(noticePanel(empty_, this)),
      emptyRescan_(new GlassButton(QStringLiteral("重新扫描"), QStringLiteral("arrow.clockwise"),
                                   Theme::accent(), true)),
      resultsPanel_(new GlassSurface(24,
                                     {Theme::white(0.68), Theme::rgb(0.965, 0.98, 0.985, 0.76),
                                      Theme::white(0.82), Theme::black(0.035), 14, 7, 1},
                                     true, this)),
      list_(new QWidget()),
      results_(makeResultsScrollArea(list_, resultsPanel_)) {
    // Header card: title row over the search row.
    auto* header = new GlassSurface(18,
                                    {Theme::white(0.7), Theme::rgb(0.945, 0.972, 0.984, 0.52),
                                     Theme::white(0.72), Theme::clear(), 0, 0, 1},
                                    false, this);
    auto* tile =
        new TileBackground(8, {Theme::opacity(Theme::accent(), 0.08)}, Theme::clear(), header);
    tile->setFixedSize(28, 28);
    auto* tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(new SymbolView(QStringLiteral("magnifyingglass"), Theme::accent(), 16), 0,
                          Qt::AlignCenter);
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(10);
    titleRow->addWidget(tile);
    titleRow->addWidget(makeTextLabel(QStringLiteral("搜索 App、计算和网页"),
                                      Theme::font(16, QFont::DemiBold), Theme::ink(), header));
    titleRow->addStretch(1);
    titleRow->addSpacing(2);  // at least 12 with the stack's spacing
    titleRow->addWidget(appCount_);
    titleRow->addWidget(shortcutCount_);
    titleRow->addWidget(rescan_);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(14, 14, 14, 14);
    headerColumn->setSpacing(12);
    headerColumn->addLayout(titleRow);
    headerColumn->addWidget(search_);

    // The empty notice's own rescan button.
    empty_->addBelow(emptyRescan_);

    // Results: the card and the grid in a scroll area on a glass panel.
    auto* resultsLayout = new QVBoxLayout(resultsPanel_);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    resultsLayout->addWidget(results_);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(16);
    root->addWidget(header);
    root->addWidget(scanningPanel_, 1);
    root->addWidget(emptyPanel_, 1);
    root->addWidget(resultsPanel_, 1);

    search_->writeQueryTo(model_);
    connect(search_, &LauncherSearchBox::submitted, this, &AppLauncherPanelView::submit);
    connect(rescan_, &QAbstractButton::clicked, this, [this] { model_.refreshLauncherApps(); });
    connect(emptyRescan_, &QAbstractButton::clicked, this,
            [this] { model_.refreshLauncherApps(); });
    // The cards are measured against the viewport, not the page, so it is the viewport's resizing
    // that has to be seen.
    results_->viewport()->installEventFilter(this);

    // The watch covers later changes; the direct call fills the page now, so it does not start
    // with placeholder counters and every panel showing. The method needs "this->" because the
    // parameter of the same name hides it.
    refresh.watch(this, [this] { this->refresh(); });
    this->refresh();
}

// A calculation or web item takes Return first. Only when the model ran none does the first listed
// application open, and with an empty list nothing happens. The list is read anew with the grid's
// limit, so it does not depend on the cards being up to date.
void AppLauncherPanelView::submit() {
    if (model_.runLauncherUtilityIfAvailable()) return;
    const std::vector<LauncherApp> apps = LauncherResults::listed(model_, maximumCards);
    if (!apps.empty()) model_.openLauncherApp(apps.front());
}

void AppLauncherPanelView::refresh() {
    const std::string& query = model_.launcherQuery.get();
    search_->showText(QString::fromStdString(query));
    appCount_->setValue(QString::number(model_.launcherApps->size()));
    shortcutCount_->setValue(QString::number(model_.launcherShortcutCount()));

    const LauncherResults results = LauncherResults::read(model_, maximumCards);
    scanningPanel_->setVisible(results.scanning);
    emptyPanel_->setVisible(results.isEmpty());
    resultsPanel_->setVisible(results.showsResults());
    if (results.isEmpty()) {
        // The raw query: blanks alone count as a search.
        empty_->setText(query.empty() ? QStringLiteral("没有扫描到 App")
                                      : QStringLiteral("没有匹配的 App"));
    }
    // The cards are left as they were behind the hidden panel, neither updated nor placed.
    if (!results.showsResults()) return;

    showUtilityCard(
        utility_, results.utility, false, [this] { (void)model_.runLauncherUtilityIfAvailable(); },
        list_);
    showApps(cards_, model_, results.apps, [this](const LauncherApp&) {
        // The parent is list_ because placeResults positions the cards in its coordinates. A child
        // added to a parent already on screen stays hidden until it is shown, hence the show()
        // below.
        auto* card = new AppLauncherCard(
            model_, [this](const LauncherApp& app) { model_.openLauncherApp(app); }, list_);
        card->show();
        return card;
    });
    // Comes last, since the heights and visibility settled above decide where everything goes.
    placeResults();
}

// Offers the grid the viewport width less the inset on both sides: a viewport of 800 leaves 768
// for cards and gaps.
LauncherGridColumns AppLauncherPanelView::columns() const {
    const double inner = results_->viewport()->width() - 2.0 * listInset;
    return LauncherGridColumns::fitting(inner, cardMinimumWidth, cardMaximumWidth,
                                        panelListSpacing);
}

// Stacks the utility card and the grid rows from the top, with y as the start of the next item,
// then sizes list_ to the content so that the scroll area knows its extent. With nothing to place,
// list_ is just the two insets high, 32.
void AppLauncherPanelView::placeResults() {
    const int width = results_->viewport()->width();
    const int inner = std::max(0, width - 2 * listInset);
    int y = listInset;
    // isHidden tells whether the card itself was hidden. isVisible would also be false while the
    // page is off screen, and the card would then lose its space.
    if (utility_ && !utility_->isHidden()) {
        utility_->setGeometry(listInset, y, inner, utility_->height());
        y += utility_->height() + panelListSpacing;
    }
    const LauncherGridColumns grid = columns();
    const double left = listInset + grid.leading(inner);
    const auto& cards = cards_.views();
    // Each pass places one row: 7 cards in 3 columns start rows at 0, 3 and 6, the last holding
    // one card. The loop ends only if grid.count is at least 1.
    for (std::size_t start = 0; start < cards.size(); start += std::size_t(grid.count)) {
        const std::size_t end = std::min(cards.size(), start + std::size_t(grid.count));
        int rowHeight = 0;
        for (std::size_t i = start; i < end; ++i) {
            // Each position is computed from the row's left edge and cut to a whole number only at
            // the end, so rounding does not add up. From 16, with width 260.5 and spacing 14, the
            // cards start at 16, 290 and 565.
            const double x = left + double(i - start) * (grid.width + grid.spacing);
            cards[i]->setGeometry(int(x), y, int(grid.width), cards[i]->height());
            rowHeight = std::max(rowHeight, cards[i]->height());
        }
        // The tallest card sets the row: a plain card of 78 beside one of 88 moves the next row
        // down by 88 + 14 = 102.
        y += rowHeight + panelListSpacing;
    }
    // Whatever was placed last added a gap below itself; it is taken back so that only the inset
    // follows.
    if (!cards.empty() || (utility_ && !utility_->isHidden())) y -= panelListSpacing;
    list_->resize(width, y + listInset);
}

// Each showing starts afresh, not just the first: the query is emptied in the model and in the
// field, and the focus follows after a delay.
void AppLauncherPanelView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The previous search is not kept.
    model_.launcherQuery = std::string();
    search_->showText(QString());
    model_.ensureLauncherAppsReady();
    // The delayed call may run after the page is gone. It therefore captures no "this", only a
    // QPointer that turns null when the field is deleted.
    model_.mainQueue().after(focusDelay, [field = QPointer<QLineEdit>(search_->field())] {
        if (field) field->setFocus(Qt::OtherFocusReason);
    });
}

// The event is passed on after placing, so the viewport still handles its own resize.
bool AppLauncherPanelView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == results_->viewport() && event->type() == QEvent::Resize) placeResults();
    return QWidget::eventFilter(watched, event);
}

}  // namespace nuvek
