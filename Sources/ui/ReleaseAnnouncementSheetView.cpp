/*
 * Lays out a release note as a fixed-width sheet: a header, the headline and summary, one or two
 * bulleted sections, and a row of buttons. Everything is built once in the constructor from the
 * sheet's own copy of the note, so later changes to the model's note do not reach it. The buttons
 * only call the model; the sheet never closes itself.
 */
#include "ui/ReleaseAnnouncementSheetView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/AppBackdrop.h"
#include "ui/ClampedLabel.h"
#include "ui/QtText.h"
#include "ui/ReleaseNoteBullet.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/IconBadge.h"

namespace nuvek {

namespace {

// A text wrapped over as many lines as it needs.
ClampedLabel* wrappedText(const std::string& text, const QFont& font, const QColor& color,
                          double extraLineSpacing, QWidget* parent) {
    auto* label = new ClampedLabel(font, color, 0, parent, extraLineSpacing);
    label->setText(qt(text));
    return label;
}

}  // namespace

// The note is moved into the member, so the body must read `note_`; the parameter is left
// moved-from. The model is kept by reference and must outlive the sheet.
ReleaseAnnouncementSheetView::ReleaseAnnouncementSheetView(AppModel& model, ReleaseNoteEntry note,
                                                           QWidget* parent)
    : QWidget(parent), model_(model), note_(std::move(note)) {
    setFixedWidth(sheetWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);

    auto* header = new QHBoxLayout();
    header->setSpacing(12);
    badge_ = new IconBadge(QStringLiteral("sparkles"), Theme::accent(), 42, 17, true, this);
    header->addWidget(badge_, 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(4);
    version_ = makeTextLabel(QStringLiteral("已更新到 ") + qt(note_.displayVersion()),
                             Theme::font(20, QFont::DemiBold), Theme::ink(), this);
    date_ = makeTextLabel(qt(note_.dateText), Theme::font(12, QFont::Medium), Theme::muted(), this);
    titles->addWidget(version_);
    titles->addWidget(date_);
    header->addLayout(titles);
    // Takes the spare width, so the badge and titles stay together at the left.
    header->addStretch(1);
    column->addLayout(header);

    headline_ = wrappedText(note_.title, Theme::font(14, QFont::DemiBold), Theme::ink(), 0, this);
    column->addWidget(headline_);
    // The summary gets 3 of extra line spacing, while the headline above gets none.
    summary_ = wrappedText(note_.summary, Theme::font(12, QFont::Medium), Theme::muted(), 3, this);
    column->addWidget(summary_);

    // Built even when the note has no highlights, in which case the section shows its caption
    // alone.
    highlights_ = makeSection(QStringLiteral("本次重点"), note_.highlights);
    column->addWidget(highlights_.column);
    // When skipped, `recalled_` keeps its default null pointers and empty bullet list, so callers
    // must check its column before using it.
    if (!note_.previousHighlights.empty()) {
        recalled_ = makeSection(QStringLiteral("此前重点"), note_.previousHighlights);
        column->addWidget(recalled_.column);
    }

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    changelog_ = new GlassButton(QStringLiteral("查看更新日志"), QStringLiteral("safari"),
                                 Theme::muted(), false, this);
    acknowledge_ = new GlassButton(QStringLiteral("知道了"), QStringLiteral("checkmark"),
                                   Theme::accent(), true, this);
    buttons->addWidget(changelog_, 0, Qt::AlignVCenter);
    // Pushes the two buttons to opposite ends of the row.
    buttons->addStretch(1);
    buttons->addWidget(acknowledge_, 0, Qt::AlignVCenter);
    column->addLayout(buttons);

    // Acknowledging closes the sheet through the model's flag, which the root view follows.
    connect(changelog_, &QAbstractButton::clicked, this,
            [this] { model_.openReleaseNotesChangelog(); });
    // Both connections use the sheet as context, so Qt drops them when it is destroyed and the
    // captured `this` is not used afterwards.
    connect(acknowledge_, &QAbstractButton::clicked, this,
            [this] { model_.markReleaseNoteSeen(); });
}

// Builds one captioned list as a child of the sheet. The caption and bullets are children of the
// column widget, so Qt's parent ownership frees them; the returned struct only points at them and
// can be copied freely. The caller still has to add the column to a layout.
ReleaseAnnouncementSheetView::Section ReleaseAnnouncementSheetView::makeSection(
    const QString& caption, const std::vector<std::string>& lines) {
    Section section;
    section.column = new QWidget(this);
    auto* layout = new QVBoxLayout(section.column);
    // The sheet's own layout already provides the outer margins; a second set would indent the
    // section against the headline and summary.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    section.caption =
        makeTextLabel(caption, Theme::font(12, QFont::DemiBold), Theme::ink(), section.column);
    layout->addWidget(section.caption);
    for (const std::string& line : lines) {
        auto* bullet = new ReleaseNoteBullet(qt(line), section.column);
        layout->addWidget(bullet);
        // Kept in the order of the lines, so bullet i shows line i.
        section.bullets.push_back(bullet);
    }
    return section;
}

QSize ReleaseAnnouncementSheetView::sizeHint() const {
    // Wrapped text has no single natural height, so the layout is asked for the height at the real
    // width. Of the 520, the side margins take 24 each, which leaves 472 for the texts.
    return {sheetWidth, layout()->totalHeightForWidth(sheetWidth)};
}

void ReleaseAnnouncementSheetView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    AppBackdrop::paint(painter, QRectF(rect()));
}

}  // namespace nuvek
