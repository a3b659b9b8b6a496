#pragma once

#include "sheet/SheetLayout.h"
#include "sheet/SwitchBinding.h"

#include <QDialog>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace pugi {
class xml_node;
}
class QLabel;
class QLineEdit;
class QPushButton;
class UserDefaultsController;
struct XrmOptionDescRec;

// A saver's preferences window, built from the XML description of its options: one control per option,
// each bound to the saver's resource through the user-defaults controller, which holds the edits until
// OK saves them (return code 1) or Cancel drops them (return code 0).
//
// While it is open, the pending values are also put into the sheet's own overlay of the saver's
// preferences, so a saver restarted meanwhile runs with them (a live preview); the overlay goes when the
// sheet closes. pendingValuesChanged() tells a previewer when to restart.
class DrowselConfigSheet : public QDialog {
    Q_OBJECT
public:
    // Null when the file cannot be read as XML, is beyond the bounds below, or does not match the
    // switch table; the one line logged then is also put into `failure`, when given.
    static DrowselConfigSheet *create(const QString &path, const XrmOptionDescRec *options,
                                      UserDefaultsController *controller, QWidget *parent = nullptr,
                                      QString *failure = nullptr);
    // The same from the text of a description; `path` only names it in messages.
    static DrowselConfigSheet *createFromText(const QByteArray &text, const QString &path,
                                              const XrmOptionDescRec *options, UserDefaultsController *controller,
                                              QWidget *parent = nullptr, QString *failure = nullptr);

    // A description is a few kilobytes a few elements deep; these bounds keep a hostile one from costing
    // more than a moment to refuse.
    static constexpr qsizetype kMaxBytes = 256 * 1024;
    static constexpr int kMaxDepth = 32;
    static constexpr qsizetype kMaxAttributeBytes = 1024;
    ~DrowselConfigSheet() override;

    UserDefaultsController *userDefaultsController() const { return m_controller; }

    void okClicked();
    void cancelClicked();
    void resetClicked();
    void chooseClicked(QPushButton *sender);
    void chooseClickedDirs(QPushButton *sender);
    // What a confirmed choice of the open panel does: the path, with the home folder written "~", goes
    // into the chooser's field and into the resource the field is bound to.
    void takeChosenPath(QLineEdit *field, const QString &path);
    // What a chooser's "Clear" button does: no path, in the field and in the resource.
    void clearClicked(QPushButton *sender);

    // The built geometry, for inspection: the controls area (y up) and the outer frame's size.
    SheetBox *controlsArea() const { return m_area.get(); }
    QWidget *controlsAreaWidget() const;
    QLabel *descriptionLabel() const { return m_description; }
    // The widgets bound to a resource, in the order they were bound.
    std::vector<QWidget *> controlsForResource(const QString &resource) const;

signals:
    // A control changed a pending value (or Reset to Defaults did).
    void pendingValuesChanged();

protected:
    void reject() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    DrowselConfigSheet(const XrmOptionDescRec *options, UserDefaultsController *controller, QWidget *parent);
    // The line that says why the sheet cannot be built, or a null string.
    QString build(const QByteArray &text, const QString &path);

    // The builders: each adds its widgets to `parent` with the row rule and binds the one carrying a value.
    void traverse_children(SheetBox *parent, const pugi::xml_node &node);
    void make_control(SheetBox *parent, const pugi::xml_node &node);
    void make_group(SheetBox *parent, const pugi::xml_node &node, bool horiz_p);
    void make_checkbox(SheetBox *parent, const pugi::xml_node &node);
    void make_text_field(SheetBox *parent, const pugi::xml_node &node, bool no_label_p);
    // A chooser whose text cannot be typed also gets a "Clear" button; a picture chooser's panel offers
    // the picture formats first.
    void make_file_selector(SheetBox *parent, const pugi::xml_node &node, bool dirs_only_p, bool no_label_p,
                            bool editable_text_p, bool pictures_p = false);
    void make_option_menu(SheetBox *parent, const pugi::xml_node &node);
    void make_number(SheetBox *parent, const pugi::xml_node &node);
    void make_slider(SheetBox *parent, const SheetAttrs &a, bool fractional);
    void make_spinbutton(SheetBox *parent, const pugi::xml_node &node, const SheetAttrs &a, bool fractional);
    void make_desc_label(SheetBox *parent, const pugi::xml_node &node);
    void make_text_controls(SheetBox *parent, const pugi::xml_node &node);
    void make_image_controls(SheetBox *parent, const pugi::xml_node &node);
    void layoutSheet();
    void do_file_selector(QPushButton *button, bool dirs_p);

    // Binding of a control to "values.<resource>": `show` puts a value into the control; the control calls
    // the returned setter on every user edit.
    using Shower = std::function<void(const QVariant &)>;
    std::function<void(const QVariant &)> bind_resource_to_preferences(QWidget *control, const QString &pref_key,
                                                                       Shower show);
    std::function<void(const QVariant &)> bind_switch_to_preferences(QWidget *control, const QString *cmdline_switch,
                                                                     Shower show);
    void valueChanged(const QString &key);
    void dropOverlay();

    const XrmOptionDescRec *m_opts;
    UserDefaultsController *m_controller;
    std::unique_ptr<SheetBox> m_area;
    std::unique_ptr<SheetBox> m_outer;
    QLabel *m_description = nullptr;
    QWidget *m_buttonRow = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    struct Built {
        QSize window;
        QRect area, description, row, ok, cancel;
    } m_built;
    struct Binding {
        QString key;
        QWidget *control;
        int observer;
    };
    std::vector<Binding> m_bindings;
    // User edits reach the controller only once the sheet is built, and not while a value is being shown.
    bool m_acceptEdits = false;
    bool m_closed = false;
};
