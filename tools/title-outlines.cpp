// Writes the source of a table of title outlines (see Sources/app/TitleOutline.h): each title
// named on the command line laid out in the tray's title font at 1000 pixels, as painter path
// elements. The tray draws a title found in such a table without loading a font; regenerate the
// table when a title or the tray's title font changes.
//
//   QT_QPA_PLATFORM=offscreen nuvek-title-outlines header function regular|medium|semibold
//       title... > file.cpp && clang-format-14 -i file.cpp

#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/TrayStatusItemView.h"

namespace {

using nuvek::StatusItem;

constexpr double unitsSize = 1000;

struct Outline {
    QPainterPath path;
    QStringList families;
    double advance = 0;
    double ascent = 0;
    double descent = 0;
};

Outline outlineOf(const QString& title, const StatusItem::Font& font) {
    QFont qtFont = nuvek::TrayStatusItemView::titleFont(font, static_cast<int>(unitsSize));
    qtFont.setHintingPreference(QFont::PreferNoHinting);
    QTextLayout layout(title, qtFont);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    Outline outline;
    outline.advance = line.naturalTextWidth();
    outline.ascent = line.ascent();
    outline.descent = line.descent();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        if (!outline.families.contains(raw.familyName())) outline.families << raw.familyName();
        const auto glyphs = run.glyphIndexes();
        const auto positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            // Positions are on the baseline; the outline's origin is the baseline's start.
            QPainterPath glyph = raw.pathForGlyph(glyphs[i]);
            glyph.translate(positions[i].x(), positions[i].y() - line.ascent());
            outline.path.addPath(glyph);
        }
    }
    return outline;
}

char stepLetter(QPainterPath::ElementType type) {
    switch (type) {
        case QPainterPath::MoveToElement:
            return 'M';
        case QPainterPath::LineToElement:
            return 'L';
        case QPainterPath::CurveToElement:
            return 'C';
        case QPainterPath::CurveToDataElement:
            break;
    }
    return 'D';
}

void write(int index, const QString& title, const Outline& outline) {
    std::string steps;
    std::printf("constexpr short points%d[] = {", index);
    for (int i = 0; i < outline.path.elementCount(); ++i) {
        const QPainterPath::Element element = outline.path.elementAt(i);
        steps += stepLetter(element.type);
        std::printf("%s%ld, %ld,", i % 6 == 0 ? "\n    " : " ", std::lround(element.x),
                    std::lround(element.y));
    }
    std::printf("\n};\n");
    std::printf("constexpr TitleOutline outline%d{\"%s\", %.1f, %.1f, %.1f,\n", index,
                title.toStdString().c_str(), outline.advance, outline.ascent, outline.descent);
    for (std::size_t at = 0; at < steps.size(); at += 90) {
        std::printf("    \"%s\"%s\n", steps.substr(at, 90).c_str(),
                    at + 90 >= steps.size() ? "," : "");
    }
    std::printf("    points%d};\n\n", index);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s header function regular|medium|semibold title...\n",
                     argv[0]);
        return 2;
    }
    StatusItem::Font font;
    if (std::strcmp(argv[3], "medium") == 0) font.weight = StatusItem::Font::Weight::medium;
    if (std::strcmp(argv[3], "semibold") == 0) font.weight = StatusItem::Font::Weight::semibold;
    std::vector<Outline> outlines;
    QStringList families;
    for (int i = 4; i < argc; ++i) {
        outlines.push_back(outlineOf(QString::fromUtf8(argv[i]), font));
        for (const QString& family : outlines.back().families) {
            if (!families.contains(family)) families << family;
        }
    }
    std::printf(
        "// Written by nuvek-title-outlines (tools/title-outlines.cpp) for the weight %s;\n"
        "// do not edit.\n",
        argv[3]);
    std::printf("// Glyph outlines of the fonts %s.\n\n",
                families.join(", ").toStdString().c_str());
    std::printf("#include \"%s\"\n\nnamespace nuvek {\n\nnamespace {\n\n", argv[1]);
    for (int i = 4; i < argc; ++i)
        write(i - 4, QString::fromUtf8(argv[i]), outlines[static_cast<std::size_t>(i - 4)]);
    std::printf("constexpr TitleOutline outlines[] = {");
    for (int i = 4; i < argc; ++i) std::printf("%soutline%d", i > 4 ? ", " : "", i - 4);
    std::printf(
        "};\n\n}  // namespace\n\nstd::span<const TitleOutline> %s() {\n    return "
        "outlines;\n}\n\n}  // namespace nuvek\n",
        argv[2]);
    return 0;
}
