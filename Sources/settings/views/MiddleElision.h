#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace nuvek {

// `text` laid out in lines of `width`, at most `maxLines` of them. Text that needs more keeps
// its first lines whole and cuts the last one in the middle, so that both the start and the end
// of a long path stay visible. Lines break at word boundaries where there are any, anywhere else.
QStringList middleElidedLines(const QString& text, const QFont& font, double width,
                              int maxLines = 2);

}  // namespace nuvek
