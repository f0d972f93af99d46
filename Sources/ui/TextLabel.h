#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>

namespace nuvek {

// A one-line label in a theme font and colour.
inline QLabel* makeTextLabel(const QString& text, const QFont& font, const QColor& color,
                             QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace nuvek
