/*
 * Lays out the sheet's tree of boxes in y-up coordinates, with the origin at a container's
 * bottom-left. place_child stacks rows downward from the parent's top, so later rows get lower,
 * often negative, y values. layout_group and size_to_fit then shift children so the frames start
 * at 0 and set the container's size. applyGeometry runs last and converts every frame to a Qt
 * rectangle relative to its parent box's height.
 */
#include "sheet/SheetLayout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

SheetBox *SheetBox::add(std::unique_ptr<SheetBox> child)
{
    // The widget is reparented only when both boxes have one, so applyChildren's coordinates match
    // the widget that actually contains it.
    child->parent = this;
    if (child->widget && widget)
        child->widget->setParent(widget);
    children.push_back(std::move(child));
    return children.back().get();
}

SheetBox *last_child(SheetBox *parent)
{
    return parent->children.empty() ? nullptr : parent->children.back().get();
}

SheetBox *place_child(SheetBox *parent, std::unique_ptr<SheetBox> child, bool right_p)
{
    SheetBox *last = last_child(parent);
    SheetFrame &f = child->frame;
    // The first child's top sits 10 below the parent's top; in a parent 0 high, a child 20 high
    // gets y = -30. A new row goes under the last child, not under the tallest one in its row.
    if (!last) {
        f.x = 20;
        f.y = parent->frame.height - f.height - 10;
    } else if (right_p) {
        // A child to the right shares the last child's bottom edge and stands 10 to its right.
        f.x = last->frame.x + last->frame.width + 10;
        f.y = last->frame.y;
    } else {
        f.x = 20;
        f.y = last->frame.y - f.height - 10;
    }
    return parent->add(std::move(child));
}

void layout_group(SheetBox *group, bool horiz_p)
{
    double maxx = 0, miny = 0;
    if (horiz_p) {
        for (auto &c : group->children) {
            // In a row, the widths and a 10 gap after each child, the last one included, make the
            // group's width. Children heights 20 and 30 give a group 30 high, with the children's
            // y at 10 and 0 so their tops align.
            maxx += c->frame.width + 10;
            miny = std::min(miny, -c->frame.height);
        }
        group->frame = {0, 0, maxx, -miny};
        double x = 0;
        for (auto &c : group->children) {
            c->frame.x = x;
            c->frame.y = -miny - c->frame.height;
            x += c->frame.width + 10;
        }
    } else {
        for (auto &c : group->children)
            maxx = std::max(maxx, c->frame.width);
        if (!group->children.empty()) {
            const SheetFrame &last = group->children.back()->frame;
            // In a column, the height is taken from the last child, assumed lowest: y -50 and
            // height 20 give miny -70, and every child moves up by 70.
            miny = last.y - last.height;
        }
        group->frame = {0, 0, maxx, -miny};
        for (auto &c : group->children)
            c->frame.y -= miny;
    }
}

double lowest_bottom(const SheetBox *area)
{
    double miny = 0;
    for (auto &c : area->children)
        if (c->kind != SheetBox::Description)
            miny = std::min(miny, c->frame.y);
    return miny;
}

void size_to_fit(SheetBox *wrapper)
{
    if (wrapper->children.empty())
        return;
    SheetBox *content = wrapper->children.front().get();
    double minx = 0, miny = 0, maxx = 0, maxy = 0;
    bool first = true;
    // The content's bounding box is taken over its children, then the children are shifted so that
    // its bottom-left becomes 0,0.
    for (auto &c : content->children) {
        const SheetFrame &f = c->frame;
        if (first) {
            minx = f.x, miny = f.y, maxx = f.right(), maxy = f.top();
            first = false;
        } else {
            minx = std::min(minx, f.x), miny = std::min(miny, f.y);
            maxx = std::max(maxx, f.right()), maxy = std::max(maxy, f.top());
        }
    }
    for (auto &c : content->children) {
        c->frame.x -= minx;
        c->frame.y -= miny;
    }
    double edge = wrapper->border;
    content->frame = {wrapper->marginX + edge, wrapper->marginY + edge, maxx - minx, maxy - miny};
    // Example: margins 12, no border, 100x40 content and a 16-high title give a 124x80 frame; the
    // title adds height only, above the content.
    wrapper->frame.width = content->frame.width + 2 * (wrapper->marginX + edge);
    wrapper->frame.height = content->frame.height + 2 * (wrapper->marginY + edge) + wrapper->titleHeight;
}

QtRect toQtRect(const SheetFrame &f, double containerHeight)
{
    // The only place where y-up frames become y-down widget rectangles.
    double top = containerHeight - (f.y + f.height);
    // Example: in a container 100 high, a frame at y 10 and 20 high gets top 70. Each value is
    // rounded to the nearest integer.
    return {int(std::lround(f.x)), int(std::lround(top)), int(std::lround(f.width)), int(std::lround(f.height))};
}

static void applyChildren(SheetBox *box)
{
    // Each child is converted against its own parent box's height, recursing through boxes with or
    // without widgets.
    for (auto &c : box->children) {
        if (c->widget) {
            QtRect r = toQtRect(c->frame, box->frame.height);
            c->widget->setGeometry(r.x, r.y, r.width, r.height);
        }
        applyChildren(c.get());
    }
}

void applyGeometry(SheetBox *root)
{
    if (root->widget)
        root->widget->setGeometry(0, 0, int(std::lround(root->frame.width)), int(std::lround(root->frame.height)));
    applyChildren(root);
}
