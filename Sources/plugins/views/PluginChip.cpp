/*
 * Derives a chip's whole look from one colour: the text takes it in full and the background at
 * 0.09 opacity.
 */
#include "plugins/views/PluginChip.h"

#include "ui/Theme.h"

namespace nuvek {

namespace {

CapsuleLabel::Look chipLook(const QColor& color) {
    return {10, QFont::Medium, color, Theme::opacity(color, 0.09), Theme::clear(), 8, 22};
}

}  // namespace

PluginChip::PluginChip(const QString& text, const QColor& color, QWidget* parent)
    : CapsuleLabel(text, chipLook(color), parent) {}

void PluginChip::setChip(const QString& text, const QColor& color) {
    setText(text);
    // look().text is the colour last given to chipLook, so an unchanged colour keeps the look.
    if (color != look().text) setLook(chipLook(color));
}

}  // namespace nuvek
