#pragma once

#include <QString>

#include <memory>
#include <vector>

class QWidget;

// A rectangle in a container's own coordinates: origin at the bottom-left corner, y growing upward,
// in points. The sheet computes all of its geometry this way; applyGeometry() turns it into Qt's
// top-left, y-down widget rectangles in one place.
struct SheetFrame {
    double x = 0, y = 0, width = 0, height = 0;
    double right() const { return x + width; }
    double top() const { return y + height; }
};

// One widget of the sheet with its frame, and the widgets it contains, in insertion order.
struct SheetBox {
    enum Kind { Plain, Container, Wrapper, Description };

    SheetBox(QWidget *w, Kind k, double width, double height) : widget(w), kind(k)
    {
        frame.width = width;
        frame.height = height;
    }

    QWidget *widget;
    Kind kind;
    SheetFrame frame;
    SheetBox *parent = nullptr;
    std::vector<std::unique_ptr<SheetBox>> children;
    // A wrapping frame: its margins around the content, and the room its title and border take.
    double marginX = 0, marginY = 0, titleHeight = 0, border = 0;

    SheetBox *add(std::unique_ptr<SheetBox> child);
};

// The last child added to `parent`, or null.
SheetBox *last_child(SheetBox *parent);
// Sets the child's origin by the row rule (first child, to the right of the previous one, or a new row
// below it) and adds it to `parent`.
SheetBox *place_child(SheetBox *parent, std::unique_ptr<SheetBox> child, bool right_p);
// Re-arranges a group's children in a row (tops aligned) or as a column, and sets the group's frame.
void layout_group(SheetBox *group, bool horiz_p);
// The bottom edge of the lowest of `area`'s children, description labels left out; 0 when none is below 0.
double lowest_bottom(const SheetBox *area);
// Shrink-wraps a wrapping frame around its content: the content just encloses its own children, and
// the frame adds its margins, title and border. The frame keeps its origin.
void size_to_fit(SheetBox *wrapper);

// Gives every widget of the tree below `root` its rectangle in Qt coordinates; `root` itself is placed at
// (0, 0) of its parent widget.
void applyGeometry(SheetBox *root);
// The y-down rectangle of a y-up frame inside a container `containerHeight` high.
struct QtRect {
    int x, y, width, height;
};
QtRect toQtRect(const SheetFrame &frame, double containerHeight);
