#pragma once

#include <QWidget>

#include <vector>

#include "AppModel.h"
#include "shell/ReleaseNoteEntry.h"

class QLabel;

namespace nuvek {

class ClampedLabel;
class GlassButton;
class IconBadge;
class ReleaseNoteBullet;

// The announcement of what changed in the running build: version, date, headline, summary, this
// release's highlights and (when there are any) the ones recalled from earlier releases, with a
// button to the change log and one that acknowledges the note. Exactly 520 points wide; its
// height follows the texts, which are never cut.
class ReleaseAnnouncementSheetView final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int sheetWidth = 520;

    ReleaseAnnouncementSheetView(AppModel& model, ReleaseNoteEntry note, QWidget* parent = nullptr);

    const ReleaseNoteEntry& note() const { return note_; }

    IconBadge* badge() const { return badge_; }
    QLabel* versionLabel() const { return version_; }
    QLabel* dateLabel() const { return date_; }
    ClampedLabel* headlineLabel() const { return headline_; }
    ClampedLabel* summaryLabel() const { return summary_; }
    // A column: its caption and bullets. The recalled one is null when the note recalls nothing.
    struct Section {
        QWidget* column = nullptr;
        QLabel* caption = nullptr;
        std::vector<ReleaseNoteBullet*> bullets;
    };
    const Section& highlights() const { return highlights_; }
    const Section& recalled() const { return recalled_; }
    GlassButton* changelogButton() const { return changelog_; }
    GlassButton* acknowledgeButton() const { return acknowledge_; }

    // The sheet takes the height its texts need at its fixed width.
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Section makeSection(const QString& caption, const std::vector<std::string>& lines);

    AppModel& model_;
    const ReleaseNoteEntry note_;
    IconBadge* badge_;
    QLabel* version_;
    QLabel* date_;
    ClampedLabel* headline_;
    ClampedLabel* summary_;
    Section highlights_;
    Section recalled_;
    GlassButton* changelog_;
    GlassButton* acknowledge_;
};

}  // namespace nuvek
