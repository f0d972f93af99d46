#include "ui/Theme.h"

#include <QStringList>

namespace nuvek {

QColor Theme::mix(const QColor& from, const QColor& to, double progress) {
    const auto blend = [progress](float a, float b) { return float(a + (b - a) * progress); };
    return QColor::fromRgbF(blend(from.redF(), to.redF()), blend(from.greenF(), to.greenF()),
                            blend(from.blueF(), to.blueF()), blend(from.alphaF(), to.alphaF()));
}

QFont Theme::font(double size, QFont::Weight weight, bool monospaced) {
    QFont font;
    // Latin and the Mac key symbols from DejaVu, Chinese from WenQuanYi.
    font.setFamilies(monospaced ? QStringList{"DejaVu Sans Mono", "WenQuanYi Micro Hei Mono",
                                              "WenQuanYi Micro Hei"}
                                : QStringList{"WenQuanYi Micro Hei", "DejaVu Sans"});
    font.setStyleHint(monospaced ? QFont::Monospace : QFont::SansSerif);
    font.setPixelSize(qMax(1, qRound(size)));
    font.setWeight(weight);
    // Unhinted, as macOS draws text: the shapes keep their design, and no glyph goes through
    // FreeType's autohinter, the dearest part of drawing text the first time.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace nuvek
