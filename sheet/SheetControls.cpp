/*
 * Builds the single controls of the preferences sheet from XML elements and ties each to its
 * resource. Each make_* method parses its element's attributes, logs what is missing or
 * inconsistent, and places the label, the control and any side labels with place_child. It then
 * binds the control and connects the control's user-edit signal to the setter the binding returns.
 * The helpers above convert between resource values and control values such as menu items, numbers
 * and paths. Stepper supplies a spin button's arrows. File choosers find their field by widget
 * order and write chosen paths straight to the controller.
 */
#include "sheet/SheetControls.h"

#include "sheet/DrowselConfigSheet.h"
#include "sheet/InvertedSlider.h"

#include "platform/PlatformLog.h"
#include "platform/UserDefaultsController.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

namespace {

// A plain layout box for `w` with the size given, which may differ from the widget's own hint.
std::unique_ptr<SheetBox> boxOf(QWidget *w, QSize size)
{
    return std::make_unique<SheetBox>(w, SheetBox::Plain, size.width(), size.height());
}

std::unique_ptr<SheetBox> boxOf(QWidget *w)
{
    return boxOf(w, w->sizeHint());
}

// A single-line field as wide as `sample` (then emptied).
QLineEdit *sampleField(const char *sample)
{
    auto *field = new QLineEdit;
    QFontMetrics fm(field->font());
    field->setFixedHeight(field->sizeHint().height());
    // The width is the sample's text advance plus 12 pixels. It is set by resize rather than
    // fixed, so boxOf(field, field->size()) reads it, while only the height stays fixed.
    field->resize(fm.horizontalAdvance(QString::fromLatin1(sample)) + 12, field->sizeHint().height());
    field->setMinimumWidth(0);
    return field;
}

QFont smallFont(const QFont &base)
{
    QFont f(base);
    // A font sized in pixels reports a point size of -1, so it gets 9 points instead of 85% of
    // that.
    f.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() * 0.85 : 9);
    return f;
}

QString attr(const SheetAttrs &a, const char *key)
{
    return a.value(QString::fromLatin1(key));
}

const QString *attrp(const SheetAttrs &a, const char *key)
{
    // Points into `a`, so it is valid only while `a` lives unchanged. Null tells an absent
    // attribute from an empty one.
    auto it = a.constFind(QString::fromLatin1(key));
    return it == a.cend() ? nullptr : &it.value();
}

bool isNoSwitch(const QString &s)
{
    return s.startsWith("-no-") || s.startsWith("--no-");
}

// The number as the resource stores it: an integer unless the control is fractional.
QVariant typedNumber(double v, bool fractional)
{
    // Rounded half away from zero and stored as qlonglong: 2.5 becomes 3 and -2.5 becomes -3.
    if (fractional)
        return v;
    return qlonglong(std::llround(v));
}

double toDouble(const QVariant &v)
{
    bool ok = false;
    double d = v.toDouble(&ok);
    // Text that is not wholly a number, such as "12px", falls back to its leading number (12) as
    // strtod reads it, or to 0.
    return ok ? d : strtod(v.toString().toUtf8().constData(), nullptr);
}

} // namespace

QLabel *make_label(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->resize(label->sizeHint());
    return label;
}

QVariant menu_item_object(const QVariant &obj)
{
    // Only strings are mapped. "true" and "yes" in any case become true, "false" and "no" become
    // false, and any other text stays as it is.
    if (obj.typeId() != QMetaType::QString)
        return obj;
    QString s = obj.toString();
    if (!s.compare("true", Qt::CaseInsensitive) || !s.compare("yes", Qt::CaseInsensitive))
        return true;
    if (!s.compare("false", Qt::CaseInsensitive) || !s.compare("no", Qt::CaseInsensitive))
        return false;
    return obj;
}

bool same_menu_value(const QVariant &item, const QVariant &value)
{
    if (!item.isValid() || !value.isValid())
        return item.isValid() == value.isValid();
    QVariant a = menu_item_object(item), b = menu_item_object(value);
    // A boolean matches only a boolean. An item "yes" and a value 1 differ, because the item
    // becomes a Bool and 1 stays a number.
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool)
        return a.typeId() == b.typeId() && a.toBool() == b.toBool();
    bool na = false, nb = false;
    // Numbers compare by value, so an item "1.0" matches a value 1. Anything else compares as
    // text.
    double da = a.toDouble(&na), db = b.toDouble(&nb);
    if (na && nb)
        return da == db;
    return a.toString() == b.toString();
}

QString abbreviate_home(const QString &path)
{
    QString home = QDir::homePath();
    if (path == home)
        return "~";
    // The "/" keeps a sibling folder whole. With home "/home/u", "/home/u/pics" becomes "~/pics",
    // while "/home/u2" stays as it is.
    if (path.startsWith(home + "/"))
        return "~" + path.mid(home.size());
    return path;
}

QString chooser_start_location(const QString &fieldText, bool dirs_p)
{
    if (!fieldText.isEmpty())
        return fieldText;
    return dirs_p ? QDir::homePath() + "/Pictures" : QDir::homePath();
}

void show_path(QLineEdit *field, const QString &path)
{
    // The full path is kept in a property because a read-only field may show it shortened.
    // shown_path reads it back from there.
    field->setProperty("drowselPath", path);
    field->setToolTip(path);
    if (!field->isReadOnly()) {
        field->setText(path);
        field->setCursorPosition(int(path.size())); // a long path keeps its end in view
        return;
    }
    // Shortened at its head with an ellipsis, never cut through a letter.
    QMargins m = field->textMargins();
    // The room for text is the width inside the text margins, less 4 pixels, and never below 0.
    int room = field->width() - m.left() - m.right() - 4;
    field->setText(QFontMetrics(field->font()).elidedText(path, Qt::ElideLeft, std::max(room, 0)));
    field->setCursorPosition(0);
}

QString shown_path(const QLineEdit *field)
{
    return field->isReadOnly() ? field->property("drowselPath").toString() : field->text();
}

QStringList picture_name_filters()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << "*." + QString::fromLatin1(format);
    return {QObject::tr("Pictures (%1)").arg(patterns.join(' ')), QObject::tr("All Files (*)")};
}

Stepper::Stepper(double minimum, double maximum, double increment, QWidget *parent)
    : QWidget(parent), m_min(minimum), m_max(maximum), m_increment(increment), m_value(minimum)
{
    m_up = new QToolButton(this);
    m_down = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    // Reached by pointer and by assistive tools; the keyboard types into the field beside.
    m_up->setAccessibleName(QCoreApplication::translate("Stepper", "Increase"));
    m_down->setAccessibleName(QCoreApplication::translate("Stepper", "Decrease"));
    for (QToolButton *b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

void Stepper::setValue(double v)
{
    // Clamps into the range, and a non-finite value goes to the minimum. It never calls onStep, so
    // showing a resource's value does not write it back; only stepBy does.
    m_value = std::isfinite(v) ? std::clamp(v, m_min, m_max) : m_min;
}

void Stepper::stepBy(int steps)
{
    setValue(m_value + steps * m_increment);
    // onStep fires even when the clamp held the value: at maximum 10 with increment 1, stepping up
    // reports 10 again.
    if (onStep)
        onStep(m_value);
}

void Stepper::resizeEvent(QResizeEvent *)
{
    // The lower button takes the odd pixel: a height of 23 gives 11 above and 12 below.
    int h = height() / 2;
    m_up->setGeometry(0, 0, width(), h);
    m_down->setGeometry(0, h, width(), height() - h);
}

void DrowselConfigSheet::make_checkbox(SheetBox *parent, const pugi::xml_node &node)
{
    SheetAttrs a = parse_attrs({"id", "_label", "arg-set", "arg-unset"}, node);
    if (!a.contains("_label")) {
        platform_log("no _label in %s", node.name());
        return;
    }
    QString label = attr(a, "_label");
    const QString *set = attrp(a, "arg-set"), *unset = attrp(a, "arg-unset");
    // These checks only log. The checkbox is still built and bound, through arg-set when given,
    // else through arg-unset.
    if (!set && !unset)
        platform_log("neither arg-set nor arg-unset provided in \"%s\"", qPrintable(label));
    else if (set && unset)
        platform_log("only one of arg-set and arg-unset may be used in \"%s\"", qPrintable(label));
    if (set && isNoSwitch(*set))
        platform_log("arg-set should not be a \"no\" option in \"%s\": %s", qPrintable(label), qPrintable(*set));
    if (unset && !isNoSwitch(*unset))
        platform_log("arg-unset should be a \"no\" option in \"%s\": %s", qPrintable(label), qPrintable(*unset));
    auto *box = new QCheckBox(label);
    box->resize(box->sizeHint());
    place_child(parent, boxOf(box), false);
    auto write = bind_switch_to_preferences(box, set ? set : unset,
                                            [box](const QVariant &v) { box->setChecked(v.toBool()); });
    connect(box, &QCheckBox::toggled, box, [write](bool on) { write(on); });
}

void DrowselConfigSheet::make_text_field(SheetBox *parent, const pugi::xml_node &node, bool no_label_p)
{
    SheetAttrs a = parse_attrs({"id", "_label", "arg"}, node);
    if (!a.contains("_label") && !no_label_p) {
        platform_log("no _label in %s", node.name());
        return;
    }
    if (!a.contains("arg"))
        platform_log("no arg in %s", qPrintable(attr(a, "_label")));
    QLineEdit *field = sampleField("123456789 123456789 123456789 ");
    field->setAccessibleName(attr(a, "_label"));
    if (a.contains("_label")) {
        // With a label, the field goes beside it. Without one, the field takes the label's place
        // in the row.
        place_child(parent, boxOf(make_label(attr(a, "_label"))), false);
        place_child(parent, boxOf(field, field->size()), true);
    } else {
        place_child(parent, boxOf(field, field->size()), false);
    }
    auto write = bind_switch_to_preferences(field, attrp(a, "arg"),
                                            [field](const QVariant &v) { field->setText(v.toString()); });
    // textEdited fires only for the user's typing, not for setText, so the shower's text is not
    // written back.
    connect(field, &QLineEdit::textEdited, field, [write](const QString &t) { write(t); });
}

void DrowselConfigSheet::make_file_selector(SheetBox *parent, const pugi::xml_node &node, bool dirs_only_p,
                                            bool no_label_p, bool editable_text_p, bool pictures_p)
{
    SheetAttrs a = parse_attrs({"id", "_label", "arg"}, node);
    if (!a.contains("_label") && !no_label_p) {
        platform_log("no _label in %s", node.name());
        return;
    }
    if (!a.contains("arg"))
        platform_log("no arg in %s", qPrintable(attr(a, "_label")));
    QLineEdit *field = sampleField("123456789 123456789 ");
    field->setReadOnly(!editable_text_p);
    field->setFrame(editable_text_p);
    field->setAccessibleName(attr(a, "_label"));
    // A path shown as text, without a field's frame; it still takes the focus, and shows it.
    if (!editable_text_p)
        field->setStyleSheet("QLineEdit { background: transparent; border: 1px solid transparent; }"
                             "QLineEdit:focus { border-color: palette(highlight); }");
    SheetBox *fieldBox;
    if (a.contains("_label")) {
        QLabel *label = make_label(attr(a, "_label"));
        SheetBox *labelBox = place_child(parent, boxOf(label), false);
        fieldBox = place_child(parent, boxOf(field, field->size()), true);
        // The field takes the label's height when that is taller, and is fixed to it, so the two
        // line up.
        fieldBox->frame.height = std::max(labelBox->frame.height, fieldBox->frame.height);
        field->setFixedHeight(int(fieldBox->frame.height));
    } else {
        fieldBox = place_child(parent, boxOf(field, field->size()), false);
    }
    if (!editable_text_p)
        field->setTextMargins(6, 0, 0, 0); // clear of its label
    auto write = bind_switch_to_preferences(field, attrp(a, "arg"),
                                            [field](const QVariant &v) { show_path(field, v.toString()); });
    // A read-only field never emits textEdited, so its resource changes only through
    // takeChosenPath.
    connect(field, &QLineEdit::textEdited, field, [write](const QString &t) { write(t); });

    auto *choose = new QPushButton(tr("Choose..."));
    SheetBox *buttonBox = place_child(parent, boxOf(choose), true);
    // Centres the button on the field: a field 24 high at y 10 and a button 30 high put the button
    // at y 7.
    buttonBox->frame.y = fieldBox->frame.y + (fieldBox->frame.height - buttonBox->frame.height) * 0.5;
    if (pictures_p)
        choose->setProperty("drowselNameFilters", picture_name_filters());
    connect(choose, &QPushButton::clicked, this, [this, choose, dirs_only_p] {
        if (dirs_only_p)
            chooseClickedDirs(choose);
        else
            chooseClicked(choose);
    });
    if (editable_text_p)
        return; // the text itself can be erased
    auto *clear = new QPushButton(tr("Clear"));
    clear->setObjectName("clearChosenPath");
    SheetBox *clearBox = place_child(parent, boxOf(clear), true);
    clearBox->frame.y = buttonBox->frame.y;
    connect(clear, &QPushButton::clicked, this, [this, clear] { clearClicked(clear); });
}


void DrowselConfigSheet::chooseClicked(QPushButton *sender)
{
    do_file_selector(sender, false);
}

void DrowselConfigSheet::chooseClickedDirs(QPushButton *sender)
{
    do_file_selector(sender, true);
}

// The field a "Choose..." or "Clear" button serves: the last text field before it in its container.
static QLineEdit *find_text_field_of_button(QPushButton *button)
{
    // Walks the parent's children in order. This relies on the field and its buttons sharing a
    // parent, with the field added first. A button with no line edit before it trips the
    // assertion.
    QLineEdit *found = nullptr;
    for (QObject *o : button->parentWidget()->children()) {
        if (o == button)
            break;
        if (auto *f = qobject_cast<QLineEdit *>(o))
            found = f;
    }
    DROWSEL_ASSERT(found, "no text field before button");
    return found;
}

void DrowselConfigSheet::do_file_selector(QPushButton *button, bool dirs_p)
{
    QLineEdit *field = find_text_field_of_button(button);
    QString start = chooser_start_location(shown_path(field), dirs_p);
    QString filters = button->property("drowselNameFilters").toStringList().join(";;");
    QString chosen = dirs_p ? QFileDialog::getExistingDirectory(this, QString(), start)
                            : QFileDialog::getOpenFileName(this, QString(), start, filters);
    // Cancel returns a null string and leaves the field and the resource as they were.
    if (chosen.isNull())
        return;
    takeChosenPath(field, chosen);
}

void DrowselConfigSheet::clearClicked(QPushButton *sender)
{
    takeChosenPath(find_text_field_of_button(sender), QString(""));
}

void DrowselConfigSheet::takeChosenPath(QLineEdit *field, const QString &path)
{
    QString text = abbreviate_home(path);
    show_path(field, text);
    QString keyPath = field->property("drowselKeyPath").toString();
    // The binding's key path comes from the field's drowselKeyPath property; "values.file" becomes
    // "file" for the controller. A field with no key path changes only what it shows.
    if (keyPath.startsWith("values."))
        keyPath = keyPath.mid(7);
    if (!keyPath.isEmpty())
        m_controller->setValue(keyPath, text);
}

void DrowselConfigSheet::make_option_menu(SheetBox *parent, const pugi::xml_node &node)
{
    SheetAttrs selectAttrs = parse_attrs({"id"}, node);
    if (!node.first_child()) {
        platform_log("no menu items in \"%s\"", node.name());
        return;
    }
    auto *menu = new QComboBox(this); // the sheet's until placed, so a defect below does not leak it
    menu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    double max_width = 0;
    int defaultItem = -1;
    QString menuResource;
    bool haveSwitch = false;
    for (pugi::xml_node child : node.children()) {
        // Comments are skipped, and other non-element nodes are logged and skipped. An item
        // without a _label drops the whole menu.
        if (child.type() == pugi::node_comment)
            continue;
        if (child.type() != pugi::node_element) {
            platform_log("weird XML node kind: %d: %s", node_kind(child), qPrintable(node_text(node)));
            continue;
        }
        SheetAttrs a = parse_attrs({"id", "_label", "arg-set"}, child);
        if (!a.contains("_label")) {
            platform_log("no _label in %s", child.name());
            delete menu;
            return;
        }
        QString label = attr(a, "_label");
        menu->addItem(label);
        int index = menu->count() - 1;
        // An item with arg-set holds the value its switch gives the resource. An item without one
        // is the default item; a second such item is logged and replaces the first.
        if (const QString *set = attrp(a, "arg-set")) {
            std::optional<QString> value;
            QString resource = switch_to_resource(set, m_opts, &value);
            if (!value)
                platform_log("this_val null for %s", qPrintable(*set));
            // All items should set one resource. On a mismatch, the last item's resource is the
            // one bound.
            if (haveSwitch && menuResource != resource)
                platform_log("multiple resources in menu: \"%s\" vs \"%s\" = \"%s\"", qPrintable(menuResource),
                             qPrintable(resource), value ? qPrintable(*value) : "(null)");
            menuResource = resource;
            haveSwitch = true;
            menu->setItemData(index, value ? menu_item_object(*value) : QVariant());
        } else {
            if (defaultItem >= 0)
                platform_log("no arg-set in \"%s\"", qPrintable(label));
            defaultItem = index;
        }
        // Each item is made current in turn so that sizeHint measures the menu showing it. The
        // widest of these is the width the menu is placed with.
        menu->setCurrentIndex(index);
        max_width = std::max(max_width, double(menu->sizeHint().width()));
    }
    if (!haveSwitch) {
        delete menu;
        sheet_defect("no switches in menu \"%s\"", qPrintable(attr(selectAttrs, "id")));
    }
    if (defaultItem >= 0) {
        // The default item carries the resource's initial value, so choosing it writes that value.
        // A missing initial value leaves the item null.
        QVariant def = m_controller->initialValues().value(menuResource);
        if (!def.isValid())
            platform_log("no default value for resource \"%s\" in menu item \"%s\"", qPrintable(menuResource),
                         qPrintable(menu->itemText(defaultItem)));
        menu->setItemData(defaultItem, menu_item_object(def));
        menu->setCurrentIndex(defaultItem);
    }
    // A menu has no label of its own: its default choice ("Random engine") says what it chooses.
    menu->setAccessibleName(menu->itemText(defaultItem >= 0 ? defaultItem : 0));
    QSize size(int(max_width), menu->sizeHint().height());
    menu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    place_child(parent, boxOf(menu, size), false);
    auto write = bind_resource_to_preferences(menu, menuResource, [menu](const QVariant &v) {
        // Selects the first item whose value matches. A value no item matches leaves the selection
        // as it was.
        for (int i = 0; i < menu->count(); ++i)
            if (same_menu_value(menu->itemData(i), v)) {
                menu->setCurrentIndex(i);
                return;
            }
    });
    // activated fires only for the user's choice, not for setCurrentIndex in the shower.
    connect(menu, qOverload<int>(&QComboBox::activated), menu,
            [write, menu](int i) { write(menu->itemData(i)); });
}

void DrowselConfigSheet::make_number(SheetBox *parent, const pugi::xml_node &node)
{
    SheetAttrs a = parse_attrs(
        {"id", "_label", "_low-label", "_high-label", "type", "arg", "low", "high", "default", "convert"}, node);
    QString label = attr(a, "_label");
    if (!a.contains("arg"))
        platform_log("no arg in %s", qPrintable(label));
    if (!a.contains("type"))
        platform_log("no type in %s", qPrintable(label));
    // A missing low, high or default abandons the control. The other checks only log.
    for (const char *required : {"low", "high", "default"})
        if (!a.contains(required)) {
            platform_log("no %s in %s", required, node.name());
            return;
        }
    if (a.contains("convert") && attr(a, "convert") != "invert")
        platform_log("if provided, \"convert\" must be \"invert\" in %s", qPrintable(label));
    // Decided from the text: "0.5" and "10.0" make a fractional control, "1e3" does not.
    bool fractional = attr(a, "low").contains('.') || attr(a, "high").contains('.');
    QString type = attr(a, "type");
    if (type == "slider")
        make_slider(parent, a, fractional);
    else if (type == "spinbutton")
        make_spinbutton(parent, node, a, fractional);
    else
        platform_log("unknown type \"%s\" in \"%s\"", a.contains("type") ? qPrintable(type) : "(null)",
                     qPrintable(label));
}

void DrowselConfigSheet::make_slider(SheetBox *parent, const SheetAttrs &a, bool fractional)
{
    double low = toDouble(attr(a, "low")), high = toDouble(attr(a, "high"));
    SheetSlider *slider = a.contains("convert") ? new InvertedSlider(low, high, fractional)
                                                : new SheetSlider(low, high, fractional);
    // Ticks: one per value of an integer range of up to 21 values (and the thumb stops at them); 21 else.
    double r = high - low + 1;
    int range2 = std::isfinite(r) && std::fabs(r) < 2e9 ? int(r) : 2000000000;
    int count = range2;
    // 0 to 10 gives 11 ticks the thumb stops at. 0 to 100 gives 101, cut to 10 and then raised to
    // 21, with no stops. A fractional 0.0 to 1.0 gives 2, raised to 21. Non-finite ranges, and
    // ranges of 2e9 or more, count as 2e9.
    while (count > 21)
        count /= 10;
    if (count != range2 && count <= 20)
        count = 21;
    if (fractional && count <= 20)
        count = 21;
    slider->setTicks(count, count == range2 && !fractional);

    QSize sliderSize(150, 23);
    slider->setAccessibleName(attr(a, "_label"));
    if (a.contains("_low-label") || a.contains("_high-label"))
        slider->setAccessibleDescription(attr(a, "_low-label") + " \u2013 " + attr(a, "_high-label"));
    if (a.contains("_label"))
        place_child(parent, boxOf(make_label(attr(a, "_label"))), false);
    SheetBox *lowBox = nullptr;
    if (a.contains("_low-label")) {
        QLabel *low = make_label(attr(a, "_low-label"));
        low->setFont(smallFont(low->font()));
        low->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The low label is at least 70 wide, right-aligned against the slider, and as high as the
        // slider.
        QSize s(std::max(low->sizeHint().width(), 70), sliderSize.height());
        lowBox = place_child(parent, boxOf(low, s), false);
    }
    SheetBox *sliderBox = place_child(parent, boxOf(slider, sliderSize), lowBox != nullptr);
    // Without a low label the slider starts its own row. It is pushed to x 70 so it lines up with
    // sliders that have one.
    if (!lowBox)
        sliderBox->frame.x = std::max(sliderBox->frame.x, 70.0);
    if (a.contains("_high-label")) {
        QLabel *highLabel = make_label(attr(a, "_high-label"));
        highLabel->setFont(smallFont(highLabel->font()));
        place_child(parent, boxOf(highLabel, QSize(highLabel->sizeHint().width(), sliderSize.height())), true);
    }
    auto write = bind_switch_to_preferences(slider, attrp(a, "arg"),
                                            [slider](const QVariant &v) { slider->setObjectValue(v.isValid() ? v : QVariant(0.0)); });
    // valueChanged also fires when the shower moves the thumb. SheetSlider then keeps the exact
    // value shown, not the position's, so doubleValue reads it back. An integer control writes the
    // value rounded, 7.6 as 8.
    connect(slider, &QSlider::valueChanged, slider,
            [write, slider, fractional] { write(typedNumber(slider->doubleValue(), fractional)); });
}

void DrowselConfigSheet::make_spinbutton(SheetBox *parent, const pugi::xml_node &node, const SheetAttrs &a,
                                         bool fractional)
{
    if (!a.contains("_label")) {
        platform_log("no _label in spinbutton %s", node.name());
        return;
    }
    if (a.contains("_low-label"))
        platform_log("low-label not allowed in spinbutton \"%s\"", node.name());
    if (a.contains("_high-label"))
        platform_log("high-label not allowed in spinbutton \"%s\"", node.name());
    if (a.contains("convert"))
        platform_log("convert not allowed in spinbutton \"%s\"", node.name());
    double low = toDouble(attr(a, "low")), high = toDouble(attr(a, "high"));

    QLineEdit *field = sampleField("0000.0");
    QLabel *label = make_label(attr(a, "_label"));
    field->setAccessibleName(label->text());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // At least 70 wide like a slider's low label, and right-aligned against the field.
    QSize labelSize(std::max(label->sizeHint().width(), 70), field->height());
    place_child(parent, boxOf(label, labelSize), false);
    SheetBox *fieldBox = place_child(parent, boxOf(field, field->size()), true);

    double range = high - low;
    // A range of 0.5 steps by 0.05, a range of 1000 by 10, and a range from 1 to below 500 by 1.
    double increment = range < 1 ? range / 10 : range >= 500 ? range / 100 : 1;
    auto *stepper = new Stepper(low, high, increment);
    SheetBox *stepBox = place_child(parent, boxOf(stepper), true);
    // Pulls the stepper 10 pixels left and centres it on the field's height.
    stepBox->frame.x -= 10;
    stepBox->frame.y = stepBox->frame.y + (fieldBox->frame.height - stepBox->frame.height) * 0.5;

    // Decimal style within [low, high]: one or two fraction digits when fractional, none otherwise.
    auto format = [fractional](double v) {
        if (!fractional)
            return QString::number(std::llround(v));
        QString s = QString::number(v, 'f', 2);
        // 0.5 prints as "0.50" and ends as "0.5"; 2 prints as "2.00" and ends as "2.0".
        if (s.endsWith('0'))
            s.chop(1);
        return s;
    };
    auto showField = [field, format](const QVariant &v) { field->setText(v.isValid() ? format(toDouble(v)) : QString()); };
    // Field and stepper are bound to the same switch separately, each with its own shower.
    auto writeField = bind_switch_to_preferences(field, attrp(a, "arg"), showField);
    auto writeStepper = bind_switch_to_preferences(stepper, attrp(a, "arg"),
                                                   [stepper](const QVariant &v) { stepper->setValue(toDouble(v)); });
    stepper->onStep = [writeStepper, fractional](double v) { writeStepper(typedNumber(v, fractional)); };
    connect(field, &QLineEdit::editingFinished, field, [this, field, low, high, fractional, writeField, showField, a] {
        bool ok = false;
        // Parsed in the C locale, so "1.5" is read and "1,5" is not. A value in [low, high] is
        // written. Anything else, such as "12" with high 10, puts the resource's current value
        // back in the field.
        double v = QLocale::c().toDouble(field->text().trimmed(), &ok);
        if (ok && v >= low && v <= high)
            writeField(typedNumber(v, fractional));
        else
            showField(m_controller->value(switch_to_resource(attrp(a, "arg"), m_opts)));
    });
}
