/*
 * Lays out a settings row of title, slider, numeric read-out and help text, and maps between the
 * owner's value range and the slider's whole steps. Values from the owner enter through
 * setValue(), which moves the slider and rewrites the read-out. A drag goes through userMoved() to
 * the setter and leaves the read-out alone, so the owner has to answer with setValue() for the new
 * number to appear.
 */
#include "scroll/views/MosSliderRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/ContinuousShape.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

// The read-out's box: white, continuous corners of radius 8, outlined in the line colour.
class ReadOutLabel final : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    // Draws the box first and lets QLabel put the text on top.
    void paintEvent(QPaintEvent* event) override {
        {
            // The inner block ends this painter before QLabel opens its own, since a widget can
            // have just one active painter at a time.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            // Half a pixel inwards on each side, so that the 1 wide outline is centred on its path
            // without being clipped at the widget's edge.
            const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            const QPainterPath shape = continuousRoundedRect(box, 8);
            painter.fillPath(shape, Theme::white());
            painter.setPen(QPen(Theme::line(), 1));
            painter.drawPath(shape);
        }
        QLabel::paintEvent(event);
    }
};

QLabel* mutedLabel(const QString& text, double size, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(Theme::font(size, QFont::Medium));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Theme::muted());
    label->setPalette(palette);
    label->setWordWrap(true);
    return label;
}

}  // namespace

MosSliderRow::MosSliderRow(const QString& title, double value, double lower, double upper,
                           const QString& help, Setter set, QWidget* parent)
    : QWidget(parent), value_(value), lower_(lower), upper_(upper), set_(std::move(set)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);

    title_ = mutedLabel(title, 12, this);
    title_->setFixedWidth(76);
    title_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    title_->setContentsMargins(0, 8, 0, 0);
    row->addWidget(title_, 0, Qt::AlignTop);

    auto* controls = new QVBoxLayout;
    controls->setSpacing(5);
    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setFixedWidth(320);
    // QSlider works in whole numbers, so the value range is spread over a fixed number of steps.
    slider_->setRange(0, sliderSteps);
    slider_->setTickPosition(QSlider::NoTicks);
    line->addWidget(slider_, 0, Qt::AlignVCenter);

    readOut_ = new ReadOutLabel(this);
    readOut_->setFixedSize(78, 32);
    readOut_->setAlignment(Qt::AlignCenter);
    QFont readOutFont = Theme::font(13, QFont::Bold);
    readOutFont.setStyleHint(QFont::SansSerif);
    readOut_->setFont(readOutFont);
    QPalette palette = readOut_->palette();
    palette.setColor(QPalette::WindowText, Theme::ink());
    readOut_->setPalette(palette);
    line->addWidget(readOut_, 0, Qt::AlignVCenter);
    line->addStretch();
    controls->addLayout(line);

    help_ = mutedLabel(help, 11, this);
    controls->addWidget(help_);
    row->addLayout(controls, 1);

    // Done before the connection is made, so that filling in the initial value cannot reach the
    // setter.
    setValue(value);
    connect(slider_, &QSlider::valueChanged, this, [this](int position) { userMoved(position); });
}

QString MosSliderRow::readOutText(double value) {
    // QString::asprintf formats in the C locale: always a point.
    return QString::asprintf("%.2f", value);
}

int MosSliderRow::position(double value) const {
    // An empty or inverted range would divide by zero or run backwards, and a value that is not
    // finite has no position; both put the slider at its start.
    if (!(upper_ > lower_) || !std::isfinite(value)) return 0;
    const double fraction = std::clamp((value - lower_) / (upper_ - lower_), 0.0, 1.0);
    // In a range of 1 to 5, the value 2 lies at 0.25, a quarter of the steps. Values outside the
    // range stop at the nearer end.
    return static_cast<int>(std::lround(fraction * sliderSteps));
}

void MosSliderRow::setValue(double value) {
    // Kept exactly as given, neither clamped nor rounded to a step; the read-out below is made
    // from the same number, so it can differ from the slider's position.
    value_ = value;
    // QSlider emits valueChanged during its setValue(), so the flag has to be up around that call;
    // otherwise the rounded position would go back to the owner as a choice.
    showingOwnerValue_ = true;
    slider_->setValue(position(value));
    showingOwnerValue_ = false;
    readOut_->setText(readOutText(value));
}

void MosSliderRow::userMoved(int position) {
    // Only the user's moves are choices; the owner's own value coming back is not.
    if (showingOwnerValue_ || !set_) return;
    // The inverse of position(): halfway in a range of 1 to 5 gives 3. The product is formed in
    // floating point before the division, so no fraction is lost to integer arithmetic.
    const double chosen = lower_ + (upper_ - lower_) * position / sliderSteps;
    set_(chosen);
}

}  // namespace nuvek
