#include "sheet/DrowselConfigSheet.h"

#include "platform/PlatformLog.h"
#include "platform/UserDefaults.h"
#include "platform/UserDefaultsController.h"
#include "sheet/SaverWords.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>

namespace {

constexpr double kMaxAreaHeight = 550;
// The band under the description that holds the buttons, and their distance from the window's sides.
constexpr double kButtonBand = 50;
constexpr double kButtonMargin = 20;

std::unique_ptr<SheetBox> container(QWidget *parent)
{
    return std::make_unique<SheetBox>(new QWidget(parent), SheetBox::Container, 1, 1);
}

} // namespace

DrowselConfigSheet::DrowselConfigSheet(const XrmOptionDescRec *options, UserDefaultsController *controller,
                                       QWidget *parent)
    : QDialog(parent), m_opts(options), m_controller(controller)
{
}

DrowselConfigSheet *DrowselConfigSheet::create(const QString &path, const XrmOptionDescRec *options,
                                               UserDefaultsController *controller, QWidget *parent, QString *failure)
{
    auto fail = [failure](const QString &line) -> DrowselConfigSheet * {
        platform_log("%s", qPrintable(line));
        if (failure)
            *failure = line;
        return nullptr;
    };
    if (path.isEmpty())
        return fail(QString("can't URLify \"%1\"").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QString("XML Error: %1: %2").arg(path, file.errorString()));
    // One byte past the bound is enough to refuse it; a larger file is never read whole.
    return createFromText(file.read(kMaxBytes + 1), path, options, controller, parent, failure);
}

namespace {

// Refuses a description beyond the bounds, in one pass over the parsed tree.
QString beyondBounds(const pugi::xml_node &root)
{
    int depth = 1;
    pugi::xml_node n = root;
    while (n) {
        if (n.type() == pugi::node_element) {
            if (depth > DrowselConfigSheet::kMaxDepth)
                return QString("elements nested deeper than %1").arg(DrowselConfigSheet::kMaxDepth);
            for (pugi::xml_attribute a : n.attributes())
                if (strlen(a.value()) > size_t(DrowselConfigSheet::kMaxAttributeBytes))
                    return QString("attribute \"%1\" of <%2> longer than %3 bytes")
                        .arg(QString::fromUtf8(a.name()).left(40), QString::fromUtf8(n.name()).left(40))
                        .arg(DrowselConfigSheet::kMaxAttributeBytes);
        }
        if (n.first_child()) {
            n = n.first_child();
            ++depth;
            continue;
        }
        while (n && n != root && !n.next_sibling()) {
            n = n.parent();
            --depth;
        }
        if (!n || n == root)
            break;
        n = n.next_sibling();
    }
    return QString();
}

} // namespace

DrowselConfigSheet *DrowselConfigSheet::createFromText(const QByteArray &text, const QString &path,
                                                       const XrmOptionDescRec *options,
                                                       UserDefaultsController *controller, QWidget *parent,
                                                       QString *failure)
{
    // Owned here until built: a description that cannot be built takes its half-built sheet with it.
    std::unique_ptr<DrowselConfigSheet> sheet(new DrowselConfigSheet(options, controller, parent));
    QString line;
    try {
        line = sheet->build(text, path);
    } catch (const SheetDefect &defect) {
        line = defect.line;
    }
    if (!line.isNull()) {
        if (failure)
            *failure = line;
        return nullptr;
    }
    return sheet.release();
}

DrowselConfigSheet::~DrowselConfigSheet()
{
    dropOverlay();
    for (const Binding &b : m_bindings)
        m_controller->removeObserver(b.observer);
}

QString DrowselConfigSheet::build(const QByteArray &text, const QString &path)
{
    auto refuse = [&path](const QString &why) {
        QString line = QString("XML Error: %1: %2").arg(path, why);
        platform_log("%s", qPrintable(line));
        return line;
    };
    if (text.size() > kMaxBytes)
        return refuse(QString("larger than %1 bytes").arg(kMaxBytes));
    pugi::xml_document doc;
    // Whitespace-only text between elements is layout of the file, not content: it makes no nodes. CDATA
    // and comments arrive as nodes, as the dispatcher expects.
    pugi::xml_parse_result result = doc.load_buffer(text.constData(), size_t(text.size()),
                                                    pugi::parse_default | pugi::parse_comments | pugi::parse_pi);
    if (!result)
        return refuse(QString("%1 at offset %2").arg(QString::fromUtf8(result.description())).arg(result.offset));
    pugi::xml_node root = doc.document_element();
    if (!root)
        return refuse("no element");
    QString tooMuch = beyondBounds(root);
    if (!tooMuch.isNull())
        return refuse(tooMuch);
    // The labels and the description in the user's language, from the catalogue beside the description.
    SaverWords::forLocale(QFileInfo(path).absolutePath()).translateDocument(root);
    if (strcmp(root.name(), "screensaver") != 0)
        platform_log("top level node is not <drowsel>");
    SheetAttrs attrs = parse_attrs({"name", "_label"}, root);
    if (!attrs.contains("_label"))
        platform_log("no _label in %s", root.name());
    else if (!attrs.contains("name"))
        platform_log("no name in \"%s\"", qPrintable(attrs["_label"]));

    // Widgets belong to the sheet from the start; placing them moves them into their containers.
    m_area = container(this);
    traverse_children(m_area.get(), root);
    layoutSheet();
    return QString();
}

void DrowselConfigSheet::traverse_children(SheetBox *parent, const pugi::xml_node &node)
{
    for (pugi::xml_node child : node.children())
        make_control(parent, child);
}

void DrowselConfigSheet::make_control(SheetBox *parent, const pugi::xml_node &node)
{
    if (node.type() == pugi::node_comment)
        return;
    if (node.type() != pugi::node_element) {
        platform_log("weird XML node kind: %d: %s", node_kind(node), qPrintable(node_text(node)));
        return;
    }
    const char *name = node.name();
    auto is = [name](const char *n) { return strcmp(name, n) == 0; };
    if (is("hgroup") || is("vgroup"))
        make_group(parent, node, is("hgroup"));
    else if (is("command"))
        return;
    else if (is("boolean"))
        make_checkbox(parent, node);
    else if (is("string"))
        make_text_field(parent, node, false);
    else if (is("file"))
        make_file_selector(parent, node, false, false, false, true);
    else if (is("number"))
        make_number(parent, node);
    else if (is("select"))
        make_option_menu(parent, node);
    else if (is("_description"))
        make_desc_label(parent, node);
    else if (is("drowsel-text"))
        make_text_controls(parent, node);
    else if (is("drowsel-image"))
        make_image_controls(parent, node);
    else
        platform_log("unknown tag: %s", name);
}

void DrowselConfigSheet::make_group(SheetBox *parent, const pugi::xml_node &node, bool horiz_p)
{
    auto box = container(parent->widget);
    SheetBox *group = box.get();
    traverse_children(group, node);
    layout_group(group, horiz_p);
    auto frame = std::make_unique<SheetBox>(new QWidget(parent->widget), SheetBox::Wrapper, 1, 1);
    frame->add(std::move(box));
    size_to_fit(frame.get());
    place_child(parent, std::move(frame), false);
}

// The controls area gets the description under the controls and a band for the buttons; the outer frame
// holds it and the button row; the window is sized around it and cannot be made smaller.
void DrowselConfigSheet::layoutSheet()
{
    SheetBox *area = m_area.get();
    double maxx = 0, miny = lowest_bottom(area);
    SheetBox *desc = nullptr;
    for (auto &c : area->children) {
        if (c->kind == SheetBox::Description)
            desc = c.get();
        else
            maxx = std::max(maxx, c->frame.right());
    }
    maxx = std::max(maxx, 400.0);
    if (!desc)
        sheet_defect("no _description in the preferences description");

    m_description = static_cast<QLabel *>(desc->widget);
    desc->frame.width = maxx - 20;
    double h0 = desc->frame.height;
    double y2 = miny - h0 - 10;
    desc->frame.y = y2;
    double h1 = m_description->heightForWidth(int(desc->frame.width));
    if (h1 <= 0)
        h1 = h0;
    desc->frame.height = h1;
    desc->frame.y = y2 + (h1 - h0);
    double H = kButtonBand + (h1 - h0) - y2;
    area->frame = {0, 0, maxx + 20, H};
    for (auto &c : area->children)
        c->frame.y += H;
    if (desc->frame.y < kButtonBand)
        desc->frame.y = kButtonBand;

    // Button row: Reset to Defaults at the left, Cancel 10 left of OK at the right; OK and Cancel 68 wide.
    // The row keeps the controls' margin from the window's sides and sits in the middle of the band
    // under the description, so no button touches an edge.
    double W = area->frame.width;
    m_buttonRow = new QWidget(this);
    auto *reset = new QPushButton(tr("Reset to Defaults"), m_buttonRow);
    m_ok = new QPushButton(tr("OK"), m_buttonRow);
    m_cancel = new QPushButton(tr("Cancel"), m_buttonRow);
    // Tab goes as the row reads: Reset, Cancel, OK.
    setTabOrder(reset, m_cancel);
    setTabOrder(m_cancel, m_ok);
    QSize rs = reset->sizeHint(), os = m_ok->sizeHint(), cs = m_cancel->sizeHint();
    const double okw = 68, cancelw = 68;
    double okx = W - kButtonMargin - okw;
    double cancelx = okx - cancelw - 10;
    double rowHeight = std::max({rs.height(), os.height(), cs.height()});
    double rowY = std::max(0.0, (kButtonBand - rowHeight) / 2);
    SheetBox row(m_buttonRow, SheetBox::Container, W, rowHeight);
    auto button = [&](QPushButton *b, double x, double w, double h) {
        row.add(std::make_unique<SheetBox>(b, SheetBox::Plain, w, h))->frame.x = x;
    };
    button(m_ok, okx, okw, os.height());
    button(m_cancel, cancelx, cancelw, cs.height());
    button(reset, kButtonMargin, rs.width(), rs.height());
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &DrowselConfigSheet::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &DrowselConfigSheet::cancelClicked);
    connect(reset, &QPushButton::clicked, this, &DrowselConfigSheet::resetClicked);

    if (area->frame.height > kMaxAreaHeight) {
        platform_log("%s height was %.0f; clipping to %d", area->widget->metaObject()->className(), area->frame.height,
                     int(kMaxAreaHeight));
        area->frame.height = kMaxAreaHeight;
    }

    auto *outer = new QFrame(this);
    outer->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    double border = outer->frameWidth();
    m_outer = std::make_unique<SheetBox>(outer, SheetBox::Wrapper, area->frame.width + 2 * border,
                                         area->frame.height + 2 * border);
    area->widget->setParent(outer);
    m_buttonRow->setParent(outer);
    applyGeometry(area);
    applyGeometry(&row);
    // Both sit at the frame's content origin (its bottom-left corner inside the border).
    QtRect a = toQtRect({border, border, area->frame.width, area->frame.height}, m_outer->frame.height);
    QtRect r = toQtRect({border, border + rowY, W, rowHeight}, m_outer->frame.height);
    area->widget->move(a.x, a.y);
    m_buttonRow->move(r.x, r.y);
    m_buttonRow->raise();
    row.children.clear(); // the widgets stay; only the geometry record goes

    m_controller->setAppliesImmediately(false);
    QSize size(int(m_outer->frame.width), int(m_outer->frame.height));
    outer->setGeometry(QRect(QPoint(0, 0), size));
    resize(size);
    setMinimumSize(size);
    m_built = {size, area->widget->geometry(), m_description->geometry(), m_buttonRow->geometry(), m_ok->geometry(),
               m_cancel->geometry()};
    m_acceptEdits = true;
}

QWidget *DrowselConfigSheet::controlsAreaWidget() const
{
    return m_area ? m_area->widget : nullptr;
}

// A larger window widens the description and the button row; controls keep their place at the top left
// and OK and Cancel keep theirs at the right.
void DrowselConfigSheet::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (!m_outer || !m_built.window.isValid())
        return;
    int dw = width() - m_built.window.width(), dh = height() - m_built.window.height();
    m_outer->widget->setGeometry(rect());
    m_area->widget->setGeometry(m_built.area.adjusted(0, 0, dw, dh));
    m_description->setGeometry(m_built.description.adjusted(0, 0, dw, dh));
    m_buttonRow->setGeometry(m_built.row.translated(0, dh).adjusted(0, 0, dw, 0));
    m_ok->setGeometry(m_built.ok.translated(dw, 0));
    m_cancel->setGeometry(m_built.cancel.translated(dw, 0));
}

void DrowselConfigSheet::okClicked()
{
    // Finish an edit in progress: text fields write as they are typed, number fields when editing ends.
    if (auto *field = qobject_cast<QLineEdit *>(focusWidget()))
        emit field->editingFinished();
    m_controller->save();
    dropOverlay();
    m_closed = true;
    done(1);
}

void DrowselConfigSheet::cancelClicked()
{
    // The overlay goes first: the controller's revert shows each key's value, which it would hide.
    dropOverlay();
    m_closed = true;
    m_controller->revert();
    done(0);
}

void DrowselConfigSheet::reject()
{
    if (!m_closed)
        cancelClicked();
    else
        QDialog::reject();
}

void DrowselConfigSheet::resetClicked()
{
    m_controller->revertToInitialValues();
}

std::vector<QWidget *> DrowselConfigSheet::controlsForResource(const QString &resource) const
{
    std::vector<QWidget *> out;
    for (const Binding &b : m_bindings)
        if (b.key == resource)
            out.push_back(b.control);
    return out;
}

std::function<void(const QVariant &)> DrowselConfigSheet::bind_resource_to_preferences(QWidget *control,
                                                                                       const QString &pref_key,
                                                                                       Shower show)
{
    control->setProperty("drowselKeyPath", QString("values." + pref_key));
    auto showGuarded = [this, show](const QVariant &v) {
        bool was = m_acceptEdits;
        m_acceptEdits = false;
        show(v);
        m_acceptEdits = was;
    };
    int id = m_controller->addObserver(pref_key, [this, showGuarded](const QString &key, const QVariant &v) {
        showGuarded(v);
        valueChanged(key);
    });
    m_bindings.push_back({pref_key, control, id});
    showGuarded(m_controller->value(pref_key));
    return [this, pref_key](const QVariant &v) {
        if (m_acceptEdits)
            m_controller->setValue(pref_key, v);
    };
}

std::function<void(const QVariant &)> DrowselConfigSheet::bind_switch_to_preferences(QWidget *control,
                                                                                     const QString *cmdline_switch,
                                                                                     Shower show)
{
    return bind_resource_to_preferences(control, switch_to_resource(cmdline_switch, m_opts), std::move(show));
}

// Live preview: the pending value also goes into this sheet's overlay of the saver's preferences, where a
// restarted saver reads it. Each sheet has its own, so closing one never brings back another's edits.
void DrowselConfigSheet::valueChanged(const QString &key)
{
    if (m_closed)
        return;
    UserDefaults &defaults = m_controller->defaults();
    QVariant seen = defaults.objectForKey(key);
    // The value the user sees, without this sheet's earlier edit in the way.
    defaults.setOverlayValue(this, key, QVariant());
    QVariant under = defaults.objectForKey(key);
    QVariant v = m_controller->value(key);
    if (v.isValid() && v != under)
        defaults.setOverlayValue(this, key, v);
    if (defaults.objectForKey(key) != seen)
        emit pendingValuesChanged();
}

void DrowselConfigSheet::dropOverlay()
{
    m_controller->defaults().removeOverlay(this);
}
