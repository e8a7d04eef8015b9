/*
 * Supplies the tool bar and program icons. ToolIcon asks the desktop theme for a named icon and
 * falls back on a drawing; the parameters and program icons are always drawn. Each drawing paints
 * with antialiasing onto a transparent square pixmap, 16 pixels for tools and 32 for the program,
 * in that square's coordinates.
 */
#include "gui/icons.h"

#include <QPainter>
#include <QPixmap>
#include <functional>

namespace kestrel {
namespace {

QIcon Drawn(int iSize, const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(iSize, iSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return QIcon(pixmap);
}

// A white sheet with a one-pixel black outline; the half-pixel offsets of the callers put its
// edges on pixel centres.
void DrawSheet(QPainter& painter, const QRectF& sheet) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(sheet);
}

// Scissors: two crossing blades over two ring handles at the bottom.
void DrawCut(QPainter& painter) {
    painter.setPen(QPen(Qt::black, 1.2));
    painter.drawLine(QPointF(4, 1), QPointF(10, 11));
    painter.drawLine(QPointF(12, 1), QPointF(6, 11));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(4.5, 12.5), 2.5, 2.5);
    painter.drawEllipse(QPointF(11.5, 12.5), 2.5, 2.5);
}

// Two overlapping sheets; the second, drawn later, lies on top, right and down.
void DrawCopy(QPainter& painter) {
    DrawSheet(painter, QRectF(1.5, 1.5, 8, 10));
    DrawSheet(painter, QRectF(6.5, 4.5, 8, 10));
}

// A brown board with a sheet over its lower right corner.
void DrawPaste(QPainter& painter) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(180, 120, 60));
    painter.drawRect(QRectF(1.5, 2.5, 10, 12));
    DrawSheet(painter, QRectF(6.5, 6.5, 8, 8));
}

// A sheet rising from a grey printer body.
void DrawPrint(QPainter& painter) {
    DrawSheet(painter, QRectF(4.5, 1.5, 7, 6));
    painter.setBrush(QColor(170, 170, 170));
    painter.drawRect(QRectF(1.5, 7.5, 13, 6));
}

void DrawParameters(QPainter& painter) {
    for (int iBar = 0; iBar < 3; ++iBar) {
        const double dY = 3.5 + 4.5 * iBar;
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(QPointF(1, dY), QPointF(15, dY));
        painter.setBrush(QColor(40, 100, 200));
        // Knob offsets (iBar * 2) % 3 run 0, 2, 1, putting the knobs at x 3.5, 11.5 and 7.5 on
        // lines at y 3.5, 8 and 12.5.
        painter.drawRect(QRectF(3.5 + 4 * ((iBar * 2) % 3), dY - 2, 3, 4));
    }
}

}  // namespace

QIcon ToolIcon(ToolImage image) {
    switch (image) {
        case ToolImage::Cut: return QIcon::fromTheme("edit-cut", Drawn(16, DrawCut));
        case ToolImage::Copy: return QIcon::fromTheme("edit-copy", Drawn(16, DrawCopy));
        case ToolImage::Paste: return QIcon::fromTheme("edit-paste", Drawn(16, DrawPaste));
        case ToolImage::Print: return QIcon::fromTheme("document-print", Drawn(16, DrawPrint));
        // No theme name is tried for this image.
        case ToolImage::Parameters: return Drawn(16, DrawParameters);
    }
    // Reached only for a value that is none of the enumerators.
    return {};
}

QIcon ProgramIcon() {
    // A blue disc bearing a bold white "K" in a 20-pixel font, centred.
    return Drawn(32, [](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(30, 90, 160));
        painter.drawEllipse(QRectF(1, 1, 30, 30));
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(20);
        painter.setFont(font);
        painter.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, "K");
    });
}

}  // namespace kestrel
