/*
 * Builds the page once, a sidebar beside a scroll area, and afterwards swaps only the section
 * inside that area. A click on a section button merely writes the section's name into the model;
 * the page follows when the watch on ModelRefresh calls refresh, which marks the buttons, updates
 * the version text and calls showSection if the other section is wanted. The constructor ends with
 * a first refresh, so everything refresh uses must exist by then.
 */
#include "settings/views/AboutPanelView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "AppModel.h"
#include "settings/views/AboutContentTitle.h"
#include "settings/views/AboutSectionButton.h"
#include "settings/views/FeedbackRequestPanelView.h"
#include "settings/views/SettingsCardsView.h"
#include "ui/ContinuousShape.h"
#include "ui/ModelRefresh.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/controls/IconBadge.h"

namespace nuvek {

namespace {

constexpr double panelRadius = 18;

// `key` serves both as the text handed to the button and as the value stored in the model; refresh
// compares the two, so they must stay the same.
struct SectionSpec {
    const char* key;
    const char* subtitle;
    const char* symbol;
};
constexpr SectionSpec sections[] = {
    {AboutPanelView::settingsSection, "快捷键、权限、更新", "gearshape"},
    {AboutPanelView::requestSection, "问题、想法、截图", "bubble.left.and.text.bubble.right"},
};

// A part of the panel painted with one brush, its outer corners following the panel's.
class PanelPart : public QWidget {
  public:
    enum class Side { leading, trailing };
    PanelPart(Side side, QWidget* parent) : QWidget(parent), side_(side) {}

  protected:
    // Asked for at each paint, so a brush may depend on the widget's current size, as the
    // sidebar's gradient does.
    virtual QBrush brush() const = 0;
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A rounded rectangle reaching past the inner edge: only the outer corners are round.
        QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Reaches 36 past the inner edge, twice the radius, so that the rounded inner corners fall
        // outside the clip and that edge stays straight.
        if (side_ == Side::leading) shape.setRight(shape.right() + panelRadius * 2);
        if (side_ == Side::trailing) shape.setLeft(shape.left() - panelRadius * 2);
        painter.setClipRect(rect());
        // The shape is inset by half a pixel, and the radius shrinks by the same half to keep the
        // curve parallel to the panel's.
        painter.fillPath(continuousRoundedRect(shape, panelRadius - 0.5), brush());
    }

  private:
    Side side_;
};

class Sidebar final : public PanelPart {
  public:
    explicit Sidebar(QWidget* parent) : PanelPart(Side::leading, parent) {}

  protected:
    QBrush brush() const override {
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, Theme::opacity(Theme::sidebarBackground(), 0.98));
        gradient.setColorAt(1, Theme::opacity(Theme::sidebarTint(), 0.82));
        return gradient;
    }
};

class ContentBackground final : public PanelPart {
  public:
    explicit ContentBackground(QWidget* parent) : PanelPart(Side::trailing, parent) {}

  protected:
    QBrush brush() const override { return Theme::white(0.36); }
};

class Divider final : public QWidget {
  public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedWidth(1); }

  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Theme::hairline()); }
};

class BrandCard final : public QWidget {
  public:
    explicit BrandCard(QWidget* parent) : QWidget(parent) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(continuousRoundedRect(QRectF(rect()), 12), Theme::white(0.55));
    }
};

bool isSectionKey(const std::string& value) {
    for (const SectionSpec& section : sections) {
        if (value == section.key) return true;
    }
    return false;
}

}  // namespace

AboutPanelView::AboutPanelView(AppModel& model, ModelRefresh& refresh,
                               std::function<FeedbackServices()> feedback, QWidget* parent)
    : PremiumPanel(panelRadius, 12, 7, parent),
      model_(model),
      refresh_(refresh),
      feedback_(std::move(feedback)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(makeSidebar());
    row->addWidget(new Divider(this));

    auto* content = new ContentBackground(this);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(content);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, which suits the horizontal scroll bar being
    // switched off.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setAutoFillBackground(false);
    contentLayout->addWidget(scroll_);
    row->addWidget(content, 1);
    content_ = new QWidget;
    content_->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);
    sections_ = column;
    // The stretch stays last: sections are inserted at index 0, before it, and so sit at the top
    // of the area.
    column->addStretch(1);
    // The scroll area takes ownership of content_, which was made without a parent.
    scroll_->setWidget(content_);

    // `this->` is needed because the constructor's parameter `refresh` hides the method. This
    // first call chooses the section and fills in the version, which the sidebar left empty.
    this->refresh();
    refresh.watch(this, [this] { this->refresh(); });
}

QWidget* AboutPanelView::makeSidebar() {
    auto* sidebar = new Sidebar(this);
    sidebar->setFixedWidth(238);
    auto* column = new QVBoxLayout(sidebar);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new IconBadge("info.circle", Theme::accent(), 42, 18, true, sidebar), 0,
                      Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(
        makeTextLabel("关于", Theme::font(21, QFont::DemiBold), Theme::ink(), sidebar));
    titles->addWidget(makeTextLabel("设置和需求都在这里。", Theme::font(12, QFont::Medium),
                                    Theme::muted(), sidebar));
    header->addLayout(titles);
    header->addStretch(1);
    column->addLayout(header);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    for (const SectionSpec& section : sections) {
        auto* button =
            new AboutSectionButton(section.key, section.subtitle, section.symbol, sidebar);
        // Captured by value, so each button keeps its own key after the loop has moved on.
        const std::string key = section.key;
        connect(button, &QAbstractButton::clicked, this,
                [this, key] { model_.selectedAboutSection = key; });
        buttons->addWidget(button);
        buttons_.push_back(button);
    }
    column->addLayout(buttons);
    column->addStretch(1);

    auto* brand = new BrandCard(sidebar);
    auto* brandColumn = new QVBoxLayout(brand);
    brandColumn->setContentsMargins(12, 12, 12, 12);
    brandColumn->setSpacing(8);
    brandColumn->addWidget(
        makeTextLabel("云杉 工坊", Theme::font(12, QFont::DemiBold), Theme::ink(), brand));
    version_ = makeTextLabel({}, Theme::font(11, QFont::Medium), Theme::muted(), brand);
    brandColumn->addWidget(version_);
    column->addWidget(brand);
    return sidebar;
}

QString AboutPanelView::shownTitle() const {
    return sectionTitle_;
}

void AboutPanelView::showEvent(QShowEvent* event) {
    PremiumPanel::showEvent(event);
    // A name that matches no section, such as an empty one, would leave all the buttons unmarked
    // while refresh shows the settings; the model is put right each time the page is shown.
    if (!isSectionKey(model_.selectedAboutSection)) {
        model_.selectedAboutSection = std::string(settingsSection);
    }
    // Both states can change outside the application while the page is hidden, so they are asked
    // for again.
    model_.refreshAccessibilityStatus();
    model_.refreshLaunchAtLoginStatus();
}

// Can run often at little cost: the version label is set only when its text differs, and the
// section is rebuilt only when the choice between form and settings changes.
void AboutPanelView::refresh() {
    const std::string& selected = model_.selectedAboutSection;
    for (AboutSectionButton* button : buttons_) {
        button->setSelected(button->text().toStdString() == selected);
    }
    const QString version = QString::fromStdString(model_.appVersionText());
    if (version_->text() != version) version_->setText(version);
    const bool request = selected == requestSection;
    // An empty title means nothing has been shown yet. Without that test a first refresh on the
    // settings would show nothing, since showsRequest_ already starts as false.
    if (sectionTitle_.isEmpty() || request != showsRequest_) showSection(request);
}

// A section: its title over its content, 14 apart.
QWidget* AboutPanelView::makeSection(QWidget* title, QWidget* content) {
    auto* section = new QWidget(content_);
    auto* stack = new QVBoxLayout(section);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);
    // Title and content arrive without a parent; the section takes them over, so deleting the
    // section deletes both.
    title->setParent(section);
    content->setParent(section);
    stack->addWidget(title);
    stack->addWidget(content);
    return section;
}

void AboutPanelView::showSection(bool request) {
    showsRequest_ = request;
    sectionTitle_ = request ? requestSection : settingsSection;
    // The form is made anew each time it is shown, so that it starts empty; the settings cards
    // hold nothing of their own and are kept, hidden, while the form is shown.
    if (requestView_) {
        requestView_->hide();
        // Deletion waits for the event loop, so a form whose own signal led here is not destroyed
        // while its code is still running. Hiding it first takes it off the page at once.
        requestView_->deleteLater();
        requestView_ = nullptr;
        // The form is a child of the section being deleted, so its pointer must be cleared along
        // with requestView_.
        form_ = nullptr;
    }
    if (request) {
        if (settingsView_) settingsView_->hide();
        // feedback_ is called for each form, so none reuses the services object handed to an
        // earlier one.
        form_ = new FeedbackRequestPanelView(feedback_(), false);
        requestView_ =
            makeSection(new AboutContentTitle(requestSection, "写下问题或想法，截图可以直接粘贴。",
                                              "bubble.left.and.text.bubble.right"),
                        form_);
        sections_->insertWidget(0, requestView_);
        return;
    }
    // The cards are made on first need: a page that opens on the form builds them only when the
    // settings are chosen.
    if (!settingsView_) {
        settings_ = new SettingsCardsView(model_, refresh_, SettingsCardsView::Variant::embedded,
                                          SettingsCardsView::defaultSoftwareDescription);
        settingsView_ = makeSection(
            new AboutContentTitle(settingsSection, "快捷键、权限、更新和常驻。", "gearshape"),
            settings_);
        sections_->insertWidget(0, settingsView_);
    }
    // Needed when the kept cards come back, because showing the form had hidden them.
    settingsView_->show();
}

}  // namespace nuvek
